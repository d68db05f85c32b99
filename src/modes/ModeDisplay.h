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
// The text the mode display shows for the mode in force at the phase and the
// instant `now` (a day number of a scale whose current year starts at
// yearOffsetDays + 1), or "" when none is in force or the schedule shows none.
std::string ModeInForceText(const ModeSchedule& s, bool timedPeriods, int phase, double now, double yearOffsetDays);
// The mode names as the display holds them once the summary has been shown:
// a one-character name gets a blank, so that every name is two wide.
void PadModeNames(ModeSchedule& s);
// The range of a phase schedule in force at phase `phase`: the first whose
// limits include it (a range whose end is below its start passes through the
// perigee), or -1.
int RangeInForce(const ModeSchedule& s, double phase);
// The timed period in force at day number `now` of a scale whose current
// year starts at yearOffsetDays + 1, or -1.
int PeriodInForce(const ModeSchedule& s, double now, double yearOffsetDays);
