// The date and the clock of the PC turned into UTC and day numbers, with the
// test mode's simulated-time offset; the element set's epoch as a date.
#include <cmath>

#include "program/Program.h"
#include "platform/pc/Text.h"
#include "orbit/ClockState.h"
#include "orbit/ElementSet.h"

const int daysBeforeMonth[14] = {0, 0, 31, 59, 90, 120, 151, 181, 212, 243, 273, 304, 334, 365};
const int monthLength[13] = {0, 31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};

int FullYear(int year2) {
  // The second modulo brings negative years into 0-99, so -1 becomes 99, that is 1999.
  year2 = ((year2 % 100) + 100) % 100;
  return year2 >= platform::kFirstYear % 100 ? 1900 + year2 : 2000 + year2;
}

bool IsLeapYear2(int year2) { return FullYear(year2) % 4 == 0; }

int DaysFromYearToYear(int from2, int to2) {
  int from = FullYear(from2), to = FullYear(to2);
  int sign = 1;
  if (to < from) { std::swap(from, to); sign = -1; }
  int days = 0;
  // The end year is not counted: 99 to 1 adds 365 for 1999 and 366 for 2000, giving 731, and 1 to
  // 99 gives -731.
  for (int y = from; y < to; ++y) days += (y % 4 == 0) ? 366 : 365;
  return sign * days;
}

namespace {

int MonthDays(int month, bool leap) { return month == 2 && leap ? 29 : monthLength[month]; }

void DayBack(ClockState& c) {
  c.utcDayOfMonth -= 1;
  if (c.utcDayOfMonth < 1) {
    c.utcMonth -= 1;
    if (c.utcMonth < 1) {
      c.utcMonth = 12;
      c.utcDayOfMonth = 31;
      c.utcYear2 = c.utcYear2 > 0 ? c.utcYear2 - 1 : 99;
    } else {
      // The month has already been lowered, so this is the length of the month stepped into: 1
      // March 2000 goes back to 29 February.
      c.utcDayOfMonth = MonthDays(c.utcMonth, IsLeapYear2(static_cast<int>(c.utcYear2)));
    }
  }
}

void DayForward(ClockState& c) {
  c.utcDayOfMonth += 1;
  if (c.utcDayOfMonth > MonthDays(c.utcMonth, IsLeapYear2(static_cast<int>(c.utcYear2)))) {
    c.utcDayOfMonth = 1;
    c.utcMonth += 1;
    if (c.utcMonth > 12) {
      c.utcMonth = 1;
      c.utcYear2 = c.utcYear2 < 99 ? c.utcYear2 + 1 : 0;
    }
  }
}

}  // namespace

void ReadDate(ClockState& c, const platform::DosDate& date) {
  double y = date.year;
  // 1999 / 100 less its whole part, times 100, comes out just under 99 in binary; without the 0.1
  // the floor would give 98.
  c.localYear2 = std::floor((y / 100 - std::floor(y / 100)) * 100 + 0.1);
  c.localMonth = date.month;
  c.localDayOfMonth = date.day;
  c.localDayOfYear = daysBeforeMonth[date.month] + date.day;
}

void ReadDate(Program& p) {
  platform::DosDate d;
  p.platform.GetDate(d);
  ReadDate(p.clock, d);
}

void ReadClock(ClockState& c, const platform::DosTime& time, int utcOffsetHours, int epochYear2) {
  // The offset accumulates over readings. Only one minute is carried each time, so timeStep must
  // not exceed 60 if the seconds are to stay below 60.
  c.offsetSeconds += c.timeStep;
  if (c.offsetSeconds >= 60) { c.offsetMinutes += 1; c.offsetSeconds -= 60; }
  if (c.offsetMinutes >= 60) { c.offsetHours += 1; c.offsetMinutes -= 60; }

  c.utcHour = time.hour - utcOffsetHours + c.offsetHours;
  c.minute = static_cast<unsigned>(time.minute);
  c.second = static_cast<unsigned>(time.second) + static_cast<unsigned>(c.offsetSeconds);
  if (c.second >= 60) { c.second -= 60; c.minute += 1; }
  c.minute += static_cast<unsigned>(c.offsetMinutes);
  // Both minute values are below 60 and the seconds add at most one, so the sum is at most 119 and
  // a single carry is enough.
  if (c.minute >= 60) { c.minute -= 60; c.utcHour += 1; }

  // Every reading starts again from the date ReadDate read.
  c.utcYear2 = c.localYear2;
  c.utcMonth = c.localMonth;
  c.utcDayOfMonth = c.localDayOfMonth;
  c.utcDayOfYear = c.localDayOfYear;
  // At 01:00 local time with a UTC offset of 2 the hour is -1, which becomes 23 on the day before.
  if (c.utcHour < 0) {
    c.utcHour += 24;
    DayBack(c);
  } else if (c.utcHour >= 24) {
    c.utcHour -= 24;
    DayForward(c);
  }
  // Taken after the day shift, which may have changed the year: 1 January 2001 moved back is day
  // 334 + 31 + 1 = 366 of 2000.
  const int leap = IsLeapYear2(static_cast<int>(c.utcYear2)) ? 1 : 0;
  c.utcDayOfYear = daysBeforeMonth[c.utcMonth] + c.utcDayOfMonth + (c.utcMonth > 2 ? leap : 0);
  c.utcHours = c.utcHour + c.minute / 60.0 + c.second / 3600.0;

  // The flag is not cleared here; while it stays set, each reading sets up the scale and the day
  // count anew.
  if (c.firstReading) {
    c.scaleYear = epochYear2;
    c.scaleSet = true;
    // The scale counts the calendar's own days from its year to the clock's.
    // Later readings keep the date read at start: the year in force is then
    // the one that holds `now` (FollowClockReading).
    c.yearOffsetDays = DaysFromYearToYear(c.scaleYear, static_cast<int>(c.utcYear2));
    c.clockDayCount = c.yearOffsetDays + c.utcDayOfYear;
    c.now = c.clockDayCount + c.utcHours / 24.0;
    c.previousClockHours = c.utcHours;
  }
  c.clockText = " " + text::TwoDigitsZero(c.utcHour) + "." + text::TwoDigitsZero(c.minute) + "." +
                text::TwoDigitsZero(c.second) + " ";
}

void ReadClock(Program& p) {
  platform::DosTime t;
  p.platform.GetTime(t);
  ReadClock(p.clock, t, p.setup.utcOffsetHours, static_cast<int>(p.elements.epochYear));
}

double ClockHoursBetween(double fromHours, double toHours) {
  double hours = toHours - fromHours;
  // From 23.9 to 0.1 the raw difference -23.8 becomes 0.2, and from 0.1 to 23.9 it becomes -0.2. A
  // step from 14 to 12 stays -2.
  if (hours < -kClockCorrectionHours) hours += 24;
  else if (hours >= 24 - kClockCorrectionHours) hours -= 24;
  return hours;
}

// Walks year by year from the scale's year in either direction. On a scale of 1999, day 365 keeps
// offset 0 and day 366, 1 January 2000, gives 365.
double YearOffsetOfDay(int scaleYear2, double dayNumber) {
  int year = FullYear(scaleYear2);
  double offset = 0;
  auto length = [](int y) { return y % 4 == 0 ? 366 : 365; };
  while (dayNumber >= offset + 1 + length(year)) offset += length(year++);
  while (dayNumber < offset + 1) offset -= length(--year);
  return offset;
}

// Call it after a ReadClock that follows the first reading, since it compares the new utcHours
// with previousClockHours and needs clockDayCount already set.
void FollowClockReading(ClockState& c) {
  const double change = c.utcHours - c.previousClockHours;
  // The corrected and raw differences are apart by 0, 24 or -24 hours, so the quotient is a day
  // step of 0, 1 or -1; rounding removes the floating-point residue.
  c.clockDayCount += std::round((ClockHoursBetween(c.previousClockHours, c.utcHours) - change) / 24);
  c.previousClockHours = c.utcHours;
  c.now = c.clockDayCount + c.utcHours / 24.0;
  c.yearOffsetDays = YearOffsetOfDay(c.scaleYear, c.now);
}

void EpochDate(ClockState& c, const ElementSet& e) {
  // Day of year 1 is 1 January: the whole days of the epoch day name the date.
  const bool leap = IsLeapYear2(static_cast<int>(e.epochYear));
  int dayOfYear = static_cast<int>(std::floor(e.epochDay));
  int month = 1;
  // Day 60 ends as 29 February in a leap year and 1 March otherwise. The month < 12 test keeps the
  // index inside monthLength.
  while (month < 12 && dayOfYear > MonthDays(month, leap)) {
    dayOfYear -= MonthDays(month, leap);
    ++month;
  }
  c.epochMonth = month;
  c.epochDayOfMonth = dayOfYear;
}

void EpochDate(Program& p) { EpochDate(p.clock, p.elements); }
