// MIRVALO: coprocessor precision, VGA only, stations from SITELIST.DTA only.
#include "control/Run.h"
#include "program/Variant.h"

int main(int argc, char** argv) { return RunProgram(kMirvalo, argc, argv); }
