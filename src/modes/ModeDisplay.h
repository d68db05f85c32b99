// The mode display: the three-second summary of a schedule in the message
// rows, and on every pass above the horizon the mode in force on row 3.
#pragma once
#include <string>

struct Program;
struct ModeSchedule;

// The summary of p.modes.schedule; builds its modeRangeText and pads the
// one-character mode names to two.
void ShowModeSchedule(Program& p);
// The mode in force: by the orbital phase for a phase schedule, by the UTC
// instant for a timed one (ORVELA).
void ShowModeInForce(Program& p);
// The range of a phase schedule in force at phase `phase`: the first whose
// limits include it (a range whose end is below its start passes through the
// perigee), or -1.
int RangeInForce(const ModeSchedule& s, double phase);
// The timed period in force at day number `now` of a scale whose current
// year starts at yearOffsetDays + 1, or -1.
int PeriodInForce(const ModeSchedule& s, double now, double yearOffsetDays);
