// The clock of the program and its time scale. Every computation runs on the
// day number: days counted on the calendar of one year, 1.0 = 1 January 0h UTC
// of that year, the fraction the time of day. The scale's year is the epoch
// year of the first element set taken in the run; a later set of another year
// is brought onto it (see DaysFromYearToYear).
#pragma once
#include <string>

#include "platform/pc/Clock.h"

struct Program;
struct ElementSet;

struct ClockState {
  int timeStep = 0;  // seconds added to the offset at every clock reading; 0 = real time
  int offsetHours = 0, offsetMinutes = 0, offsetSeconds = 0;

  // The DOS date as ReadDate last read it (day of year without leap correction).
  double localYear2 = 0;
  int localMonth = 1;
  double localDayOfMonth = 1, localDayOfYear = 1;
  // The UTC date of the last reading (day of year with leap correction).
  double utcYear2 = 0;
  int utcMonth = 1;
  double utcDayOfMonth = 1, utcDayOfYear = 1;
  int utcHour = 0;              // normally 0-23
  unsigned minute = 0, second = 0;
  double utcHours = 0;          // utcHour + minute / 60 + second / 3600
  double clockDayCount = 0;     // whole days of the clock's day on the scale (set at the first reading)
  double previousClockHours = 0;  // utcHours of the reading before
  double yearOffsetDays = 0;    // day number of 1 January 0h of the year of `now`, less 1
  std::string clockText = std::string(10, ' ');  // " hh.mm.ss "
  bool firstReading = false;

  // The running scale: set by the first reading from the element set's epoch year.
  bool scaleSet = false;
  int scaleYear = 0;            // two digits

  double now = 0;               // the instant of the current pass, day number

  // The element set's epoch as a calendar date (EpochDate).
  double epochDayOfMonth = 0, epochMonth = 0;
};

// Calendar tables: days of a common year before month m (entry 13 the year),
// and the month lengths of a common year (index 1-12).
extern const int daysBeforeMonth[14];
extern const int monthLength[13];

// Two-digit years: 86-99 are 1986-1999, 00-85 are 2000-2085 (the years of
// platform::kFirstYear to kLastYear).
int FullYear(int year2);
// Leap years of the two-digit calendar (every fourth; right for 1901-2099).
bool IsLeapYear2(int year2);
// Days from 1 January of one two-digit year to 1 January of another, counted
// on the calendar (negative when `to` is earlier).
int DaysFromYearToYear(int from2, int to2);

// The DOS date into the local date fields.
void ReadDate(ClockState& c, const platform::DosDate& date);
void ReadDate(Program& p);
// One clock reading: simulated-time offset, UTC hour and date, clock text, and
// at the first reading (firstReading set) the day number `now` on a scale of
// the element set's epoch year.
void ReadClock(ClockState& c, const platform::DosTime& time, int utcOffsetHours, int epochYear2);
void ReadClock(Program& p);
// The clock reads the time of day alone, so a reading that goes back is
// either midnight passed or the clock set back (an NTP step, a hand
// correction). A correction moves the clock by seconds, or by the few hours
// of a clock set in another zone's time; midnight shows as a fall of nearly a
// whole day, less only the time between the two readings, which is a fraction
// of a second while the loop runs and hours only while it was held (the
// computer suspended, a correction being typed). A fall of up to a quarter of
// a day is therefore the clock set back, and a larger one midnight: so
// corrections of up to 6 h and pauses of up to 18 h are both read right.
constexpr double kClockCorrectionHours = 6.0;
// The time from one reading's UTC hours to the next one's: negative when the
// clock was set back by up to kClockCorrectionHours (also over midnight),
// otherwise the time forward, over midnight when the hours fell.
double ClockHoursBetween(double fromHours, double toHours);
// The reading just taken gives the next instant: the day count moves on by a
// day when midnight passed (back by one when the clock was set back over
// midnight), `now` is the day count plus the reading's hours, and
// yearOffsetDays that of the year holding `now`.
void FollowClockReading(ClockState& c);
// The day number of 1 January 0h, less 1, of the year that holds a day
// number, on the scale of a two-digit year.
double YearOffsetOfDay(int scaleYear2, double dayNumber);
// epochMonth and epochDayOfMonth: the calendar date of the element set's epoch.
void EpochDate(ClockState& c, const ElementSet& e);
void EpochDate(Program& p);
