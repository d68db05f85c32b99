// The four-digit time text used by the mode display and the tracking screen,
// and the date and time of a day-of-year value.
#pragma once
#include <string>

struct Program;

// hh x 100 + mm as four characters: 5 gives "0005", 945 "0945", 1230 "1230";
// 0 stays "   0".
std::string FormatHhmm(double hhmm);

// A day of the year with its fraction (1.0 = 1 January 0h, common-year
// months) as day, month and hh x 100 + mm; the minutes are truncated, and
// 23:59:59 gives 2400 (the hour is not wrapped).
struct DateAndTime {
  double dateDay = 0, dateMonth = 0, timeHhmm = 0;
};
DateAndTime DayToDateAndTime(double day);
// The same into p.modes, with its text in p.tracking.hhmmText.
void DayToDateAndTime(Program& p, double day);
