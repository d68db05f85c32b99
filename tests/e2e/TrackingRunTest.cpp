// Whole runs of both programs on the headless platform: from the start
// through the satellite choice to tracking, with the virtual clock set to
// instants near the example element sets' epochs (January 2018).
#include <gtest/gtest.h>

#include <cctype>
#include <cmath>

#include "StationFixture.h"
#include "platform/pc/ProgramExit.h"

using namespace testing_support;
using e2e::Snapshot;
using platform::scan::F10;
using platform::scan::F5;

namespace {

// aos is a day of January 2018 with the time as its fraction, the same scale as aosFirst in the
// tracking state, so a difference times 86400 is in seconds. The tests pick rows by position,
// entry 0 with the ISS and entry 1 with SO-50, so the order of the included rows matters.
struct PassReference { const char* name; double aos; double maxElevation; };
const PassReference kPasses[] = {
#include "data/PassReference.inc"
};

// The satellite numbers of the example's catalogue.
constexpr const char* kSo50 = "5";
constexpr const char* kIss = "6";

// All input is queued before RunStart, which runs the program to its exit; f10AtMs is on the
// virtual clock and decides how much of the day is covered. A null shots records nothing. The
// observer keeps a reference to the vector, so shots must outlive the run. The returned run still
// holds the final state and screen.
std::unique_ptr<Run> Track(const Variant& v, const std::string& dir, int day, int hour, int minute,
                           const std::string& keys, int64_t f10AtMs, std::vector<Snapshot>* shots, int paceMs = 500) {
  auto run = MakeRunAt(v, dir, 2018, 1, day, hour, minute, 0, paceMs);
  run->rig.keys->Type(keys);
  run->rig.keys->PressAt(f10AtMs, F10);
  if (shots) e2e::RecordEverySecond(*run, *shots);
  RunStart(*run);
  return run;
}

// The instant tracking began: the first screen with the live panel and the
// clock (the start tuning waits a second before the first clock is shown).
int64_t TrackingStart(const std::vector<Snapshot>& shots) {
  // Index 37 counts from zero, so it is column 38, the second hour digit of the field that starts
  // at column 36. ORVELA has its clock on row 23 and MIRVALO on row 12, so one test serves both.
  auto clockShown = [](const Snapshot& s) { return std::isdigit(s.Row(23)[37]) || std::isdigit(s.Row(12)[37]); };
  for (const Snapshot& s : shots)
    if (s.At(1, 1, 4) == "Kork" && clockShown(s)) return s.atMs;
  // At turns this into a null pointer, so a run that never reached tracking fails the callers'
  // assertions.
  return -1;
}

// The first screen at or after ms of tracking.
const Snapshot* At(const std::vector<Snapshot>& shots, int64_t ms) {
  // ms counts from the start of tracking. A test that knows an instant of the virtual clock passes
  // it less the start: 45000 - t0 finds the first screen at or after 45 s of the run.
  int64_t start = TrackingStart(shots);
  if (start < 0) return nullptr;
  for (const Snapshot& s : shots)
    if (s.atMs >= start + ms) return &s;
  return nullptr;
}

// The offsets are fixed: " 11.37.05 " gives 11 * 3600 + 37 * 60 + 5 = 41825. A blank field makes
// stoi throw, and the count starts again at midnight, so differences hold only within one day.
int Seconds(const std::string& clock) {  // " hh.mm.ss "
  return std::stoi(clock.substr(1, 2)) * 3600 + std::stoi(clock.substr(4, 2)) * 60 + std::stoi(clock.substr(7, 2));
}

TEST(TrackingRun, OrvelaFollowsAPassFromSearchToSetting) {
  std::vector<Snapshot> shots;
  // Fifty-five minutes from 11:00 take in the whole pass that starts at about 11:38, and leave
  // time for the search that follows it.
  auto run = Track(kOrvela, e2e::BuildStation(kOrvela), 21, 11, 0, std::string("e1\re") + kSo50 + "\r",
                   55 * 60 * 1000, &shots);
  ASSERT_TRUE(run->exited);
  EXPECT_EQ(run->exitCode, 0);
  const TrackingState& t = run->program->tracking;

  // The search ran before the first panel: the real instant and date are back.
  const Snapshot* first = At(shots, 0);
  ASSERT_NE(first, nullptr);
  EXPECT_EQ(first->At(32, 1, 8), "21.01.18");
  EXPECT_EQ(first->At(26, 1, 4), "1100");
  EXPECT_NEAR(Seconds(first->At(36, 23, 10)), 11 * 3600 + TrackingStart(shots) / 1000, 3);
  EXPECT_EQ(first->At(1, 1, 4), "Kork");
  EXPECT_EQ(first->At(5, 23, 7), " SO-50 ");
  EXPECT_EQ(first->At(4, 3, 3), "El=") << first->Row(3);
  EXPECT_EQ(first->At(9, 3, 15), " 21.01. UTC 113") << "the pass starts at 11:37-11:38";
  EXPECT_EQ(first->At(27, 3, 20), "El maks= 41 21.01. U") << first->Row(3);
  EXPECT_EQ(first->At(6, 18, 3), "1. ");
  EXPECT_EQ(first->At(14, 18, 6), " hh.mm");

  // The clock runs with the virtual clock.
  const Snapshot* later = At(shots, 61000);
  ASSERT_NE(later, nullptr);
  // The clock shows whole seconds and a snapshot is the first screen after its second, so 59, 60
  // and 61 are all accepted.
  EXPECT_NEAR(Seconds(later->At(36, 23, 10)) - Seconds(first->At(36, 23, 10)), 60, 1.5);

  const PassReference& so50 = kPasses[1];

  // When the satellite rises, row 3 switches to the sub-point headers and the
  // live panel follows it up to its highest elevation.
  int64_t riseMs = static_cast<int64_t>((so50.aos - (21 + 11 / 24.0)) * 86400000) - TrackingStart(shots);
  // riseMs is relative to the start of tracking, as At expects: a rise at 11:38 is 2280000 ms into
  // the run, less the start. A minute before and two minutes after keep both samples clear of the
  // switch itself.
  const Snapshot* before = At(shots, riseMs - 60000);
  const Snapshot* after = At(shots, riseMs + 120000);
  ASSERT_TRUE(before && after);
  EXPECT_EQ(before->At(1, 3, 6), "   El=");
  EXPECT_EQ(after->At(53, 3, 10), "Satell lev");
  EXPECT_EQ(after->At(68, 3, 3), "pit");
  EXPECT_EQ(after->At(6, 18, 18), "1.                ") << "no countdown while the satellite is up";
  // Lower than any elevation can be, so the first panel read replaces it.
  int highest = -99;
  for (const Snapshot& s : shots)
    if (s.At(1, 1, 4) == "Kork") highest = std::max(highest, std::stoi(s.At(8, 1, 3)));
  EXPECT_NEAR(highest, so50.maxElevation, 1.0);
  // After the pass the satellite has set and the next one is searched.
  EXPECT_LT(run->program->track.elevationRounded, 0);
  // 0.03 day is about 43 minutes, more than the pass lasts, so aosFirst must by now belong to a
  // later pass.
  EXPECT_GT(t.aosFirst, so50.aos + 0.03);
  // The simulated unit answered the start-up check: the end screen sends the operator to the mast.
  EXPECT_TRUE(ShowsAt(*run, 6, 12, "K Ä Y S   V I L K A I S E M A S S A   O V A T K O   A N T E N N I T"));
  EXPECT_TRUE(ShowsAt(*run, 21, 14, "V I E L Ä   M A S T O S S A  -   H E I"));
  EXPECT_FALSE(run->Screen().InGraphics());
}

// SO-50 with timed operation periods: when it rises, row 3 is headed for a
// timed schedule, and the period shown is the one the clock's reading falls
// in, 11:30-11:45 UTC, until the clock leaves it.
TEST(TrackingRun, ATimedScheduleShowsItsHeadingAndThePeriodOfTheClock) {
  // The periods are days of the month with fractions: 21.4791667 is 11:30 and 21.4895833 is 11:45.
  // The second one, 21.6 to 21.7, runs from 14:24 to 16:48, after the end of the run, so no period
  // is in force once 11:45 has passed.
  auto timed = [](std::string ini) {
    return ini + "[schedule]\nscheduleSatName = SO-50\nscheduleKind = time\n"
                 "period = 21.4791667 21.4895833 J 1130 1145\nperiod = 21.6 21.7 K\n";
  };
  std::vector<Snapshot> shots;
  auto run = Track(kOrvela, e2e::BuildStation(kOrvela, "", timed), 21, 11, 30, std::string("e1\re") + kSo50 + "\r",
                   20 * 60 * 1000, &shots);
  ASSERT_EQ(run->exitCode, 0);
  const Snapshot* inPeriod = nullptr;
  const Snapshot* afterIt = nullptr;
  for (const Snapshot& s : shots) {
    // The digit check must come before stoi, which throws on a field without a number. Only
    // screens with the satellite at least one degree up are considered.
    if (s.At(1, 1, 4) != "Kork" || s.At(8, 1, 3).find_first_of("0123456789") == std::string::npos ||
        std::stoi(s.At(8, 1, 3)) < 1)
      continue;
    const int clock = Seconds(s.At(36, 23, 10));
    // The limits stay a minute away from 11:45 on each side, so the screen on which the period
    // changes is never the one examined.
    if (!inPeriod && clock < (11 * 60 + 44) * 60) inPeriod = &s;
    if (!afterIt && clock > (11 * 60 + 46) * 60) afterIt = &s;
  }
  ASSERT_TRUE(inPeriod && afterIt) << "SO-50 was up before 11:44 and after 11:46";
  EXPECT_EQ(inPeriod->At(1, 3, 17), "Modella aikarajat");
  EXPECT_EQ(inPeriod->At(31, 3, 19), "Jakso UTC 1130J1145");
  EXPECT_EQ(afterIt->At(1, 3, 17), "Modella aikarajat");
  // The blanks are longer than the 19 characters of the period text, so a leftover tail would
  // show.
  EXPECT_EQ(afterIt->At(31, 3, 25), std::string(25, ' ')) << "no period in force";
}

TEST(TrackingRun, MirvaloShowsTheSameValuesInItsPlaces) {
  std::vector<Snapshot> shots;
  auto run = Track(kMirvalo, e2e::BuildStation(kMirvalo), 21, 11, 0, std::string("e1\re") + kSo50 + "\r",
                   15 * 1000, &shots);
  EXPECT_EQ(run->exitCode, 0);
  const Snapshot* first = At(shots, 0);
  ASSERT_NE(first, nullptr);
  EXPECT_EQ(first->At(32, 1, 8), "21.01.18");
  EXPECT_NEAR(Seconds(first->At(36, 12, 10)), 11 * 3600 + TrackingStart(shots) / 1000, 3);
  EXPECT_EQ(first->At(5, 9, 4), " 1. ");
  EXPECT_EQ(first->At(54, 13, 16), "MIRVALO 04.05.92");
  EXPECT_EQ(first->At(9, 3, 15), " 21.01. UTC 113");
  EXPECT_NEAR(run->program->tracking.maxElFirst, kPasses[1].maxElevation, 0.6);
}

TEST(TrackingRun, NextPassesAgreeWithSgp4) {
  struct Case { const char* number; int hour; const PassReference& ref; } cases[] = {
      {kSo50, 11, kPasses[1]},
      {kIss, 18, kPasses[0]},
  };
  for (const auto& c : cases) {
    for (const Variant* v : {&kOrvela, &kMirvalo}) {
      auto run = Track(*v, e2e::BuildStation(*v), 21, c.hour, 0, std::string("e1\re") + c.number + "\r", 15000, nullptr);
      EXPECT_EQ(run->exitCode, 0);
      const TrackingState& t = run->program->tracking;
      // The accepted range is -5 to +31 s: the search can be up to 26 s late, and the model may
      // differ by 5 s either way.
      EXPECT_NEAR((t.aosFirst - c.ref.aos) * 86400, 13, 18) << "the first search step above -0.3 deg: up to 26 s late, model within 5 s";
      EXPECT_NEAR(t.maxElFirst, c.ref.maxElevation, 0.6) << c.ref.name << " " << v->name;
      std::printf("%s %s: pass start %+.0f s, highest elevation %+.2f deg against SGP4\n", v->name, c.ref.name,
                  (t.aosFirst - c.ref.aos) * 86400, t.maxElFirst - c.ref.maxElevation);
    }
  }
}

TEST(TrackingRun, MidnightRollsTheDate) {
  std::vector<Snapshot> shots;
  auto run = Track(kOrvela, e2e::BuildStation(kOrvela), 31, 23, 59, std::string("e1\re") + kIss + "\r", 90 * 1000,
                   &shots);
  EXPECT_EQ(run->exitCode, 0);
  const int64_t t0 = TrackingStart(shots);
  const Snapshot* start = At(shots, 0);
  const Snapshot* late = At(shots, 45000 - t0);   // 23:59:45: already shown as the next day
  const Snapshot* after = At(shots, 80000 - t0);  // 00:00:20
  ASSERT_TRUE(start && late && after);
  EXPECT_EQ(start->At(32, 1, 8), "31.01.18");
  EXPECT_EQ(start->At(26, 1, 4), "2359");
  EXPECT_EQ(late->At(32, 1, 8), "01.02.18");
  // The start time is shown as the number hour * 100 + minute, so 23:59 is 2359 and midnight is a
  // single 0 padded with blanks.
  EXPECT_EQ(late->At(26, 1, 4), "   0");
  EXPECT_EQ(after->At(32, 1, 8), "01.02.18");
  EXPECT_EQ(after->At(37, 23, 5), "00.00");
  // The count does not go back to 1 at the month end: 31 January is followed by 32.
  EXPECT_DOUBLE_EQ(run->program->clock.clockDayCount, 32.0) << "the day number went on to 1 February";
}

TEST(TrackingRun, NewSatelliteWithF5AndOrdinaryKeysIgnored) {
  std::vector<Snapshot> shots;
  auto run = MakeRunAt(kOrvela, e2e::BuildStation(kOrvela), 2018, 1, 21, 11, 0, 0, 500);
  run->rig.keys->Type(std::string("e1\re") + kSo50 + "\r");
  run->rig.keys->TypeAt(15000, "x7 ");  // ordinary keys change nothing
  run->rig.keys->PressAt(30000, F5);
  run->rig.keys->TypeAt(31000, "0\r");  // 0 pages the list on the map screen
  run->rig.keys->TypeAt(33000, std::string(kIss) + "\r");
  run->rig.keys->PressAt(60000, F10);
  e2e::RecordEverySecond(*run, shots);
  RunStart(*run);
  EXPECT_EQ(run->exitCode, 0);
  const int64_t t0 = TrackingStart(shots);
  // Tracking must be under way before the 14 s sample; otherwise s8 would be a screen from before
  // it, and comparing it with the one at 20 s would say nothing about the keys typed at 15 s.
  ASSERT_LT(t0, 14000);
  const Snapshot* s8 = At(shots, 14000 - t0);
  const Snapshot* s15 = At(shots, 20000 - t0);
  const Snapshot* s35 = At(shots, 50000 - t0);
  // Taken between F5 at 30 s and the 0 typed at 31 s; the next sample falls between that 0 and the
  // choice at 33 s.
  const Snapshot* firstPage = At(shots, 30500 - t0);
  const Snapshot* secondPage = At(shots, 32000 - t0);
  ASSERT_TRUE(s8 && s15 && s35 && firstPage && secondPage);
  EXPECT_EQ(firstPage->At(1, 1, 19), "          AO-7 *  1");
  EXPECT_EQ(firstPage->At(1, 2, 19), "         SO-50 *  5");
  EXPECT_EQ(firstPage->At(1, 3, 47), " Valitaan satelliitti * no (tai kierratys 0) ? ");
  EXPECT_EQ(secondPage->At(1, 1, 38), "         AO-85 *  9         AO-91 * 10");
  EXPECT_EQ(s8->At(5, 23, 7), " SO-50 ");
  EXPECT_EQ(s8->Row(3), s15->Row(3)) << "the keys did not pause or change the loop";
  // An unchanged row 3 alone would also fit a stopped loop; the advancing clock rules that out.
  EXPECT_GT(Seconds(s15->At(36, 23, 10)), Seconds(s8->At(36, 23, 10)));
  EXPECT_EQ(s35->At(5, 23, 5), " ISS ");
  EXPECT_EQ(run->program->tracking.currentSatName, "ISS");
  // This search begins at about 11:00, seven hours earlier than the ISS case of
  // NextPassesAgreeWithSgp4, and must still end at the same pass.
  EXPECT_NEAR((run->program->tracking.aosFirst - kPasses[0].aos) * 86400, 20, 50) << "ISS searched afresh";
  EXPECT_EQ(s35->At(32, 1, 8), "21.01.18");
}

TEST(TrackingRun, StartBeforeTheEpochEndsTheRun) {
  auto run = Track(kOrvela, e2e::BuildStation(kOrvela), 10, 12, 0, std::string("e1\re") + kSo50 + "\r", 5000, nullptr);
  EXPECT_EQ(run->exitCode, 1);
  EXPECT_TRUE(ShowsAt(*run, 10, 12, "Aloitusaika on aikaisempi kuin ratatietojen Epoch time !"));
  EXPECT_TRUE(ShowsAt(*run, 1, 14, "         Virhe joko mikron ajassa (DD.MM.YY ?) tai ratatiedoissa"));
  EXPECT_FALSE(run->Screen().InGraphics());
}

TEST(TrackingRun, TestModeStepsAddToEveryClockReading) {
  // The answers cover an ordinary step, a negative one whose sign is dropped, one above the limit
  // that is cut to 59, and a fraction that becomes 0 and so adds nothing.
  struct Case { const char* answer; int step; } cases[] = {{"30", 30}, {"-20", 20}, {"75", 59}, {"0.4", 0}};
  for (const auto& c : cases) {
    auto run = Track(kOrvela, e2e::BuildStation(kOrvela), 21, 11, 0,
                     std::string("k") + c.answer + "\r1\re" + kSo50 + "\r", 60000, nullptr, 500);
    EXPECT_EQ(run->exitCode, 0) << c.answer;
    const ClockState& k = run->program->clock;
    EXPECT_EQ(k.timeStep, c.step) << c.answer;
    const int offset = k.offsetHours * 3600 + k.offsetMinutes * 60 + k.offsetSeconds;
    // A step of 0 needs its own branch, since the remainder below would divide by zero. With a
    // step of 30, four readings make 120 s, held as 0 h 2 min 0 s.
    if (c.step == 0) {
      EXPECT_EQ(offset, 0) << c.answer;
    } else {
      EXPECT_GT(offset, 0) << c.answer;
      EXPECT_EQ(offset % c.step, 0) << "one step a reading";
    }
    // The instant is the PC clock plus the offset.
    const double elapsed = run->rig.clock->MonotonicMs() / 1000.0;
    const double startDay = 21 + 11 / 24.0;
    EXPECT_NEAR((k.now - startDay) * 86400, elapsed + offset - (c.step == 75 ? 3 : 0), 3.5) << c.answer;
  }
}

TEST(TrackingRun, AGeostationarySatelliteBelowTheHorizonLeavesTheProgramResponsive) {
  std::string dir = e2e::BuildStation(kOrvela, e2e::GeostationaryTle());
  std::vector<Snapshot> shots;
  // The extra set follows the ten satellites of the example, so its number is 11.
  auto run = Track(kOrvela, dir, 21, 11, 0, "e1\re11\r", 15000, &shots);
  EXPECT_EQ(run->exitCode, 0);
  const Snapshot* s = At(shots, 0);
  ASSERT_NE(s, nullptr);
  EXPECT_EQ(s->At(1, 3, 52), "Seuraavaa ylitystä ei löytynyt 14 vuorokauden ajalta");
  EXPECT_EQ(s->At(32, 1, 8), "21.01.18") << "the real instant is back";
  EXPECT_EQ(s->At(6, 18, 18), "1.                ") << "no next-pass line";
  // The search moves through fourteen days, yet the clock must end only the 15 s of the run after
  // 11:00.
  EXPECT_NEAR((run->program->clock.now - (21 + 11 / 24.0)) * 86400, 15, 3);

  // F10 pressed while a search runs ends the run at once.
  auto run2 = MakeRunAt(kOrvela, dir, 2018, 1, 21, 11, 0, 0, 500);
  run2->rig.keys->Type("e1\re11\r");
  run2->rig.keys->Press(F10);
  RunStart(*run2);
  EXPECT_EQ(run2->exitCode, 0);
}

}  // namespace
