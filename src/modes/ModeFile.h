// The transponder mode file XPMODES.DTA: the schedule of the satellite taken
// for tracking, found by its name among the file's seven records.
#pragma once
#include <cstddef>
#include <string>

#include "modes/ModeState.h"

struct Program;
struct Variant;

// Records 0-6 of XPMODES.DTA are read; the record is 67 bytes in MIRVALO and
// 789 in ORVELA (which adds the timed periods).
constexpr int kModeRecords = 7;

// Why a mode file of this many bytes cannot be the program's: the other
// program's records (MIRVALO reads 67 bytes a record, ORVELA 789), no whole
// number of records, or fewer than seven. One line naming the size found and
// the size expected; empty when the file fits.
std::string ModeFileSizeFault(const Variant& variant, size_t bytes);

// The phase-range table emptied when another satellite is taken (names to
// empty texts, limits to 0); the period tables are kept.
void ClearPhaseRanges(ModeSchedule& s);
// Fills p.modes.schedule for p.tracking.currentSatName and, when the
// satellite has a schedule, shows its summary (ShowModeSchedule).
void LookUpModeSchedule(Program& p);
