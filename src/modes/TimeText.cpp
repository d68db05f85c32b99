// The four-digit time text and the date and time of a day-of-year value.
#include "modes/TimeText.h"

#include <cmath>

#include "orbit/ClockState.h"
#include "platform/pc/Text.h"
#include "program/Program.h"

std::string FormatHhmm(double v) {
  std::string s = text::RealText(v, 4, 0);
  if (v > 0 && v < 1000 && s.size() == 4) {
    // Widest gap first, so the later tests find digits already in place: "  45" passes the first
    // and becomes "0045" at the second.
    if (s[2] == ' ') s.replace(0, 3, "000");
    if (s[1] == ' ') s.replace(0, 2, "00");
    if (s[0] == ' ') s[0] = '0';
  }
  return text::KeepFirst(s, 4);
}

DateAndTime DayToDateAndTime(double x) {
  const double n = std::trunc(x);
  const double f = x - n;
  int month = 1;
  if (n > 31) {
    int m = 13;
    while (m > 1 && daysBeforeMonth[m] > n) --m;
    // With n = 59 the search stops at m = 3, whose entry equals n, so the date is 28 February; 60
    // gives 1 March.
    month = n > daysBeforeMonth[m] ? m : m - 1;
  }
  DateAndTime r;
  r.dateDay = month == 1 ? n : n - daysBeforeMonth[month];
  r.dateMonth = month;
  double h = std::trunc(24 * f);
  // The added 0.1 absorbs rounding just below a whole minute, but can lift 59.95 to 60, hence the
  // carry.
  double mm = std::trunc((24 * f - h) * 60 + 0.1);
  if (mm == 60) {
    mm = 0;
    h += 1;
  }
  r.timeHhmm = h * 100 + mm;
  return r;
}

void DayToDateAndTime(Program& p, double day) {
  const DateAndTime r = DayToDateAndTime(day);
  p.modes.dateDay = r.dateDay;
  p.modes.dateMonth = r.dateMonth;
  p.modes.timeHhmm = r.timeHhmm;
  p.tracking.hhmmText = FormatHhmm(r.timeHhmm);
}
