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
using e2e::Snapshot;
using platform::AxisMode;
using platform::scan::F10;

namespace {

// Every screen the run presented, in order.
void RecordAll(Run& run, std::vector<Snapshot>& shots) {
  run.rig.keys->observer = [&shots](const platform::Display& d, int64_t atMs) { shots.push_back(e2e::Capture(d, atMs)); };
}

bool Seen(const std::vector<Snapshot>& shots, int col, int row, const std::string& utf8) {
  const std::string want = text::Dos(utf8);
  for (const Snapshot& s : shots)
    if (s.rows.at(row).compare(col - 1, want.size(), want) == 0) return true;
  return false;
}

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
  auto run = MakeRunAt(v, e2e::BuildStation(v), 2018, 1, 21, 11, 30, 0, 500);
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

INSTANTIATE_TEST_SUITE_P(BothPrograms, RotatorStart, ::testing::Values(&kOrvela, &kMirvalo),
                         [](const auto& info) { return std::string(info.param->name); });

}  // namespace
