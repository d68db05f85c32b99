// The antennas in whole runs of both programs: the start-up check of the
// rotator controllers with its retry, a run without control, and a whole pass
// in test mode whose port log is compared with the panel.
#include <gtest/gtest.h>

#include <cmath>
#include <fstream>
#include <sstream>

#include "StationFixture.h"
#include "control/Start.h"

using namespace testing_support;
using e2e::RecordAll;
using e2e::Seen;
using e2e::Snapshot;
using platform::AxisMode;
using platform::scan::F10;

namespace {

struct PortAccess {
  int64_t ms;
  bool out;
  unsigned address, value;
};
std::vector<PortAccess> ReadPortLog(const std::string& path) {
  std::vector<PortAccess> log;
  std::ifstream in(path);
  std::string line;
  while (std::getline(in, line)) {
    std::istringstream l(line);
    PortAccess a{};
    std::string dir;
    l >> a.ms >> dir >> std::hex >> a.address >> a.value;
    a.out = dir == "out";
    log.push_back(a);
  }
  return log;
}

// A latched target: the data value at the moment of a rising strobe, and the axis selected then.
struct Latch {
  int64_t ms;
  int axis;
  int count;
};
std::vector<Latch> Latches(const std::vector<PortAccess>& log, unsigned base = 0x378) {
  std::vector<Latch> latches;
  unsigned control = 0x0C, data = 0;
  for (const PortAccess& a : log) {
    if (!a.out) continue;
    if (a.address == base) data = a.value;
    if (a.address == base + 2) {
      if ((a.value & 1) && !(control & 1)) latches.push_back({a.ms, (a.value & 8) ? 0 : 1, static_cast<int>(data)});
      control = a.value;
    }
  }
  return latches;
}

// Data writes of the start-up check per axis.
std::pair<int, int> DataWritesPerAxis(const std::vector<PortAccess>& log, unsigned base = 0x378) {
  int az = 0, el = 0;
  unsigned control = 0x0C;
  for (const PortAccess& a : log) {
    if (!a.out) continue;
    if (a.address == base + 2) control = a.value;
    if (a.address == base) ((control & 8) ? az : el)++;
  }
  return {az, el};
}

class RotatorStart : public ::testing::TestWithParam<const Variant*> {};

TEST_P(RotatorStart, CheckOfTheControllers) {
  const Variant& v = *GetParam();
  const bool orvela = v.IsOrvela();
  const int noticeRow = orvela ? 20 : 23, questionRow = orvela ? 22 : 25;
  struct Case {
    const char* unit;  // the --lpt1 device
    const char* keys;  // after the test-mode answer
    const char* found;
    int noticeCol;
    const char* notice;
    int attempts;
    // Data writes of the probing: up to and including the parked count (128,
    // the azimuth meanwhile turned half a count toward the ramp; 20) when the
    // axis answers, 256 when it does not.
    int azWrites, elWrites;
  } cases[] = {
      {"sim", "", "AZEL", 0, nullptr, 1, 128, 21},
      {"sim:az=manual", "xke", "EL", 19, " Automaattinen suunnan ohjaus EI käytössä", 2, 0, 2 * 21},
      {"sim:el=absent", "e", "AZ", 19, "Automaattinen korkeuden ohjaus EI käytössä", 1, 128, 256},
      {"sim:az=absent,el=absent", "e", "", 10, "Sekä automaattinen suunta- että korkeusohjaus POISSA käytöstä", 1, 256, 256},
      {"none", "e", "", 10, "Sekä automaattinen suunta- että korkeusohjaus POISSA käytöstä", 1, 0, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.unit);
    std::vector<Snapshot> shots;
    auto run = MakeRunAt(v, e2e::BuildStation(v), 2018, 1, 21, 11, 0, 0, 500);
    platform::InterfaceUnitSettings settings;
    std::string error;
    const bool connected = std::string(c.unit) != "none";
    if (connected) {
      ASSERT_TRUE(platform::ParseInterfaceUnit(c.unit, settings, error)) << error;
    }
    run->rig.AttachUnit(connected ? &settings : nullptr);
    const std::string log = MakeTempDir("startlog") + "/ports.log";
    ASSERT_TRUE(run->rig.platform->Ports().OpenLog(log, *run->rig.clock, error)) << error;
    run->rig.keys->Type(std::string("e") + c.keys);
    RecordAll(*run, shots);
    // The run goes on to the station choice and ends there when the keys run out.
    EXPECT_EQ(ExitOf([&] { StartUpToTracking(*run->program); }), 1);
    run->rig.platform->Shutdown();
    const StartState& s = run->program->start;
    EXPECT_EQ(s.axesFound, c.found);
    EXPECT_EQ(s.antennaControlOn, std::string(c.found) == "AZEL");
    EXPECT_FALSE(s.rotatorCheckMode);
    EXPECT_TRUE(Seen(shots, orvela ? 10 : 11, orvela ? 18 : 21, "Kytke 4 sekunnin kuluessa sekä Az- että El-automaattiohjaus !"));
    if (c.azWrites + c.elWrites > 0) {  // shown while the probing waits
      EXPECT_TRUE(Seen(shots, 19, noticeRow, "Antennin ohjaustila tarkistetaan.  QRX..."));
    }
    EXPECT_EQ(run->rig.keys->Bells(), 3 * c.attempts) << "three bells while the operator switches";
    const bool asked = Seen(shots, 10, questionRow, "Uusi yritys (vastaus e: ohjelma jatkuu ilman ohjausta)  k/e ? ");
    EXPECT_EQ(asked, c.notice != nullptr);
    if (c.notice) {
      EXPECT_TRUE(Seen(shots, c.noticeCol, noticeRow, c.notice));
    }
    const auto writes = DataWritesPerAxis(ReadPortLog(log));
    EXPECT_EQ(writes.first, c.azWrites) << "azimuth probing";
    EXPECT_EQ(writes.second, c.elWrites) << "elevation probing";
  }
}

TEST_P(RotatorStart, TheScreenIsInColour14AfterTheTimeStepNotice) {
  const Variant& v = *GetParam();
  auto run = MakeRunAt(v, e2e::BuildStation(v), 2018, 1, 21, 11, 0, 0, 500);
  run->rig.keys->Type("k75\r");
  EXPECT_EQ(ExitOf([&] { StartUpToTracking(*run->program); }), 1);
  EXPECT_EQ(run->program->clock.timeStep, 59);
  EXPECT_EQ(run->Screen().TextAttr() & 15, 14) << "the station choice is written in colour 14";
  if (v.IsOrvela()) {
    EXPECT_TRUE(ShowsAt(*run, 1, 3, "Ohjelma on todennut mikron grafiikan olevan VGA"));
    EXPECT_EQ(run->Screen().AttrAt(1, 3) & 15, 14);
  }
}

TEST_P(RotatorStart, WithoutControlTheLoopMakesNoPortAccess) {
  const Variant& v = *GetParam();
  std::vector<Snapshot> shots;
  auto run = MakeRunAt(v, e2e::BuildStation(v, "", e2e::WithoutPulseTuning), 2018, 1, 21, 11, 30, 0, 500);
  platform::InterfaceUnitSettings manual;
  manual.azMode = AxisMode::Manual;
  run->rig.AttachUnit(&manual);
  const std::string log = MakeTempDir("nocontrol") + "/ports.log";
  std::string error;
  ASSERT_TRUE(run->rig.platform->Ports().OpenLog(log, *run->rig.clock, error)) << error;
  run->rig.keys->Type("eke1\re5\r");
  run->rig.keys->PressAt(15 * 60 * 1000, platform::scan::F1);  // asks nothing without control
  run->rig.keys->PressAt(16 * 60 * 1000, F10);
  RecordAll(*run, shots);
  RunStart(*run);
  run->rig.platform->Shutdown();
  EXPECT_EQ(run->exitCode, 0);
  EXPECT_FALSE(run->program->start.antennaControlOn);
  int64_t tracking = -1;
  for (const Snapshot& s : shots)
    if (s.At(1, 1, 4) == "Kork") { tracking = s.atMs; break; }
  ASSERT_GE(tracking, 0);
  int inLoop = 0;
  for (const PortAccess& a : ReadPortLog(log)) inLoop += a.ms >= tracking;
  EXPECT_EQ(inLoop, 0) << "the pass of SO-50 at 11:37 went by without a port access";
  EXPECT_EQ(run->rig.keys->KeysLeft(), 0u);
  if (v.IsOrvela()) {
    EXPECT_TRUE(ShowsAt(*run, 12, 12, "O L I S I T P A S   K E R R A N K I N   K O K E L L U T"));
    EXPECT_TRUE(ShowsAt(*run, 12, 14, "A N T E N N I E S I   T I E T O K O N E O H J A U S T A"));
  }
}

// A whole pass of SO-50 (21 January 2018, 11:37-11:50 UTC at Espoo) in test
// mode, 10 s a pass: every target latched into the unit agrees with the panel
// through the station's calibration.
TEST_P(RotatorStart, AWholePassInTestModeFollowsThePanel) {
  const Variant& v = *GetParam();
  std::vector<Snapshot> shots;
  auto run = MakeRunAt(v, e2e::BuildStation(v, "", e2e::WithoutPulseTuning), 2018, 1, 21, 11, 30, 0, 500);
  const std::string log = MakeTempDir("passlog") + "/ports.log";
  std::string error;
  ASSERT_TRUE(run->rig.platform->Ports().OpenLog(log, *run->rig.clock, error)) << error;
  run->rig.keys->Type("k10\r1\re5\r");
  run->rig.keys->PressAt(150 * 1000, F10);
  RecordAll(*run, shots);
  RunStart(*run);
  run->rig.platform->Shutdown();
  ASSERT_EQ(run->exitCode, 0);
  ASSERT_TRUE(run->program->start.antennaControlOn);
  const int elRow = 8, azRow = 17;
  // The panel of the pass that latched at ms: the last screen presented at
  // that instant (the clock reading that ends the pass presents it; a key
  // poll earlier at the same instant still showed the pass before).
  auto panel = [&](int64_t ms, int col) -> int {
    int value = -999;
    for (const Snapshot& s : shots)
      if (s.atMs <= ms && s.At(1, 1, 4) == "Kork") value = std::stoi(s.At(col, 1, 3));
    return value;
  };
  const std::vector<Latch> latches = Latches(ReadPortLog(log));
  // The start-up probing latched the ramp; the pass's commands come after it.
  std::vector<Latch> commands;
  int64_t tracking = -1;
  for (const Snapshot& s : shots)
    if (s.At(1, 1, 4) == "Kork") { tracking = s.atMs; break; }
  for (const Latch& l : latches)
    if (l.ms >= tracking) commands.push_back(l);
  ASSERT_GE(commands.size(), 6u);
  // Both axes at the first pass above the threshold (0 degrees in this station).
  EXPECT_EQ(commands[0].axis, 0);
  EXPECT_EQ(commands[1].axis, 1);
  EXPECT_EQ(commands[0].ms, commands[1].ms) << "in the same pass";
  EXPECT_GE(panel(commands[0].ms, elRow), 0);
  const double threshold = 5;
  int highest = 0;
  for (const Latch& l : commands) {
    if (l.axis == 0) {
      const double degrees = (l.count - 10) / 0.6666666667 + 180;
      double diff = std::fmod(degrees - panel(l.ms, azRow) + 540.0, 360.0) - 180.0;
      // Near the end stops (south) the guards send 14 or 246 counts instead.
      if (l.count != 14 && l.count != 246) {
        EXPECT_LE(std::fabs(diff), threshold) << "azimuth count " << l.count << " at " << l.ms << " ms";
      } else {
        EXPECT_LE(std::fabs(diff), 3 / 0.6666666667 + 1) << "guarded azimuth at " << l.ms << " ms";
      }
    } else {
      const double degrees = (l.count - 20) / 2.0;
      EXPECT_LE(std::fabs(degrees - std::max(0, panel(l.ms, elRow))), threshold)
          << "elevation count " << l.count << " at " << l.ms << " ms";
      highest = std::max(highest, static_cast<int>(degrees));
    }
  }
  EXPECT_NEAR(highest, 41, 3) << "the pass culminates near 41 degrees";
  // After the pass nothing more is sent: the axes stay where the pass ended.
  EXPECT_LT(run->program->track.elevationRounded, 0);
  const platform::SimulatedInterfaceUnit& unit = *run->rig.unit;
  int lastAz = -1, lastEl = -1;
  for (const Latch& l : commands) (l.axis == 0 ? lastAz : lastEl) = l.count;
  EXPECT_EQ(unit.Latched(0), lastAz);
  EXPECT_EQ(unit.Latched(1), lastEl);
  EXPECT_LE(lastEl, 22) << "the last elevation command is at the horizon";
  EXPECT_LT(commands.back().ms, 150 * 1000 - 20000) << "no command in the last 20 s";
  std::printf("%s: %zu commands; last azimuth count %d, elevation count %d\n", v.name, commands.size(), lastAz, lastEl);
}

INSTANTIATE_TEST_SUITE_P(BothPrograms, RotatorStart, ::testing::Values(&kOrvela, &kMirvalo),
                         testing_support::ProgramCaseName);

}  // namespace
