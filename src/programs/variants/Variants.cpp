// The two programs' variant records.
#include "program/Variant.h"

const Variant kOrvela = {ProgramKind::Orvela, "ORVELA", "orvela", "04.05.92", 789, true, true, true, true, 18};
const Variant kMirvalo = {ProgramKind::Mirvalo, "MIRVALO", "mirvalo", "04.05.92", 67, false, false, false, false, 21};
