// The display clock and calendar of the tracking screen: the UTC time and
// date of the instant being computed, advanced across midnight, month ends
// and the year end by the loop itself.
#include "control/DisplayClock.h"

#include <cmath>

#include "program/Program.h"
#include "modes/TimeText.h"
#include "platform/pc/Text.h"

void UpdateDisplayClock(Program& p) { UpdateDisplayClock(p.tracking, p.clock); }

void UpdateDisplayClock(TrackingState& t, const ClockState& clock) {
  double hours = (clock.now - t.dayStart) * 24.0;
  double minutes = std::trunc((hours - std::trunc(hours)) * 60.0 + 0.51);
  if (minutes >= 60) {
    minutes -= 60;
    hours += 1;
  }
  if (hours >= 24) {
    t.displayDay += 1;
    if (t.displayMonth < 12 && t.displayMonth != 2) {
      if (monthLength[t.displayMonth] < t.displayDay) {
        t.displayMonth += 1;
        t.displayDay = 1;
      }
    } else if (t.displayMonth == 2) {
      // The calendar's own year tells its leap day.
      if (monthLength[2] < t.displayDay - (IsLeapYear2(static_cast<int>(t.displayYear)) ? 1 : 0)) {
        t.displayMonth = 3;
        t.displayDay = 1;
      }
    } else if (t.displayDay > 31) {
      // Two digits of the year: the year after 99 is 0.
      t.displayYear = t.displayYear >= 99 ? 0 : t.displayYear + 1;
      t.displayMonth = 1;
      t.displayDay = 1;
    }
    double days = std::trunc(hours / 24.0);
    t.dayStart += days;
    hours -= 24.0 * days;
  }
  t.hhmm = std::trunc(hours) * 100.0 + minutes;
  t.clockTextsDue = true;
}

void UpdateDisplayClockTexts(Program& p) {
  TrackingState& t = p.tracking;
  if (!t.clockTextsDue) return;
  t.clockTextsDue = false;
  t.hhmmText = FormatHhmm(t.hhmm);
  t.dayText = text::TwoDigitsZero(t.displayDay);
  t.monthText = text::TwoDigitsZero(t.displayMonth);
  t.yearText = text::RealText(t.displayYear, 2, 0);
  t.dateText = t.dayText + "." + t.monthText + ".";
}
