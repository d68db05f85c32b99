// The lookup of a satellite's transponder schedule in XPMODES.DTA.
#include "modes/ModeFile.h"

#include <algorithm>
#include <string>

#include "datafiles/RecordFile.h"
#include "modes/ModeDisplay.h"
#include "program/Program.h"

namespace {

// Field offsets of a record; the first 67 bytes are the same in both programs.
constexpr int kSatName = 3, kKind = 17, kRangeCount = 23, kModeNames = 25, kLimits = 43;
constexpr int kPeriodCount = 67, kStartText = 69, kEndText = 219, kStartDay = 369, kEndDay = 549, kPeriodMode = 729;

[[noreturn]] void ModeFileError(Program& p) { FatalFileError(p, "XPMODES.DTA", "XPMODES.COM"); }

void CopyPhaseRanges(ModeSchedule& s, const RecordBuffer& r) {
  // The count is not checked by the tool that wrote the file: at most six
  // ranges are copied, and none is no schedule at all.
  s.phaseRangeCount = std::clamp(ReadInt16(r, kRangeCount), 0, kModeRanges);
  if (s.phaseRangeCount == 0) s.scheduleKind = "0";
  for (int i = 0; i < s.phaseRangeCount; ++i) {
    s.modeNames[i] = ReadShortString(r, kModeNames + 3 * i, 2);
    s.phaseLimits[2 * i] = ReadInt16(r, kLimits + 4 * i);
    s.phaseLimits[2 * i + 1] = ReadInt16(r, kLimits + 4 * i + 2);
  }
}

void CopyPeriods(ModeSchedule& s, const RecordBuffer& r) {
  s.periodCount = std::clamp(ReadInt16(r, kPeriodCount), 0, kModePeriods);
  if (s.periodCount == 0) s.scheduleKind = "0";
  for (int j = 0; j < s.periodCount; ++j) {
    s.periodStartText[j] = ReadShortString(r, kStartText + 5 * j, 4);
    s.periodEndText[j] = ReadShortString(r, kEndText + 5 * j, 4);
    s.periodStartDay[j] = DecodeFloat48(r, kStartDay + 6 * j);
    s.periodEndDay[j] = DecodeFloat48(r, kEndDay + 6 * j);
    s.periodMode[j] = ReadShortString(r, kPeriodMode + 2 * j, 1);
  }
}

}  // namespace

void ClearPhaseRanges(ModeSchedule& s) {
  for (std::string& n : s.modeNames) n.clear();
  s.phaseLimits.fill(0);
}

bool FindModeSchedule(const RecordFile& file, const std::string& satName, bool timedPeriods, ModeSchedule& s) {
  s.scheduleKind = "0";
  int found = -1;
  RecordBuffer record;
  for (int n = 0; n < kModeRecords; ++n) {
    if (!file.Read(n, record)) return false;
    if (ReadShortString(record, kSatName, 13) == satName) found = n;  // the last match wins
  }
  if (found < 0) return true;
  file.Read(found, record);
  s.scheduleKind = ReadShortString(record, kKind, 5);
  if (s.scheduleKind == "phase") CopyPhaseRanges(s, record);
  else if (timedPeriods) CopyPeriods(s, record);
  // MIRVALO's records end before the periods: another kind is kept and nothing more is read.
  return true;
}

void LookUpModeSchedule(Program& p) {
  ModeSchedule& s = p.modes.schedule;
  // The file's presence and its seven records were checked at start; a file
  // taken away or cut short since ends the run with its own message.
  RecordFile file;
  if (!file.Open(p.platform.FileSystem(), "XPMODES.DTA", p.variant.modeRecordSize) ||
      !FindModeSchedule(file, p.tracking.currentSatName, p.variant.timedPeriods, s))
    ModeFileError(p);
  if (s.scheduleKind != "0") ShowModeSchedule(p);
  file.Close();
}
