// The clock fields of the program state: test-mode step and the simulated-time offset.
#pragma once

struct ClockState {
  int timeStep = 0;  // seconds added to the offset at every clock reading; 0 = real time
  int offsetHours = 0, offsetMinutes = 0, offsetSeconds = 0;
};
