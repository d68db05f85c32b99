// The schedule summary and the mode in force.
#include "modes/ModeDisplay.h"

#include "modes/TimeText.h"
#include "platform/pc/Text.h"
#include "program/Program.h"

namespace {

// Turns the mode schedule into text, once as a summary when it is shown and again as the entry in
// force at the current phase or time. Phase ranges are pairs in phaseLimits, the start of range i
// at 2 * i and its end right after it, and a range may run through the perigee. The summary also
// leaves results behind: it stores modeRangeText and pads the mode names, which the later mode
// text then uses.
std::string Num(int v, int width) { return text::IntText(v, width); }

void PhaseSummary(Program& p) {
  ModeState& m = p.modes;
  ModeSchedule& s = m.schedule;
  const ConsoleState& c = p.console;
  m.wrapsPerigee = false;
  WriteDosTextAt(p, 1, c.messageRow1, "Moderajat: ");
  const int start1 = s.phaseLimits[0], end1 = s.phaseLimits[1];
  std::string line = s.modeNames[0] + ":" + Num(start1, 3) + "-" + Num(end1, 2);
  m.firstStartText = Num(start1, 3);
  m.lastEndText = Num(end1, 3);
  // An end below its start means the range runs through the perigee.
  if (end1 < start1) m.wrapsPerigee = true;
  // Ranges 2-6 are listed when they start after the perigee, whatever the
  // count says; a range starting at 0 stays out of the line (but may still be
  // in force).
  for (int i = 1; i < kModeRanges; ++i) {
    const int start = s.phaseLimits[2 * i], end = s.phaseLimits[2 * i + 1];
    if (start <= 0) continue;
    line += "  " + s.modeNames[i] + ":" + Num(start, 3) + "-" + Num(end, 3);
    m.lastEndText = Num(end, 3);
    // A later range that ends before the first one starts has also passed the perigee: 40-200
    // followed by 200-30 is summed up as 40-PERIGEE-30.
    if (end < start1) m.wrapsPerigee = true;
  }
  WriteDosTextAt(p, 1, c.messageRow2, line);
  s.modeRangeText =
      text::KeepFirst(m.firstStartText + (m.wrapsPerigee ? "-PERIGEE-" : "-") + m.lastEndText, 30);
  // From here on every name is two characters wide.
  PadModeNames(s);
  WriteDosTextAt(p, 1, c.messageRow3, text::Dos("Modet vaihealueella: ") + s.modeRangeText);
}

// One line: the number of periods, the first one's start and the last one's end.
void PeriodSummary(Program& p) {
  const ModeSchedule& s = p.modes.schedule;
  std::string line = Num(s.periodCount, 2) + " toimintajaksoa aikarajoissa: ";
  auto dateTime = [&](double day) {
    // The conversion leaves its result in shared fields, which the next call overwrites. Each date
    // must be made into text before the other is converted, hence the two separate statements
    // below.
    DayToDateAndTime(p, day);
    return text::RealText(p.modes.dateDay, 2, 0) + "." + text::RealText(p.modes.dateMonth, 2, 0) + ".  UTC " +
           p.tracking.hhmmText;
  };
  line += dateTime(s.periodStartDay[0]) + " - ";
  // Needs at least one period; ShowModeSchedule checks the count before calling.
  line += dateTime(s.periodEndDay[s.periodCount - 1]);
  WriteDosText(p, text::Dos(line));
}

}  // namespace

// Returns the index of the first range holding the phase, or -1. Both ends belong to a range, so
// at a shared limit the earlier range wins.
int RangeInForce(const ModeSchedule& s, double phase) {
  for (int i = 0; i < s.phaseRangeCount; ++i) {
    const int start = s.phaseLimits[2 * i], end = s.phaseLimits[2 * i + 1];
    // A range through the perigee is two pieces: 200-30 holds 220 and 10 but not 100.
    const bool inForce = end >= start ? start <= phase && phase <= end : phase >= start || phase <= end;
    if (inForce) return i;
  }
  return -1;
}

int PeriodInForce(const ModeSchedule& s, double now, double yearOffsetDays) {
  // The limits are moved by the year offset to the same day count as now, and both ends are
  // included.
  for (int j = 0; j < s.periodCount; ++j)
    if (s.periodStartDay[j] + yearOffsetDays <= now && now <= s.periodEndDay[j] + yearOffsetDays) return j;
  return -1;
}

void ShowModeSchedule(Program& p) {
  ClearMessageRow1(p);
  const ModeSchedule& s = p.modes.schedule;
  if (s.scheduleKind == "phase") PhaseSummary(p);
  else if (p.variant.timedPeriods && s.periodCount > 0) PeriodSummary(p);
  // MIRVALO keeps no periods: its summary of another kind stays empty.
  p.platform.Delay(3000);
  // Without a loaded map the whole screen can be cleared; with one, only the message rows are
  // blanked so that the map stays.
  if (p.display.mapPointCount == 0) {
    p.platform.Screen().ClearScreen();
  } else {
    ClearMessageRow2(p);
    ClearMessageRow3(p);
    ClearMessageRow1(p);
  }
}

// Names of other lengths, empty ones included, are left alone, so repeated calls change nothing
// more.
void PadModeNames(ModeSchedule& s) {
  for (std::string& n : s.modeNames)
    if (n.size() == 1) n += ' ';
}

// An empty result means that nothing is in force or that the schedule's kind is not handled;
// ShowModeInForce answers it with blanks.
std::string ModeInForceText(const ModeSchedule& s, bool timedPeriods, int phase, double now, double yearOffsetDays) {
  if (s.scheduleKind == "phase") {
    const int i = RangeInForce(s, phase);
    if (i < 0) return "";
    return s.modeNames[i] + " " + Num(s.phaseLimits[2 * i], 3) + "-" + Num(s.phaseLimits[2 * i + 1], 3);
  }
  if (s.scheduleKind == "time" && timedPeriods) {
    const int j = PeriodInForce(s, now, yearOffsetDays);
    if (j < 0) return "";
    return text::Dos("Jakso UTC ") + s.periodStartText[j] + s.periodMode[j] + s.periodEndText[j];
  }
  return "";
}

void ShowModeInForce(Program& p) {
  const ModeSchedule& s = p.modes.schedule;
  const bool phase = s.scheduleKind == "phase", timed = s.scheduleKind == "time" && p.variant.timedPeriods;
  // Other kinds leave the screen cells untouched instead of blanking them.
  if (!phase && !timed) return;
  const std::string shown =
      ModeInForceText(s, p.variant.timedPeriods, p.orbit.phase, p.clock.now, p.clock.yearOffsetDays);
  // The blanks start one column before the text and reach column 52, which covers a two-character
  // name with its limits.
  if (phase && shown.empty()) WriteDosTextAt(p, 35, 3, std::string(18, ' '));
  else if (phase) WriteDosTextAt(p, 36, 3, shown);
  else WriteDosTextAt(p, 31, 3, shown.empty() ? std::string(25, ' ') : shown);
}
