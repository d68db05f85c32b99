// Two satellites tracked alternately, in whole runs on the headless platform
// with real element sets of the example station: the passes they are judged
// by are computed here with the programs' own orbit model in fine steps.
#include <gtest/gtest.h>

#include <cmath>

#include "StationFixture.h"
#include "orbit/ElementSet.h"
#include "orbit/OrbitState.h"
#include "orbit/TrackState.h"
#include "platform/devices/InterfaceUnit.h"

using namespace testing_support;
using e2e::Snapshot;
using platform::scan::F10;
using platform::scan::F5;

namespace {

// AO-7 is the first satellite chosen, SO-50 the second. On 21 January 2018
// from 11:00 UTC SO-50 rises first (about 11:37), and AO-7's pass begins
// while SO-50 is still up (about 11:45).
constexpr const char* kAo7 = "1";
constexpr const char* kSo50 = "5";
const double kStartDay = 21 + 11 / 24.0;

// Frequencies for AO-7 (SO-50 has its own in the station, tuned by pulses
// from 436.800 MHz), so that both have a tuning start frequency, and a
// schedule for AO-7. AO-7's start frequency is put 20 receiver steps below
// SO-50's so that the switch between them takes 20 pulses.
const char* kExtraIni =
    "[frequency]\nrigSatName = AO-7\nuplinkMHz = 432.125\ndownlinkMHz = 436.785\ntuneStartMHz = 436.790\n"
    "[schedule]\nscheduleSatName = AO-7\nscheduleKind = phase\nrange = B 0 127\nrange = A 128 255\n";

std::string WithExtras(std::string ini) { return ini + kExtraIni; }

struct Pass { double aos = 0, maxElevation = -99; };

// The satellite's next pass after `from` (day number of 2018) over the
// station's first site, in five-second steps.
Pass NextPass(const Variant& v, const std::string& dir, const std::string& name, double from) {
  auto run = MakeRun(v, dir);
  Program& p = *run->program;
  LoadElementSet(p, name);
  p.station = StationFromDegrees(60.1867, 24.8283, 30);
  p.clock.scaleSet = true;
  p.clock.scaleYear = 18;
  p.clock.now = from;
  SetupPropagation(p);
  Pass pass;
  for (double t = from; t < from + 1; t += 5.0 / 86400) {
    p.clock.now = t;
    Propagate(p);
    LookAngles(p);
    const double e = p.track.elevation;
    if (pass.aos == 0 && e > -0.3) pass.aos = t;
    if (pass.aos > 0) {
      if (e < -0.3) break;
      pass.maxElevation = std::max(pass.maxElevation, e);
    }
  }
  return pass;
}

// Seconds of the day on the panel clock " hh.mm.ss ".
int Seconds(const std::string& clock) {
  return std::stoi(clock.substr(1, 2)) * 3600 + std::stoi(clock.substr(4, 2)) * 60 + std::stoi(clock.substr(7, 2));
}
double DaySeconds(double day) { return (day - std::floor(day)) * 86400; }

// Where each program shows the alternation's texts.
struct Places {
  int nameCol, nameRow;   // the tracked satellite's name
  int pairCol, pairRow;   // the waiting satellite's line pair
  int clockCol, clockRow;
  std::string one, utc;
};
Places PlacesOf(const Variant& v) {
  if (v.IsOrvela()) return {5, 23, 6, 21, 36, 23, "1. ", "UTC "};
  return {5, 13, 5, 11, 36, 12, " 1. ", " UTC "};
}

// A run from 11:00 UTC alternating the two satellites of these numbers, with
// a screen a second in `shots`; `watch` also sees every screen presented.
std::unique_ptr<Run> Alternate(const Variant& v, const std::string& dir, const std::string& first,
                               const std::string& second, int64_t f10AtMs, std::vector<Snapshot>& shots,
                               const std::function<void(Run&, const platform::Display&)>& watch = {}) {
  auto run = MakeRunAt(v, dir, 2018, 1, 21, 11, 0, 0, 500);
  run->rig.keys->Type("e1\rk" + first + "\r" + second + "\r");
  run->rig.keys->PressAt(f10AtMs, F10);
  e2e::RecordEverySecond(*run, shots);
  if (watch) {
    auto everySecond = run->rig.keys->observer;
    Run* r = run.get();
    run->rig.keys->observer = [everySecond, watch, r](const platform::Display& d, int64_t atMs) {
      everySecond(d, atMs);
      watch(*r, d);
    };
  }
  RunStart(*run);
  return run;
}

TEST(AlternationRun, SecondRisingFirstIsTrackedUntilTheFirstsPassBegins) {
  for (const Variant* v : {&kOrvela, &kMirvalo}) {
    SCOPED_TRACE(v->name);
    const std::string dir = e2e::BuildStation(*v, "", WithExtras);
    const Pass ao7 = NextPass(*v, dir, "AO-7", kStartDay), so50 = NextPass(*v, dir, "SO-50", kStartDay);
    ASSERT_LT(so50.aos, ao7.aos);
    ASSERT_GT(ao7.aos, so50.aos + 0.002) << "AO-7 rises while SO-50 is up";
    const Places at = PlacesOf(*v);
    std::vector<Snapshot> shots;
    // The receiver's pulse counts: the Down pulses of SO-50's pass when the
    // first Up pulse came, and both counts on the first screen of AO-7.
    int downBeforeUp = -1;
    struct Counts { int down = -1, up = -1; } firstOfAo7;
    auto watch = [&](testing_support::Run& r, const platform::Display& d) {
      const platform::SimulatedInterfaceUnit& unit = *r.rig.unit;
      if (downBeforeUp < 0 && unit.UpPulses() > 0) downBeforeUp = unit.DownPulses() - (unit.UpPulses() - 1);
      const std::string name = text::ToUtf8(d.RowText(at.nameRow).substr(at.nameCol - 1, 6));
      if (firstOfAo7.down < 0 && name == " AO-7 " && d.RowText(1).substr(0, 4) == "Kork")
        firstOfAo7 = {unit.DownPulses(), unit.UpPulses()};
    };
    auto run = Alternate(*v, dir, kAo7, kSo50, 55 * 60 * 1000, shots, watch);
    ASSERT_EQ(run->exitCode, 0);
    const TrackingState& t = run->program->tracking;

    // Both searched: the second is tracked first, and the line pair shows the
    // first with its pass start and highest elevation.
    const Snapshot* tracking = nullptr;
    for (const Snapshot& s : shots)
      if (s.At(1, 1, 4) == "Kork" && s.At(at.nameCol, at.nameRow, 7) == " SO-50 ") {
        tracking = &s;
        break;
      }
    ASSERT_NE(tracking, nullptr);
    EXPECT_EQ(tracking->At(at.pairCol, at.pairRow, static_cast<int>(at.one.size()) + 14), at.one + "AO-7          ");
    const std::string pair = tracking->At(at.pairCol, at.pairRow + 1, 18);
    ASSERT_EQ(pair.substr(0, at.utc.size()), at.utc) << pair;
    const std::string hhmm = pair.substr(at.utc.size(), 4), maks = pair.substr(at.utc.size() + 4, 6);
    EXPECT_EQ(maks, " Maks ");
    EXPECT_NEAR(std::stoi(hhmm.substr(0, 2)) * 60 + std::stoi(hhmm.substr(2)), DaySeconds(ao7.aos) / 60, 1.0) << hhmm;
    EXPECT_NEAR(std::stoi(pair.substr(at.utc.size() + 10, 2)), ao7.maxElevation, 1.0) << pair;

    // The switch: at AO-7's pass start, while SO-50 is still up.
    const Snapshot* lastSo50 = nullptr;
    const Snapshot* firstAo7 = nullptr;
    for (const Snapshot& s : shots) {
      if (s.At(1, 1, 4) != "Kork") continue;
      const std::string name = s.At(at.nameCol, at.nameRow, 6);
      if (name == " SO-50" && !firstAo7) lastSo50 = &s;
      if (name == " AO-7 " && !firstAo7 && lastSo50) firstAo7 = &s;
    }
    ASSERT_TRUE(lastSo50 && firstAo7);
    EXPECT_GE(std::stoi(lastSo50->At(8, 1, 3)), 0) << "SO-50 was up when the switch came";
    // The receiver went over with the switch: SO-50's Down pulses given back
    // as Up pulses, then 20 switch pulses down to AO-7's start frequency.
    ASSERT_GT(downBeforeUp, 0) << "SO-50's pass was tuned by Down pulses";
    EXPECT_EQ(firstOfAo7.up, downBeforeUp) << "all given back";
    EXPECT_EQ(firstOfAo7.down - downBeforeUp, 20) << "then the switch pulses";
    // The switch time from the first AO-7 screen with the clock (MIRVALO's
    // clock stands in the map image, which the switch puts back).
    const Snapshot* clocked = firstAo7;
    while (clocked != &shots.back() && clocked->At(at.clockCol + 1, at.clockRow, 1) == " ") ++clocked;
    const int switchedAt = Seconds(clocked->At(at.clockCol, at.clockRow, 10));
    EXPECT_GE(switchedAt, DaySeconds(ao7.aos) - 1);
    EXPECT_LE(switchedAt, DaySeconds(ao7.aos) + 26 + 8) << "the first search step above the horizon, and the preparation";
    const std::string two = v->IsOrvela() ? "2. " : " 2. ";
    EXPECT_EQ(firstAo7->At(at.pairCol, at.pairRow, static_cast<int>(two.size()) + 14), two + "SO-50         ")
        << "the line pair now shows SO-50";

    // AO-7 is tracked with its transponder mode; its pass was entered.
    const Snapshot* up = nullptr;
    for (const Snapshot& s : shots)
      if (s.atMs > firstAo7->atMs + 30000) {
        up = &s;
        break;
      }
    ASSERT_NE(up, nullptr);
    EXPECT_EQ(up->At(1, 3, 17), "Modealue    0-255");
    EXPECT_EQ(up->At(31, 3, 5), "Mode ");
    const int phase = std::stoi(up->At(48, 1, 3));
    EXPECT_EQ(up->At(36, 3, 10), phase <= 127 ? "B    0-127" : "A  128-255") << "phase " << phase;
    EXPECT_EQ(t.currentSatName, "AO-7");
    EXPECT_EQ(t.aosSecond, 0) << "SO-50's pass was entered";
    EXPECT_TRUE(t.passEntered);
  }
}

// AO-7 on 2 m (145.980 MHz) and SO-50 on 70 cm (436.800 MHz): 581,640
// receiver steps apart, a distance no pulse train bridges. The two alternate
// without switch pulses, with the notice of an alternation without frequency
// control, and the receiver gets SO-50's own pulses back at the switch.
TEST(AlternationRun, ACrossBandPairAlternatesWithoutSwitchPulses) {
  auto crossBand = [](std::string ini) {
    return ini + "[frequency]\nrigSatName = AO-7\nuplinkMHz = 432.125\ndownlinkMHz = 145.975\n"
                 "tuneStartMHz = 145.980\n";
  };
  for (const Variant* v : {&kOrvela, &kMirvalo}) {
    SCOPED_TRACE(v->name);
    const std::string dir = e2e::BuildStation(*v, "", crossBand);
    const Pass ao7 = NextPass(*v, dir, "AO-7", kStartDay);
    const Places at = PlacesOf(*v);
    std::vector<Snapshot> shots;
    struct Counts { int down = -1, up = -1; } firstOfAo7;  // on the first screen of AO-7 after SO-50
    bool so50 = false, notice = false;
    auto watch = [&](testing_support::Run& r, const platform::Display& d) {
      notice = notice || text::ToUtf8(d.RowText(1)).rfind("Ei itsetoimivaa taajuusohjausta vuorottelussa", 0) == 0;
      const std::string name = text::ToUtf8(d.RowText(at.nameRow).substr(at.nameCol - 1, 6));
      if (d.RowText(1).substr(0, 4) != "Kork") return;
      if (name == " SO-50") so50 = true;
      if (so50 && firstOfAo7.down < 0 && name == " AO-7 ") firstOfAo7 = {r.rig.unit->DownPulses(), r.rig.unit->UpPulses()};
    };
    auto run = Alternate(*v, dir, kAo7, kSo50, 50 * 60 * 1000, shots, watch);
    ASSERT_EQ(run->exitCode, 0);
    const TrackingState& t = run->program->tracking;
    EXPECT_TRUE(notice) << "the notice of an alternation without frequency control";
    EXPECT_TRUE(t.alternationWanted);
    EXPECT_FALSE(t.alternationActive);
    EXPECT_EQ(t.currentSatName, "AO-7") << "the switch came";
    // SO-50's pass was tuned and given back; no switch pulse followed.
    ASSERT_GT(firstOfAo7.down, 0);
    EXPECT_EQ(firstOfAo7.up, firstOfAo7.down);
    // The switch came at AO-7's pass start, not an hour of pulses later.
    const Snapshot* clocked = nullptr;
    bool onSo50 = false;
    for (const Snapshot& s : shots) {
      if (s.At(1, 1, 4) != "Kork") continue;
      if (s.At(at.nameCol, at.nameRow, 6) == " SO-50") onSo50 = true;
      if (onSo50 && s.At(at.nameCol, at.nameRow, 6) == " AO-7 " && s.At(at.clockCol + 1, at.clockRow, 1) != " ") {
        clocked = &s;
        break;
      }
    }
    ASSERT_NE(clocked, nullptr);
    EXPECT_LE(Seconds(clocked->At(at.clockCol, at.clockRow, 10)), DaySeconds(ao7.aos) + 26 + 8);
  }
}

// Two satellites with the same elements have the same pass: the second's
// instant is moved a minute later, and the first takes the pass.
TEST(AlternationRun, EqualInstantsGiveThePassToTheFirst) {
  std::string tle = e2e::ReadText(std::string(STATION_SOURCE_DIR) + "/examples/station/amateur.tle");
  const size_t at = tle.find("SO-50\n");
  ASSERT_NE(at, std::string::npos);
  const std::string copy = "SO-50B" + tle.substr(at + 5, tle.find('\n', tle.find('\n', at + 6) + 1) - at - 4);
  const std::string dir = e2e::BuildStation(kOrvela, copy);
  std::vector<Snapshot> shots;
  auto run = MakeRunAt(kOrvela, dir, 2018, 1, 21, 11, 0, 0, 500);
  run->rig.keys->Type("e1\rk5\r11\r");
  run->rig.keys->PressAt(20 * 60 * 1000, F10);
  RunStart(*run);
  ASSERT_EQ(run->exitCode, 0);
  const TrackingState& t = run->program->tracking;
  EXPECT_EQ(t.secondSatName, "SO-50B");
  EXPECT_EQ(t.currentSatName, "SO-50B") << "the second is tracked while both wait for their pass";
  EXPECT_GT(t.aosFirst, kStartDay);
  EXPECT_DOUBLE_EQ(t.aosSecond, t.aosFirst + 0.0007);

  auto run2 = MakeRunAt(kOrvela, dir, 2018, 1, 21, 11, 0, 0, 500);
  run2->rig.keys->Type("e1\rk5\r11\r");
  run2->rig.keys->PressAt(42 * 60 * 1000, F10);
  RunStart(*run2);
  EXPECT_EQ(run2->program->tracking.currentSatName, "SO-50") << "the pass began: the first has it";
}

// A first satellite that never rises for the station (its search gives up)
// leaves the second tracked, without a countdown or a pass time of its own.
TEST(AlternationRun, ASatelliteWithoutAPassLeavesTheOtherTracked) {
  const std::string dir = e2e::BuildStation(kOrvela, e2e::GeostationaryTle());
  std::vector<Snapshot> shots;
  auto run = Alternate(kOrvela, dir, "11", kSo50, 10 * 60 * 1000, shots);
  ASSERT_EQ(run->exitCode, 0);
  const TrackingState& t = run->program->tracking;
  EXPECT_EQ(t.currentSatName, "SO-50");
  EXPECT_TRUE(t.firstNoPass);
  EXPECT_FALSE(t.secondNoPass);
  EXPECT_FALSE(t.passEntered) << "both instants known: no more switches until a pass is entered";
  const Snapshot& last = shots.back();
  EXPECT_EQ(last.At(5, 23, 7), " SO-50 ");
  EXPECT_EQ(last.At(6, 18, 18), "1.                ") << "no countdown for the satellite that gave up";
  EXPECT_EQ(last.At(14, 19, 6), " hh.mm") << "SO-50 counts down to its pass";
  EXPECT_EQ(last.At(6, 21, 17), "1. GEO-PACIFIC   ");
  EXPECT_EQ(last.At(6, 22, 17), std::string(17, ' ')) << "and no pass time";
}

TEST(AlternationRun, F5EndsTheAlternation) {
  const std::string dir = e2e::BuildStation(kOrvela, "", WithExtras);
  auto run = MakeRunAt(kOrvela, dir, 2018, 1, 21, 11, 0, 0, 500);
  run->rig.keys->Type(std::string("e1\rk") + kAo7 + "\r" + kSo50 + "\r");
  run->rig.keys->PressAt(60000, F5);
  run->rig.keys->TypeAt(65000, "6\r");  // ISS alone
  run->rig.keys->PressAt(40 * 60 * 1000, F10);
  // The screen as the notice is shown, and the last map screen.
  std::unique_ptr<Snapshot> notice, last;
  bool lineBeforeF5 = false;
  run->rig.keys->observer = [&](const platform::Display& d, int64_t atMs) {
    Snapshot s = e2e::Capture(d, atMs);
    if (atMs < 60000 && s.At(6, 21, 7) == "1. AO-7") lineBeforeF5 = true;
    if (!notice && s.At(1, 1, 28) == "Ei satelliittien vuorottelua") notice = std::make_unique<Snapshot>(s);
    if (d.InGraphics()) last = std::make_unique<Snapshot>(s);
  };
  RunStart(*run);
  ASSERT_EQ(run->exitCode, 0);
  EXPECT_TRUE(lineBeforeF5) << "the line pair showed the waiting satellite";
  ASSERT_NE(notice, nullptr);
  EXPECT_GE(notice->atMs, 60000);
  for (int row : {19, 21, 22}) EXPECT_EQ(notice->At(6, row, 17), std::string(17, ' ')) << "row " << row << " blanked";
  const TrackingState& t = run->program->tracking;
  EXPECT_FALSE(t.alternationWanted);
  EXPECT_FALSE(t.alternationActive);
  EXPECT_EQ(t.currentSatName, "ISS") << "no switch came after the cancel, though SO-50 and AO-7 rose";
  EXPECT_TRUE(t.secondSatName.empty());
  ASSERT_NE(last, nullptr);
  EXPECT_EQ(last->At(5, 23, 5), " ISS ");
  EXPECT_EQ(last->At(6, 19, 17), std::string(17, ' ')) << "no second next-pass line";
  EXPECT_EQ(last->At(6, 21, 17), std::string(17, ' ')) << "no line pair";
}

}  // namespace
