// The display clock and calendar of the tracking screen.
#pragma once

struct Program;
struct TrackingState;
struct ClockState;

// The display clock and date for the instant p.clock.now: the calendar and
// `hhmm`; the texts follow when they are read.
void UpdateDisplayClock(Program& p);
// The same over the two records alone, for the instant clock.now (the
// station data tool's pass planning shows its times so).
void UpdateDisplayClock(TrackingState& t, const ClockState& clock);
// The texts of the display clock (time, day, month, year, date) for the
// values UpdateDisplayClock left; call before reading them.
void UpdateDisplayClockTexts(Program& p);
