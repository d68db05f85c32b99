// The display clock and calendar of the tracking screen.
#pragma once

struct Program;

// The display clock and date for the instant p.clock.now: the calendar and
// `hhmm`; the texts follow when they are read.
void UpdateDisplayClock(Program& p);
// The texts of the display clock (time, day, month, year, date) for the
// values UpdateDisplayClock left; call before reading them.
void UpdateDisplayClockTexts(Program& p);
