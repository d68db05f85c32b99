// ORVELA: 48-bit reals, VGA or CGA, manual station entry, timed operation periods.
#include "control/Run.h"
#include "program/Variant.h"

int main(int argc, char** argv) { return RunProgram(kOrvela, argc, argv); }
