// Rotator fields of the program state: the printer port's registers and the
// state of the rotator decisions kept from one loop pass to the next.
#pragma once
#include <cstdint>

struct RotatorState {
  // Printer-port registers for the rotators and the tuning lines, fixed at
  // start-up by the set-up file's port number.
  uint16_t lptDataPort = 0x378, lptStatusPort = 0x379, lptControlPort = 0x37A;
  // The control register as read at the latest axis selection, before the
  // select bit was changed: what a pulse train puts back afterwards.
  uint8_t controlShadow = 0;

  // Whether each axis was last seen under automatic control (the F1
  // corrections are asked only for those), and the requests to command both
  // axes at the next pass whatever the threshold.
  bool azAutoShown = false, elAutoShown = false;
  bool azForce = true, elForce = true;
  bool azMove = false, elMove = false;  // command the axis in this pass
  double lastAzCommand = 0, lastElCommand = 0;  // az and el (uncorrected) at the last command
  double elHold = 200.0;  // 200: no elevation seen yet for this satellite; 100: re-armed once
  double azCommand = 0, elCommand = 0;          // corrected and limited angles of this pass
  double azTargetCount = 0, elTargetCount = 0;  // counts before rounding
  double azManualDegrees = 0, elManualDegrees = 0;
};
