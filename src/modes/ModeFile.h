// The transponder mode file XPMODES.DTA: the schedule of the satellite taken
// for tracking, found by its name among the file's seven records.
#pragma once
#include "modes/ModeState.h"

struct Program;
struct Variant;
class RecordFile;

// Records 0-6 of XPMODES.DTA are read; the record is 67 bytes in MIRVALO and
// 789 in ORVELA (which adds the timed periods).
constexpr int kModeRecords = 7;

// The phase-range table emptied when another satellite is taken (names to
// empty texts, limits to 0); the period tables are kept.
void ClearPhaseRanges(ModeSchedule& s);
// The schedule of the named satellite from an open mode file of the
// program's records: the last of records 0-6 whose name is the satellite's
// (scheduleKind stays "0" when none is), timed periods copied only where the
// program has them. False when one of the seven records cannot be read.
bool FindModeSchedule(const RecordFile& file, const std::string& satName, bool timedPeriods, ModeSchedule& s);
// Fills p.modes.schedule for p.tracking.currentSatName and, when the
// satellite has a schedule, shows its summary (ShowModeSchedule).
void LookUpModeSchedule(Program& p);
