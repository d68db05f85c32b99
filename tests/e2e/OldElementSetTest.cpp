// An element set much older than the clock: the operator is told beside the
// system's screen, once for each satellite, and not near the epoch or in
// test mode.
#include <gtest/gtest.h>

#include "StationFixture.h"

using namespace testing_support;
using platform::scan::F10;
using platform::scan::F5;

namespace {

// The device line as it stood 20 virtual seconds into the run.
std::string DeviceLineAt20s(Run& run) {
  auto line = std::make_shared<std::string>();
  Run* r = &run;
  run.rig.keys->observer = [r, line](const platform::Display&, int64_t atMs) {
    if (atMs >= 20000 && line->empty()) *line = r->rig.keys->DeviceLine() + " ";
  };
  RunStart(run);
  return *line;
}

TEST(OldElementSet, ToldOnceForEachSatelliteBesideTheScreen) {
  // The example's sets of January 2018 with the clock in December 2026.
  auto run = MakeRunAt(kOrvela, e2e::BuildStation(kOrvela), 2026, 12, 22, 12, 0, 0, 500);
  run->rig.keys->Type("e1\re5\r");  // SO-50
  run->rig.keys->PressAt(30000, F5);
  run->rig.keys->TypeAt(31000, "5\r");  // SO-50 again: nothing more
  run->rig.keys->PressAt(45000, F5);
  run->rig.keys->TypeAt(46000, "6\r");  // the ISS, as old
  run->rig.keys->PressAt(60000, F10);
  const std::string at20s = DeviceLineAt20s(*run);
  EXPECT_EQ(run->exitCode, 0);
  const std::string so50 =
      "SO-50: element set of 2018-01-20 is 3257 days old, the positions shown are far off; write fresh sets with "
      "stationdata tle FILE... --out .";
  const std::vector<std::string> told = run->rig.platform->Notices().Told();
  ASSERT_EQ(told.size(), 2u);
  EXPECT_EQ(told[0], so50);
  EXPECT_EQ(told[1].substr(0, 43), "ISS: element set of 2018-01-20 is 3257 days");
  EXPECT_EQ(at20s.substr(0, so50.size() + 7), so50 + "  |  AZ") << "the notice, then the devices";
  EXPECT_EQ(run->rig.keys->DeviceLine().substr(0, so50.size() + told[1].size() + 5), so50 + "  |  " + told[1]);
  for (int r = 1; r <= 25; ++r)
    EXPECT_EQ(run->Screen().RowText(r).find("element set"), std::string::npos) << "not on the system's screen";
}

TEST(OldElementSet, QuietNearTheEpochAndInTestMode) {
  struct Case {
    const char* why;
    int year, month, day;
    const char* keys;
    int timeStep;
  } cases[] = {
      {"the clock a day after the epoch (make run)", 2018, 1, 21, "e1\re5\r", 0},
      {"test mode with the clock of today", 2026, 12, 22, "k30\r1\re5\r", 30},
  };
  const std::string dir = e2e::BuildStation(kOrvela);
  for (const Case& c : cases) {
    auto run = MakeRunAt(kOrvela, dir, c.year, c.month, c.day, 11, 0, 0, 500);
    run->rig.keys->Type(c.keys);
    run->rig.keys->PressAt(30000, F10);
    const std::string at20s = DeviceLineAt20s(*run);
    EXPECT_EQ(run->exitCode, 0) << c.why;
    EXPECT_EQ(run->program->tracking.currentSatName, "SO-50") << c.why;
    EXPECT_EQ(run->program->clock.timeStep, c.timeStep) << c.why;
    EXPECT_TRUE(run->rig.platform->Notices().Told().empty()) << c.why;
    EXPECT_EQ(at20s.substr(0, 3), "AZ ") << c.why << ": " << at20s;
  }
}

}  // namespace
