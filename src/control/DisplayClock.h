// The display clock and calendar of the tracking screen, and the two points
// of the pass at which the loop itself re-tunes the radio.
#pragma once

struct Program;

// The display clock and date for the instant p.clock.now: the calendar and
// `hhmm`; the texts follow when they are read.
void UpdateDisplayClock(Program& p);
// The texts of the display clock (time, day, month, year, date) for the
// values UpdateDisplayClock left; call before reading them.
void UpdateDisplayClockTexts(Program& p);
// When the satellite has set after Down pulses: the Up pulses back (pulse
// tuning only), or the CAT file sent again (no alternation).
void EndOfPassRetune(Program& p);
// The CAT file of a newly taken satellite, once, followed by a second's wait.
void StartTuning(Program& p);
