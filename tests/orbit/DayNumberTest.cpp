// The clock reading in UTC, its date rolls, the test-mode offset, the day
// number and its scale, the epoch date, and the sidereal angle at the start
// of a year's scale.
#include <gtest/gtest.h>

#include <cmath>

#include "OrbitFixtures.h"
#include "control/DisplayClock.h"
#include "program/Variant.h"
#include "orbit/ClockState.h"
#include "orbit/OrbitState.h"
#include "program/TrackingState.h"

namespace {

struct RollCase {
  const char* why;
  int year, month, day, hour, minute, utcOffset;
  int utcYear2, utcMonth, utcDay, utcDayOfYear, utcHour;
};

const RollCase kRolls[] = {
    {"back over the end of February", 1993, 3, 1, 0, 30, 2, 93, 2, 28, 59, 22},
    {"back onto a leap day", 1992, 3, 1, 0, 30, 2, 92, 2, 29, 60, 22},
    {"forward into February", 1993, 1, 31, 23, 30, -1, 93, 2, 1, 32, 0},
    {"back into a leap year's last day", 1993, 1, 1, 0, 30, 2, 92, 12, 31, 366, 22},
    {"forward into a new year", 2026, 12, 31, 23, 30, -1, 27, 1, 1, 1, 0},
    {"back over the century", 2000, 1, 1, 0, 30, 2, 99, 12, 31, 365, 22},
    {"forward onto a leap day", 2024, 2, 28, 23, 0, -2, 24, 2, 29, 60, 1},
    {"no roll", 2026, 6, 15, 14, 0, 2, 26, 6, 15, 166, 12},
};

TEST(ReadClock, UtcDateRollsFromTheLocalDate) {
  for (const RollCase& c : kRolls) {
    SCOPED_TRACE(c.why);
    ClockState clock;
    ReadDate(clock, {c.year, c.month, c.day, 0});
    // Every reading starts again from the date read: the second gives the same.
    for (int reading = 0; reading < 2; ++reading) {
      ReadClock(clock, {c.hour, c.minute, 0, 0}, c.utcOffset, 92);
      EXPECT_EQ(clock.utcYear2, c.utcYear2);
      EXPECT_EQ(clock.utcMonth, c.utcMonth);
      EXPECT_EQ(clock.utcDayOfMonth, c.utcDay);
      EXPECT_EQ(clock.utcDayOfYear, c.utcDayOfYear);
      EXPECT_EQ(clock.utcHour, c.utcHour);
    }
  }
}

TEST(ReadClock, TestStepCarriesIntoMinutesAndHours) {
  ClockState clock;
  clock.timeStep = 59;
  ReadDate(clock, {1993, 5, 10, 0});
  for (int i = 0; i < 61; ++i) ReadClock(clock, {12, 0, 0, 0}, 0, 93);
  EXPECT_EQ(clock.offsetHours, 0);
  EXPECT_EQ(clock.offsetMinutes, 59);
  EXPECT_EQ(clock.offsetSeconds, 59);
  EXPECT_EQ(clock.clockText, " 12.59.59 ");
  ReadClock(clock, {12, 0, 0, 0}, 0, 93);
  EXPECT_EQ(clock.offsetHours, 1);
  EXPECT_EQ(clock.offsetMinutes, 0);
  EXPECT_EQ(clock.offsetSeconds, 58);
  EXPECT_EQ(clock.clockText, " 13.00.58 ");
  // Offset now 1 h 1 min 57 s: its seconds carry into the clock's minute 59,
  // which with the offset's minute carries into the hour.
  ReadClock(clock, {12, 59, 30, 0}, 0, 93);
  EXPECT_EQ(clock.clockText, " 14.01.27 ");
  EXPECT_NEAR(clock.utcHours, 14 + 1 / 60.0 + 27 / 3600.0, 1e-12);
}

TEST(ReadClock, StepZeroShowsThePcClockLessTheUtcOffset) {
  ClockState clock;
  ReadDate(clock, {1993, 5, 10, 0});
  ReadClock(clock, {14, 5, 9, 99}, 2, 93);
  EXPECT_EQ(clock.offsetHours + clock.offsetMinutes + clock.offsetSeconds, 0);
  EXPECT_EQ(clock.clockText, " 12.05.09 ");
}

struct ScaleCase {
  const char* why;
  int year, month, day, epochYear;
  double now, yearOffsetDays;
};

const ScaleCase kScales[] = {
    {"the year after a leap epoch year", 1993, 1, 5, 92, 371.5, 366},
    {"same year", 1993, 2, 1, 93, 32.5, 0},
    {"two years on, a leap year between", 1993, 1, 5, 91, 736.5, 731},
    {"over the century", 2000, 1, 5, 99, 370.5, 365},
    {"this century", 2026, 12, 22, 26, 356.5, 0},
    {"elements of the year before", 2027, 1, 2, 26, 367.5, 365},
};

TEST(ReadClock, FirstReadingFormsTheDayNumberFromTheCalendar) {
  for (const ScaleCase& c : kScales) {
    SCOPED_TRACE(c.why);
    ClockState clock;
    ReadDate(clock, {c.year, c.month, c.day, 0});
    clock.firstReading = true;
    ReadClock(clock, {12, 0, 0, 0}, 0, c.epochYear);
    EXPECT_DOUBLE_EQ(clock.now, c.now);
    EXPECT_DOUBLE_EQ(clock.clockDayCount, c.now - 0.5);
    EXPECT_DOUBLE_EQ(clock.previousClockHours, 12.0);
    EXPECT_DOUBLE_EQ(clock.yearOffsetDays, c.yearOffsetDays);
    EXPECT_EQ(clock.scaleYear, c.epochYear);
  }
}

TEST(ReadClock, LaterReadingsKeepTheScaleOfTheFirst) {
  ClockState clock;
  ReadDate(clock, {1993, 12, 31, 0});
  clock.firstReading = true;
  ReadClock(clock, {12, 0, 0, 0}, 0, 93);
  clock.firstReading = false;
  const double now = clock.now;
  // A later reading with another element set's year: the scale stays 93's.
  ReadDate(clock, {1994, 1, 1, 0});
  ReadClock(clock, {12, 0, 0, 0}, 0, 90);
  EXPECT_EQ(clock.now, now);
  // The day count goes on into 1994, the year in force.
  clock.clockDayCount = 366;
  FollowClockReading(clock);
  EXPECT_EQ(clock.yearOffsetDays, 365);
}

// The year in force of a day number: its 1 January on the scale.
TEST(Calendar, YearOffsetOfADayNumber) {
  EXPECT_EQ(YearOffsetOfDay(93, 1.0), 0) << "1 January 0h of the scale's year";
  EXPECT_EQ(YearOffsetOfDay(93, 365.99), 0);
  EXPECT_EQ(YearOffsetOfDay(93, 366.0), 365) << "1994";
  EXPECT_EQ(YearOffsetOfDay(99, 366.5), 365) << "2000";
  EXPECT_EQ(YearOffsetOfDay(99, 365 + 366 + 1), 365 + 366) << "2001, after the leap year 2000";
  EXPECT_EQ(YearOffsetOfDay(92, 0.5), -365) << "31 December 1991";
}

struct EpochCase {
  int epochYear;
  double epochDay;
  int month, day;
};

TEST(EpochDate, WholeDaysOfTheEpochNameTheDate) {
  const EpochCase cases[] = {
      {92, 92.5, 4, 1},  {93, 32.5, 2, 1},   {93, 1.0, 1, 1},   {93, 31.99, 1, 31}, {92, 60.25, 2, 29},
      {93, 60.25, 3, 1}, {92, 366.5, 12, 31}, {93, 365.9, 12, 31}, {18, 20.898, 1, 20},
  };
  for (const EpochCase& c : cases) {
    orbit_test::ElementValues v;
    v.epochYear = c.epochYear;
    v.epochDay = c.epochDay;
    ClockState clock;
    EpochDate(clock, orbit_test::ElementsOf(v));
    EXPECT_EQ(clock.epochMonth, c.month) << c.epochYear << " " << c.epochDay;
    EXPECT_EQ(clock.epochDayOfMonth, c.day) << c.epochYear << " " << c.epochDay;
  }
}

TEST(Calendar, DaysBetweenYearsCountEveryLeapDay) {
  EXPECT_EQ(DaysFromYearToYear(92, 93), 366);
  EXPECT_EQ(DaysFromYearToYear(93, 92), -366);
  EXPECT_EQ(DaysFromYearToYear(99, 0), 365);
  EXPECT_EQ(DaysFromYearToYear(86, 85), 99 * 365 + 25);  // 1986 to 2085: 25 leap days, 2000 among them
  EXPECT_EQ(DaysFromYearToYear(18, 18), 0);
}

// The leap day is the display calendar's own year's: later readings, whose
// date is always the one read at start, leave it.
TEST(ReadClock, LaterReadingsLeaveTheCalendarsLeapDay) {
  ClockState clock;
  ReadDate(clock, {2019, 12, 20, 0});
  clock.firstReading = true;
  ReadClock(clock, {12, 0, 0, 0}, 0, 19);
  clock.firstReading = false;
  TrackingState t;  // the display calendar has gone on into 2020
  t.displayYear = 20;
  t.displayMonth = 2;
  t.displayDay = 28;
  t.dayStart = std::trunc(clock.now) - 1;
  ReadClock(clock, {12, 0, 1, 0}, 0, 19);
  UpdateDisplayClock(t, clock);
  EXPECT_EQ(t.displayDay, 29) << "29 February 2020";
  EXPECT_EQ(t.displayMonth, 2);
}

struct FollowCase {
  const char* why;
  double previousHours, hours;
  double dayChange;  // of clockDayCount
};

// The day count follows the readings: a fall of the hours is midnight, or
// the clock set back when it is no more than a correction can be; a rise
// of nearly a day is the clock set back over midnight.
TEST(FollowClockReading, OnlyMidnightMovesTheDay) {
  const double s = 1.0 / 3600;
  const FollowCase cases[] = {
      {"the clock runs on", 16 + 7 / 60.0, 16 + 7 / 60.0 + s, 0},
      {"set back 30 s", 16 + 7 / 60.0, 16 + 7 / 60.0 - 30 * s, 0},
      {"set forward 30 s", 16 + 7 / 60.0, 16 + 7 / 60.0 + 30 * s, 0},
      {"midnight", 24 - s, s, 1},
      {"set forward over midnight", 24 - 10 * s, 20 * s, 1},
      {"set back over midnight", 10 * s, 24 - 20 * s, -1},
      {"set back by the summer time's hour", 4.0, 3.0, 0},
      {"set back by 5 h 59 min", 12.0, 12.0 - 5 - 59 / 60.0, 0},
      {"a fall of 6 h 1 min: midnight after a pause of 17 h 59 min", 12.0, 6 - 1 / 60.0, 1},
      {"set forward by 17 h", 1.0, 18.0, 0},
      {"test mode: past 24 h the hours keep rising", 47.99, 48.01, 0},
      {"test mode: the PC clock's midnight, 24 h down", 50.0, 26.0 + s, 1},
  };
  for (const FollowCase& c : cases) {
    ClockState clock;
    clock.clockDayCount = 400;
    clock.previousClockHours = c.previousHours;
    clock.utcHours = c.hours;
    FollowClockReading(clock);
    EXPECT_EQ(clock.clockDayCount, 400 + c.dayChange) << c.why;
    EXPECT_DOUBLE_EQ(clock.now, clock.clockDayCount + c.hours / 24) << c.why;
    EXPECT_EQ(clock.previousClockHours, c.hours) << c.why;
  }
}

// The general formula for years after the table gives the table's own values.
TEST(SiderealYearStart, FormulaReproducesTheTable) {
  const double table[14] = {0.27601916, 0.27535606, 0.27469296, 0.27676777, 0.27610467, 0.27544157, 0.27477847,
                            0.27685328, 0.27619018, 0.27552708, 0.27486399, 0.27693880, 0.27627570, 0.27561260};
  for (int year = 86; year <= 99; ++year) {
    EXPECT_EQ(SiderealAtYearStart(year), table[year - 86]);
    EXPECT_NEAR(MeanSiderealAtYearStart(year), table[year - 86], 1e-6) << year;
  }
  EXPECT_EQ(SiderealAtYearStart(26), MeanSiderealAtYearStart(26));
  // 2000: one solar day (236.555 s of sidereal time) before 6h 39m 52.27s of 1 January 2000, 0h UTC.
  EXPECT_NEAR(SiderealAtYearStart(0) * 86400, 6 * 3600 + 39 * 60 + 52.27 - 236.555, 0.05);
}

// The program's reading comes from the PC's date and clock, less the station's UTC offset.
TEST(ReadClock, ProgramReadsThePlatformClock) {
  auto run = testing_support::MakeRun(kOrvela, testing_support::MakeTempDir("clock"));
  Program& p = *run->program;
  run->rig.clock->Set(2026, 12, 22, 1, 15, 30);
  p.setup.utcOffsetHours = 2;
  orbit_test::ElementValues v;
  v.epochYear = 26;
  v.epochDay = 350.25;
  p.elements = orbit_test::ElementsOf(v);
  p.clock.firstReading = true;
  ReadDate(p);
  ReadClock(p);
  EXPECT_EQ(p.clock.clockText, " 23.15.30 ");
  EXPECT_EQ(p.clock.utcDayOfMonth, 21);
  EXPECT_DOUBLE_EQ(p.clock.now, 355 + (23 + 15 / 60.0 + 30 / 3600.0) / 24);
  EpochDate(p);
  EXPECT_EQ(p.clock.epochMonth, 12);
  EXPECT_EQ(p.clock.epochDayOfMonth, 16);
}

}  // namespace
