// The display clock and calendar: rounding to the minute, day, month,
// February and year rolls, and the four-digit time text.
#include <gtest/gtest.h>

#include "control/DisplayClock.h"
#include "control/Loop.h"
#include "modes/TimeText.h"
#include "platform/pc/Text.h"
#include "support/TestSupport.h"

using namespace testing_support;

namespace {

// Checks the shown date and clock by setting the tracking state and the clock by hand, then
// running the two update steps. UpdateDisplayClock has to come before UpdateDisplayClockTexts,
// because the texts are made from the fields the first one rolls. The clock and dayStart count
// days, while the case tables use hours or seconds and convert them. The TimeText tests need no
// such update and compare the returned strings directly.
struct ClockCase {
  int day, month, year;        // display calendar before
  double hours;                // now - dayStart, in hours
  double hhmm;
  const char* date;            // dateText + yearText after
  double dayStartAdvance;
  const char* why;
};

TEST(DisplayClock, CalendarAndMinutes) {
  // One second expressed in hours, so 29 * s puts the clock 29 seconds past the minute.
  const double s = 1.0 / 3600;
  const ClockCase cases[] = {
      {5, 3, 26, 12 + 30 / 60.0 + 29 * s, 1230, "05.03.26", 0, "29 s rounds down"},
      {5, 3, 26, 12 + 30 / 60.0 + 30 * s, 1231, "05.03.26", 0, "30 s rounds up (the 0.51)"},
      {5, 3, 26, 9 + 5 / 60.0, 905, "05.03.26", 0, "no padding of the number itself"},
      {5, 3, 26, 23 + 59 / 60.0 + 40 * s, 0, "06.03.26", 1, "the last half minute is already the next day"},
      {31, 1, 26, 24.1, 6, "01.02.26", 1, "31 January to 1 February"},
      {30, 4, 26, 24.0, 0, "01.05.26", 1, "30-day month"},
      {28, 2, 26, 24.5, 30, "01.03.26", 1, "February of a common year"},
      {28, 2, 24, 24.5, 30, "29.02.24", 1, "February of a leap year"},
      {29, 2, 24, 24.5, 30, "01.03.24", 1, "after the 29th"},
      {31, 12, 26, 24.25, 15, "01.01.27", 1, "year end"},
      {31, 12, 99, 24.25, 15, "01.01. 0", 1, "the year after 99 is 0"},
      {10, 6, 26, 24 * 2 + 1, 100, "11.06.26", 2, "several days at once: one day shown, dayStart catches up"},
  };
  for (const auto& c : cases) {
    auto run = MakeRun(kOrvela, MakeTempDir("clock"));
    Program& p = *run->program;
    TrackingState& t = p.tracking;
    t.displayDay = c.day;
    t.displayMonth = c.month;
    t.displayYear = c.year;
    t.dayStart = 400.0;
    // Hours become a fraction of a day: 24.1 h gives 401.00417, which is 00:06 on the next day.
    p.clock.now = t.dayStart + c.hours / 24.0;
    UpdateDisplayClock(p);
    UpdateDisplayClockTexts(p);
    EXPECT_EQ(t.hhmm, c.hhmm) << c.why;
    EXPECT_EQ(t.dateText + t.yearText, c.date) << c.why;
    // dayStart moves by whole days and can outrun the calendar: after 49 hours it stands at 402
    // while the date has moved by one day.
    EXPECT_DOUBLE_EQ(t.dayStart, 400.0 + c.dayStartAdvance) << c.why;
  }
}

TEST(DisplayClock, YearEndBringsTheNewYearsLeapDay) {
  auto run = MakeRun(kMirvalo, MakeTempDir("clock"));
  Program& p = *run->program;
  p.tracking.displayDay = 31;
  p.tracking.displayMonth = 12;
  p.tracking.displayYear = 23;
  p.tracking.dayStart = 10;
  // 1.01 days after dayStart is just past midnight, so 31.12.23 rolls once and the year becomes
  // 24.
  p.clock.now = 11.01;
  UpdateDisplayClock(p);
  UpdateDisplayClockTexts(p);
  EXPECT_EQ(p.tracking.yearText, "24");
  // The new year's February has its 29th.
  p.tracking.displayDay = 28;
  p.tracking.displayMonth = 2;
  // The first update left dayStart at 11, so 12.01 is again one day and a little more, and 28
  // February rolls once.
  p.clock.now += 1;
  UpdateDisplayClock(p);
  UpdateDisplayClockTexts(p);
  EXPECT_EQ(p.tracking.dateText + p.tracking.yearText, "29.02.24");
  p.tracking.displayYear = 5;
  EXPECT_EQ(text::RealText(p.tracking.displayYear, 2, 0), " 5") << "a year below 10 has no zero";
}

TEST(TimeText, FourDigits) {
  const struct { double v; const char* text; } cases[] = {
      {5, "0005"}, {45, "0045"}, {945, "0945"}, {1230, "1230"}, {0, "   0"}, {2359, "2359"}};
  // Zero is the one value here padded with blanks; 5 already gets leading zeros.
  for (const auto& c : cases) EXPECT_EQ(FormatHhmm(c.v), c.text) << c.v;
}

// The countdown of the next-pass lines: hours and minutes, the minutes
// rounded to the nearest, and a mark for an instant already past.
TEST(TimeText, CountdownToAnEvent) {
  const struct { double seconds; const char* value; const char* why; } cases[] = {
      {3600 + 29 * 60 + 45, " 1.30", "1 h 29 min 45 s: 1.30 in five characters"},
      {0, " 0.00", "the instant itself is not past"},
      {29, " 0.00", "29 s: down to the minute"},
      {31, " 0.01", "31 s: up to the next"},
      {3600 + 59 * 60 + 31, " 2.00", "the minutes carry into the hours"},
      {10 * 3600, "10.00", "two-digit hours take the leading blank's place"},
      {-1, nullptr, "one second past"},
  };
  for (const Variant* v : {&kOrvela, &kMirvalo}) {
    auto run = MakeRun(*v, MakeTempDir("countdown"));
    Program& p = *run->program;
    p.clock.now = 21.5;
    for (const auto& c : cases) {
      // A null value stands for an instant already past, where the variant's own mark replaces the
      // figures and the unit. Orvela's mark is as long as its countdown, 11 characters.
      const std::string expected = c.value ? std::string(c.value) + (v->IsOrvela() ? " hh.mm" : " hh.mm   ")
                                           : std::string(v->IsOrvela() ? " QRX !     " : " -            ");
      EXPECT_EQ(TimeToEventText(p, p.clock.now + c.seconds / 86400), expected) << v->name << ": " << c.why;
    }
  }
}

}  // namespace
