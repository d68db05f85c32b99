// Rotator fields of the program state.
#pragma once
#include <cstdint>

struct RotatorState {
  // Printer-port registers for the rotators and the tuning lines.
  uint16_t lptDataPort = 0x378, lptStatusPort = 0x379, lptControlPort = 0x37A;
  // Whether each axis was last seen under automatic control (the F1
  // corrections are asked only for those), and the requests to command both
  // axes at the next pass whatever the threshold.
  bool azAutoShown = false, elAutoShown = false;
  bool azForce = true, elForce = true;
};
