// The station's clock in whole runs of both programs: the PC clock kept from
// the computer's real-time clock gives the true UTC on row 1 and in the day
// number whatever the computer's time zone and the set-up's difference; a
// clock stepped back or forward, or the end of summer time, moves no day; and
// the calendar of long runs keeps the leap day and shows the year after 99.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <ctime>

#include "StationFixture.h"

using namespace testing_support;
using platform::MsSince1970;
using platform::scan::F10;

namespace {

// The computer's time zone for the length of a test, put back afterwards.
class HostZone {
 public:
  explicit HostZone(const char* zone) {
    if (const char* old = std::getenv("TZ")) old_ = old, hadOld_ = true;
    setenv("TZ", zone, 1);
    tzset();
  }
  ~HostZone() {
    if (hadOld_) setenv("TZ", old_.c_str(), 1);
    else unsetenv("TZ");
    tzset();
  }
  // Minutes east of UTC of the zone's local time at an instant.
  static long MinutesAt(int64_t utcMs) {
    const time_t t = static_cast<time_t>(utcMs / 1000);
    tm local;
    localtime_r(&t, &local);
    return local.tm_gmtoff / 60;
  }

 private:
  std::string old_;
  bool hadOld_ = false;
};

// A geostationary satellite over 25 degrees east, always above the horizon
// of Espoo (so that no next-pass search borrows row 1), with its epoch at 0 h
// UTC of the day before the given one (so that the set is not old): the mean
// anomaly is 25 degrees plus the sidereal angle then.
std::string GeostationaryOverEurope(int year, int month, int day, const std::string& name = "GEO-EUROPE") {
  const int64_t epochMs = MsSince1970(year, month, day, 0, 0, 0) - 86400000;
  const double days2000 = static_cast<double>(epochMs - MsSince1970(2000, 1, 1, 12, 0, 0)) / 86400000.0;
  double meanAnomaly = std::fmod(25 + 280.46061837 + 360.98564736629 * days2000, 360.0);
  if (meanAnomaly < 0) meanAnomaly += 360;
  const time_t t = static_cast<time_t>(epochMs / 1000);
  tm epoch;
  gmtime_r(&t, &epoch);
  char l1[80], l2[80];
  std::snprintf(l1, sizeof l1, "1 99998U 18001B   %02d%03d.00000000  .00000000  00000-0  00000-0 0  999",
                epoch.tm_year % 100, epoch.tm_yday + 1);
  std::snprintf(l2, sizeof l2, "2 99998   0.0100   0.0000 0001000   0.0000 %8.4f  1.00273791 1000", meanAnomaly);
  return name + "\n" + l1 + e2e::Checksum(l1) + "\n" + l2 + e2e::Checksum(l2) + "\n";
}
constexpr int kFirstExtraSet = 11;  // after the example's ten sets
const std::string kGeo = std::to_string(kFirstExtraSet);

// The example station with the set-up's difference from UTC and `moreIni`
// after its settings.
std::string Station(const Variant& v, const std::string& tle, int utcDifference, const std::string& moreIni = "") {
  return e2e::BuildStation(v, tle, [utcDifference, &moreIni](std::string ini) {
    const std::string from = "utcOffsetHours = 0";
    ini.replace(ini.find(from), from.size(), "utcOffsetHours = " + std::to_string(utcDifference));
    return ini + moreIni;
  });
}

// The date and four-digit time of row 1 for an instant (UTC ms since 1970),
// as the display clock shows it: minutes to the nearest.
std::string RowOneDate(int64_t utcMs) {
  const time_t t = static_cast<time_t>((utcMs + 30000) / 1000);
  tm utc;
  gmtime_r(&t, &utc);
  char text[40];
  std::snprintf(text, sizeof text, "%02d.%02d.%2d", utc.tm_mday, utc.tm_mon + 1, utc.tm_year % 100);
  return text;
}
int RowOneMinute(int64_t utcMs) { return static_cast<int>((utcMs + 30000) / 60000 % 1440); }

// The minute of the day that row 1's four-digit time shows.
int ShownMinute(const e2e::Snapshot& s) {
  const int hhmm = std::stoi(s.At(26, 1, 4));
  return hhmm / 100 * 60 + hhmm % 100;
}

bool Tracking(const e2e::Snapshot& s) { return s.At(1, 1, 4) == "Kork" && std::isdigit(s.Row(1)[28]); }

// The dates row 1 showed while tracking, each once, in order.
std::vector<std::string> DatesShown(const std::vector<e2e::Snapshot>& shots) {
  std::vector<std::string> dates;
  for (const auto& s : shots)
    if (Tracking(s) && (dates.empty() || dates.back() != s.At(32, 1, 8))) dates.push_back(s.At(32, 1, 8));
  return dates;
}

// Day number of an instant on the scale of a year (1.0 = 1 January 0 h UTC).
double DayNumber(int64_t utcMs, int scaleYear) {
  return static_cast<double>(utcMs - MsSince1970(scaleYear, 1, 1, 0, 0, 0)) / 86400000.0 + 1.0;
}

struct ZoneCase {
  const char* zone;
  int year, month, day, hour, minute;  // the real-time clock, UTC
  long localMinutesEast;               // the zone's own difference then (that the zone is in force)
  const char* why;
};

// Row 1 and the day number follow the real UTC for every host zone and
// set-up difference: the PC clock is UTC plus the set-up's difference, which
// the clock reading takes off again.
TEST(ClockRun, RowOneShowsTheTrueUtcOnAnyHostZoneAndSetupDifference) {
  const ZoneCase zones[] = {
      {"UTC", 2018, 1, 21, 11, 0, 0, "a computer kept on UTC"},
      {"Europe/Helsinki", 2018, 1, 21, 23, 30, 120, "winter time; the local date is already the next day"},
      {"Europe/Helsinki", 2018, 7, 15, 12, 0, 180, "summer time"},
      {"America/New_York", 2018, 3, 1, 2, 0, -300, "the local date is still the day before, in February"},
      {"Asia/Kolkata", 2018, 5, 10, 20, 0, 330, "a half-hour zone"},
      {"Pacific/Chatham", 2018, 12, 31, 23, 30, 825, "a zone of 45 minutes, already in the next year"},
  };
  std::string tle;  // a set for each instant
  for (size_t i = 0; i < std::size(zones); ++i)
    tle += GeostationaryOverEurope(zones[i].year, zones[i].month, zones[i].day, "GEO-" + std::to_string(i + 1));
  for (const Variant* v : {&kOrvela, &kMirvalo}) {
    for (int difference : {2, 0, -5}) {
      const std::string dir = Station(*v, tle, difference);
      for (size_t i = 0; i < std::size(zones); ++i) {
        const ZoneCase& z = zones[i];
        // MIRVALO takes the same clock reading: one zone of each kind is enough.
        if (v->IsMirvalo() && z.localMinutesEast % 60 == 0 && z.localMinutesEast != 0) continue;
        SCOPED_TRACE(std::string(v->name) + ", set-up difference " + std::to_string(difference) + ", " + z.zone +
                     ": " + z.why);
        HostZone host(z.zone);
        const int64_t start = MsSince1970(z.year, z.month, z.day, z.hour, z.minute, 0);
        ASSERT_EQ(HostZone::MinutesAt(start), z.localMinutesEast) << "the zone is not in force (tzdata?)";
        auto run = MakeRunOnHostClock(*v, dir, z.year, z.month, z.day, z.hour, z.minute, 0, 500);
        run->rig.keys->Type("e1\re" + std::to_string(kFirstExtraSet + i) + "\r");
        run->rig.keys->PressAt(40000, F10);
        std::vector<e2e::Snapshot> shots;
        e2e::RecordEverySecond(*run, shots);
        RunStart(*run);
        EXPECT_EQ(run->exitCode, 0);
        int checked = 0, wrong = 0;
        std::string firstWrong;
        for (const auto& s : shots) {
          if (!Tracking(s)) continue;
          ++checked;
          const int64_t utc = start + s.atMs;
          if (s.At(32, 1, 8) == RowOneDate(utc) && std::abs(ShownMinute(s) - RowOneMinute(utc)) <= 1) continue;
          if (wrong++ == 0)
            firstWrong = "at " + std::to_string(s.atMs) + " ms row 1 shows " + s.At(26, 1, 4) + " " + s.At(32, 1, 8) +
                         " for the UTC of " + RowOneDate(utc) + " minute " + std::to_string(RowOneMinute(utc));
        }
        EXPECT_GT(checked, 10) << "tracking was shown";
        EXPECT_EQ(wrong, 0) << firstWrong;
        const double elapsedMs = static_cast<double>(run->rig.hostClock->MonotonicMs());
        EXPECT_NEAR(run->program->clock.now, DayNumber(start + static_cast<int64_t>(elapsedMs), 2018), 5.0 / 86400)
            << "the day number of the last reading";
      }
    }
  }
}

struct Step { int64_t atMs, byMs; };
struct StepCase {
  const char* why;
  const char* zone;
  int year, month, day, hour, minute, second;  // the real-time clock at start, UTC
  std::vector<Step> steps;
  int64_t endMs;
  std::vector<std::string> dates;  // row 1 while tracking
  double dayCount;                 // clockDayCount at the end
};

// A step of the computer's clock (an NTP step, a hand correction) moves the
// time by the step and never the day; the end of summer time moves nothing.
TEST(ClockRun, AClockSteppedBackOrForwardKeepsTheDate) {
  const StepCase cases[] = {
      {"back 30 s in the afternoon, then forward 30 s", "Europe/Helsinki", 2018, 1, 21, 16, 7, 0,
       {{25000, -30000}, {40000, 30000}}, 55000, {"21.01.18"}, 21},
      {"forward over midnight, back over it, and midnight again", "UTC", 2018, 1, 21, 23, 58, 50,
       {{40000, 40000}, {46000, -30000}}, 80000, {"21.01.18", "22.01.18"}, 22},
      {"the end of summer time (04:00 local back to 03:00)", "Europe/Helsinki", 2018, 10, 28, 0, 59, 20,
       {}, 70000, {"28.10.18"}, 301},
  };
  for (const Variant* v : {&kOrvela, &kMirvalo}) {
    std::string tle;
    for (size_t i = 0; i < std::size(cases); ++i)
      tle += GeostationaryOverEurope(cases[i].year, cases[i].month, cases[i].day, "GEO-" + std::to_string(i + 1));
    const std::string dir = Station(*v, tle, 2);
    for (size_t i = 0; i < std::size(cases); ++i) {
      const StepCase& c = cases[i];
      SCOPED_TRACE(std::string(v->name) + ": " + c.why);
      HostZone host(c.zone);
      auto run = MakeRunOnHostClock(*v, dir, c.year, c.month, c.day, c.hour, c.minute, c.second, 200);
      run->rig.keys->Type("e1\re" + std::to_string(kFirstExtraSet + i) + "\r");
      run->rig.keys->PressAt(c.endMs, F10);
      std::vector<e2e::Snapshot> shots;
      auto next = std::make_shared<size_t>(0);
      platform::VirtualHostClock* clock = run->rig.hostClock;
      run->rig.keys->observer = [&shots, &c, next, clock](const platform::Display& d, int64_t atMs) {
        if (*next < c.steps.size() && atMs >= c.steps[*next].atMs) clock->Step(c.steps[(*next)++].byMs);
        shots.push_back(e2e::Capture(d, atMs));
      };
      RunStart(*run);
      EXPECT_EQ(run->exitCode, 0);
      EXPECT_EQ(DatesShown(shots), c.dates);
      EXPECT_EQ(run->program->clock.clockDayCount, c.dayCount);
      // The time shown moves with the clock: never more than the step.
      int previous = -1;
      for (const auto& s : shots) {
        if (!Tracking(s)) continue;
        const int minute = ShownMinute(s);
        if (previous >= 0) {
          EXPECT_LE(std::abs((minute - previous + 720 + 1440) % 1440 - 720), 1) << s.atMs;
        }
        previous = minute;
      }
      int64_t stepped = 0;
      for (const Step& s : c.steps) stepped += s.byMs;
      const int64_t utcEnd = MsSince1970(c.year, c.month, c.day, c.hour, c.minute, c.second) + stepped +
                             run->rig.hostClock->MonotonicMs();
      EXPECT_NEAR(run->program->clock.now, DayNumber(utcEnd, 2018), 5.0 / 86400);
    }
  }
}

// A run on the computer's clocks from 23:59 UTC of 31 December, tracking the
// geostationary satellite with a set of that day, the set-up's difference 2.
std::unique_ptr<Run> TrackFromTheYearEnd(const Variant& v, int year) {
  auto run = MakeRunOnHostClock(v, Station(v, GeostationaryOverEurope(year, 12, 31), 2), year, 12, 31, 23, 59, 0);
  run->rig.keys->Type("e1\re" + kGeo + "\r");
  return run;
}

// Whether `dates` holds `run` one after another.
bool Holds(const std::vector<std::string>& dates, const std::vector<std::string>& run) {
  return std::search(dates.begin(), dates.end(), run.begin(), run.end()) != dates.end();
}

// Runs until row 1 shows `until` (F10 then; "" runs until a key scripted
// before), recording the dates row 1 showed. `everyReading` sees the program
// at each screen of tracking.
std::vector<std::string> DatesUntil(Run& run, const std::string& until,
                                    const std::function<void(Program&)>& everyReading = nullptr) {
  std::vector<std::string> dates;
  Run* r = &run;
  run.rig.keys->observer = [&dates, &until, r, everyReading](const platform::Display& d, int64_t) {
    const std::string row = d.RowText(1);  // CP437: a byte a column
    if (row.compare(0, 4, "Kork") != 0 || !std::isdigit(static_cast<unsigned char>(row[28]))) return;
    const std::string date = row.substr(31, 8);
    if (dates.empty() || dates.back() != date) {
      dates.push_back(date);
      if (date == until) r->rig.keys->Press(F10);
    }
    if (everyReading) everyReading(*r->program);
  };
  RunStart(run);
  EXPECT_EQ(run.exitCode, 0);
  return dates;
}

// The leap day of a run begun in a common year: test mode from December 2019.
TEST(ClockRun, TestModeFromACommonYearShowsTheLeapDay) {
  for (const Variant* v : {&kOrvela, &kMirvalo}) {
    SCOPED_TRACE(v->name);
    // The PC clock stays within its day (the offset runs ahead of it), so the
    // reading's own date is that of the start for the whole run.
    auto run = MakeRunAt(*v, Station(*v, GeostationaryOverEurope(2019, 12, 20), 0), 2019, 12, 20, 12, 0, 0);
    run->rig.keys->Type("k59\r1\re" + kGeo + "\r");
    const auto dates = DatesUntil(*run, "01.03.20");
    EXPECT_TRUE(Holds(dates, {"31.12.19", "01.01.20"}));
    EXPECT_TRUE(Holds(dates, {"27.02.20", "28.02.20", "29.02.20", "01.03.20"}));
    EXPECT_EQ(dates.size(), 73u) << "one date a day";
  }
}

// The leap day of a run begun in a common year, in real time from 31
// December 2027: the computer's clock is set forward through each day (by
// less than a day's correction) so that the run meets every midnight.
TEST(ClockRun, RealTimeFromACommonYearShowsTheLeapDay) {
  for (const Variant* v : {&kOrvela, &kMirvalo}) {
    SCOPED_TRACE(v->name);
    auto run = TrackFromTheYearEnd(*v, 2027);
    platform::VirtualHostClock* clock = run->rig.hostClock;
    double hopped = -1;
    const auto dates = DatesUntil(*run, "01.03.28", [clock, &hopped](Program& p) {
      const double hours = p.clock.utcHours;  // of the last reading
      if (p.clock.clockDayCount == 0 || hours == hopped) return;
      const double to = hours < 12 ? 12.0 : 23 + 59 / 60.0 + 50 / 3600.0;
      if (to - hours < 0.01) return;
      clock->Step(static_cast<int64_t>((to - hours) * 3600000));
      hopped = hours;
    });
    EXPECT_TRUE(Holds(dates, {"31.12.27", "01.01.28"}));
    EXPECT_TRUE(Holds(dates, {"28.02.28", "29.02.28", "01.03.28"}));
    EXPECT_EQ(dates.size(), 62u) << "one date a day";
  }
}

// The year after 99 is 0 in row 1's two-digit year, and the day number goes on.
TEST(ClockRun, TheYearAfter99IsShownAs0) {
  for (const Variant* v : {&kOrvela, &kMirvalo}) {
    SCOPED_TRACE(v->name);
    auto run = TrackFromTheYearEnd(*v, 1999);
    run->rig.keys->PressAt(90000, F10);  // past midnight
    const auto dates = DatesUntil(*run, "");
    EXPECT_EQ(dates, (std::vector<std::string>{"31.12.99", "01.01. 0"}));
    EXPECT_EQ(run->program->clock.clockDayCount, 366) << "1 January 2000 on the scale of 1999";
  }
}

// A timed schedule is read in the year in force: a period of 1 January is in
// force after the year end of a run begun on 31 December.
TEST(ClockRun, ATimedPeriodOfTheNewYearIsInForceAfterTheYearEnd) {
  const std::string timed =
      "[schedule]\nscheduleSatName = GEO-EUROPE\nscheduleKind = time\nperiod = 1.0 1.05 J 0000 0112\n";
  auto run = MakeRunOnHostClock(kOrvela, Station(kOrvela, GeostationaryOverEurope(2018, 12, 31), 2, timed), 2018,
                                12, 31, 23, 59, 0);
  run->rig.keys->Type("e1\re" + kGeo + "\r");
  run->rig.keys->PressAt(90000, F10);  // 00:00:30
  std::vector<e2e::Snapshot> shots;
  e2e::RecordEverySecond(*run, shots);
  RunStart(*run);
  EXPECT_EQ(run->exitCode, 0);
  ASSERT_GT(shots.size(), 80u);
  const e2e::Snapshot& before = shots[40], after = shots[85];  // 23:59:40 and 00:00:25
  ASSERT_TRUE(Tracking(before) && Tracking(after));
  EXPECT_EQ(before.At(1, 3, 17), "Modella aikarajat");
  EXPECT_EQ(before.At(31, 3, 25), std::string(25, ' ')) << "31 December: no period in force";
  EXPECT_EQ(after.At(32, 1, 8), "01.01.19");
  EXPECT_EQ(after.At(31, 3, 19), "Jakso UTC 0000J0112");
}

}  // namespace
