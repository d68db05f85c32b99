// The two programs' variant records.
#include "program/Variant.h"

// Values go by position in Variant's field order; adjacent flags swapped by mistake would still
// compile.
const Variant kOrvela = {ProgramKind::Orvela, "ORVELA", "orvela", "04.05.92", kOrvelaModeRecordSize, true, true, true, true, 18};
const Variant kMirvalo = {ProgramKind::Mirvalo, "MIRVALO", "mirvalo", "04.05.92", kMirvaloModeRecordSize, false, false, false, false, 21};
