// The transponder mode file XPMODES.DTA: the schedule of the satellite taken
// for tracking, found by its name among the file's seven records.
#pragma once
#include <cstddef>

#include "modes/ModeState.h"
#include "program/Variant.h"

struct Program;
class RecordFile;

// Records 0-6 of XPMODES.DTA are read; the record is 67 bytes in MIRVALO and
// 789 in ORVELA (which adds the timed periods).
constexpr int kModeRecords = 7;

// How a mode file of `bytes` bytes fits the program's records: seven whole
// records or more fit; otherwise whole records of the other program's size
// make it that program's mode file; otherwise it holds too few whole records,
// or no whole number of them. The programs' start and the station data
// tool's pass planning judge the file so, each in its own words. Inline:
// the start's check lies in the data files' library, below this one.
enum class ModeFileFit { Fits, OtherProgram, TooFewRecords, NotWholeRecords };
inline ModeFileFit ModeFileSizeFit(const Variant& v, size_t bytes) {
  const size_t size = static_cast<size_t>(v.modeRecordSize);
  const size_t otherSize = static_cast<size_t>(v.IsOrvela() ? kMirvaloModeRecordSize : kOrvelaModeRecordSize);
  if (bytes % size == 0 && bytes >= size * kModeRecords) return ModeFileFit::Fits;
  if (bytes > 0 && bytes % otherSize == 0) return ModeFileFit::OtherProgram;
  return bytes % size == 0 ? ModeFileFit::TooFewRecords : ModeFileFit::NotWholeRecords;
}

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
