// The display clock and calendar of the tracking screen.
#pragma once

struct Program;

// The display clock and date for the instant p.clock.now.
void UpdateDisplayClock(Program& p);
