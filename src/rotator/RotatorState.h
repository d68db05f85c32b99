// Rotator fields of the program state.
#pragma once
#include <cstdint>

struct RotatorState {
  // Printer-port registers for the rotators and the tuning lines.
  uint16_t lptDataPort = 0x378, lptStatusPort = 0x379, lptControlPort = 0x37A;
};
