// The mode file at start: a station described without transponder schedules
// starts and tracks with no modes, and a mode file of the wrong record size
// (the other program's, or a damaged one) is refused with the system's own
// message and the sizes on standard error.
#include <gtest/gtest.h>

#include "StationFixture.h"

using namespace testing_support;
using platform::scan::F10;

namespace {

// The fixture's description without its [modes] section (the last one).
std::string WithoutModes(std::string ini) { return ini.substr(0, ini.find("[modes]")); }

TEST(ModeFile, StationWithoutModesStartsAndTracksWithoutModes) {
  for (const Variant* v : {&kOrvela, &kMirvalo}) {
    SCOPED_TRACE(v->name);
    const std::string dir = e2e::BuildStation(*v, "", WithoutModes);
    EXPECT_EQ(e2e::ReadText(dir + "/XPMODES.DTA").size(), 7u * v->modeRecordSize);
    // SO-50 rises at 11:38 UTC: the run goes through the pass, when a mode
    // in force would be shown.
    auto run = MakeRunAt(*v, dir, 2018, 1, 21, 11, 34, 0, 500);
    run->rig.keys->Type("e1\re5\r");
    run->rig.keys->PressAt(20 * 60 * 1000, F10);
    std::vector<e2e::Snapshot> shots;
    e2e::RecordAll(*run, shots);
    RunStart(*run);
    EXPECT_EQ(run->exitCode, 0);
    EXPECT_EQ(run->program->tracking.currentSatName, "SO-50");
    EXPECT_EQ(run->program->modes.schedule.scheduleKind, "0");
    EXPECT_TRUE(e2e::Seen(shots, 1, 7, "Asemapaikkatiedosto")) << "the site is asked for";
    bool rose = false, modeShown = false;
    for (const e2e::Snapshot& s : shots) {
      if (s.At(1, 1, 4) != "Kork") continue;
      rose = rose || s.At(53, 3, 6) != "      ";
      modeShown = modeShown || s.At(1, 3, 9) == "Moderajat" || s.At(1, 3, 8) == "Modealue" || s.At(31, 3, 4) == "Mode";
    }
    EXPECT_TRUE(rose) << "SO-50 was tracked above the horizon";
    EXPECT_FALSE(modeShown);
    EXPECT_TRUE(run->rig.platform->Notices().Told().empty());
  }
}

TEST(ModeFile, WrongRecordSizeIsRefusedAtStartWithTheSizes) {
  const std::string orvelaModes = e2e::ReadText(std::string(STATION_SOURCE_DIR) + "/examples/station/XPMODES.DTA");
  const std::string mirvaloModes =
      e2e::ReadText(std::string(STATION_SOURCE_DIR) + "/examples/mirvalo-station/XPMODES.DTA");
  struct Case {
    const Variant* program;
    std::string modes;
    const char* told;
  } cases[] = {
      {&kMirvalo, orvelaModes,
       "XPMODES.DTA: 5523 bytes, records of 789 bytes (ORVELA's mode file), but MIRVALO reads 7 records of 67 bytes "
       "(469 bytes); write it with stationdata build --program mirvalo"},
      {&kMirvalo, orvelaModes.substr(0, 789),
       "XPMODES.DTA: 789 bytes, records of 789 bytes (ORVELA's mode file), but MIRVALO reads 7 records of 67 bytes "
       "(469 bytes); write it with stationdata build --program mirvalo"},
      {&kOrvela, mirvaloModes,
       "XPMODES.DTA: 469 bytes, records of 67 bytes (MIRVALO's mode file), but ORVELA reads 7 records of 789 bytes "
       "(5523 bytes); write it with stationdata build --program orvela"},
      {&kOrvela, orvelaModes.substr(0, 5000),
       "XPMODES.DTA: 5000 bytes, no whole number of 789-byte records: ORVELA reads 7 records of 789 bytes (5523 bytes)"},
      {&kMirvalo, mirvaloModes.substr(0, 201),
       "XPMODES.DTA: 201 bytes, 3 records of 67 bytes, but MIRVALO reads 7 records of 67 bytes (469 bytes)"},
      {&kOrvela, "",
       "XPMODES.DTA: 0 bytes, 0 records of 789 bytes, but ORVELA reads 7 records of 789 bytes (5523 bytes)"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.told);
    const std::string dir = e2e::BuildStation(*c.program);
    testing_support::WriteFile(dir, "XPMODES.DTA", std::vector<uint8_t>(c.modes.begin(), c.modes.end()));
    auto run = MakeRunAt(*c.program, dir, 2018, 1, 21, 11, 34, 0, 500);
    run->rig.keys->Type("e1\re5\r");
    run->rig.keys->PressAt(30000, F10);  // ends a run that took the file
    RunStart(*run);
    EXPECT_EQ(run->exitCode, 1);
    EXPECT_EQ(run->program->tracking.currentSatName, "") << "refused before the satellite choice";
    EXPECT_TRUE(ShowsAt(*run, 10, 12, "Tiedosto XPMODES.DTA puuttuu tai on virheellinen"));
    EXPECT_TRUE(ShowsAt(*run, 10, 14, "Käytä ohjelmaa XPMODES.COM"));
    EXPECT_EQ(run->rig.platform->Notices().Told(), std::vector<std::string>{c.told});
  }
  // Each program's own file is taken.
  for (const Variant* v : {&kOrvela, &kMirvalo}) {
    const std::string dir = e2e::BuildStation(*v);
    const std::string& own = v->IsOrvela() ? orvelaModes : mirvaloModes;
    testing_support::WriteFile(dir, "XPMODES.DTA", std::vector<uint8_t>(own.begin(), own.end()));
    auto run = MakeRunAt(*v, dir, 2018, 1, 21, 11, 34, 0, 500);
    run->rig.keys->Type("e1\re5\r");
    run->rig.keys->PressAt(30000, F10);
    RunStart(*run);
    EXPECT_EQ(run->exitCode, 0) << v->name;
    EXPECT_TRUE(run->rig.platform->Notices().Told().empty()) << v->name;
  }
}

}  // namespace
