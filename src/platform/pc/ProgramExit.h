// The one way a run ends: every procedure that ends the program throws this,
// and main() catches it, lets the platform restore the terminal and returns the code.
#pragma once
#include <string>

struct ProgramExit {
  int code = 0;
  // A report for the operator that is printed after the terminal is restored
  // (a run-time error of the system itself, an ended input). Empty for the
  // ordinary ends, whose messages are already on the screen.
  std::string report;
};
