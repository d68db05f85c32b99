// The example's sets under the names the tracking sites publish them with
// (examples/station/published.json), imported with the README's commands:
// each stored name is chosen from the satellite list in a whole run of each
// program and tracked with its own elements.
#include <gtest/gtest.h>

#include "StationFixture.h"
#include "orbit/ElementSet.h"

using namespace testing_support;
using platform::scan::F10;

namespace {

// The example's short names by catalogue number, as amateur.tle holds them.
const std::map<long, std::string> kExampleName = {
    {7530, "AO-7"},   {14781, "UO-11"}, {24278, "FO-29"}, {22825, "AO-27"}, {27607, "SO-50"},
    {25544, "ISS"},   {27844, "CO-55"}, {39444, "AO-73"}, {40967, "AO-85"}, {43017, "AO-91"},
};

struct Import {
  const char* select;  // empty: without --select
  std::vector<std::pair<std::string, long>> stored;  // the catalogue in order: name and catalogue number
} const kImports[] = {
    {"",
     {{"AO-7", 7530}, {"UO-11", 14781}, {"JAS-2 (FO-29)", 24278}, {"AO-27", 22825}, {"SO-50", 27607},
      {"ISS (ZARYA)", 25544}, {"CO-55", 27844}, {"AO-73", 39444}, {"AO-85", 40967}, {"FOX-1B", 43017}}},
    {"AO-7,UO-11,FO-29,AO-27,SO-50,ISS,CO-55,AO-73,AO-85,AO-91=43017",
     {{"AO-7", 7530}, {"UO-11", 14781}, {"FO-29", 24278}, {"AO-27", 22825}, {"SO-50", 27607}, {"ISS", 25544},
      {"CO-55", 27844}, {"AO-73", 39444}, {"AO-85", 40967}, {"AO-91", 43017}}},
    {"SO-50=27607,ISS=25544,ISS-APRS=25544,43017",
     {{"SO-50", 27607}, {"ISS", 25544}, {"ISS-APRS", 25544}, {"FOX-1B", 43017}}},
};

void ExpectSameElements(const ElementSet& got, const ElementSet& want) {
  EXPECT_EQ(got.epochDay.Value(), want.epochDay.Value());
  EXPECT_EQ(got.inclination.Value(), want.inclination.Value());
  EXPECT_EQ(got.raan.Value(), want.raan.Value());
  EXPECT_EQ(got.eccentricity.Value(), want.eccentricity.Value());
  EXPECT_EQ(got.argPerigee.Value(), want.argPerigee.Value());
  EXPECT_EQ(got.meanAnomaly.Value(), want.meanAnomaly.Value());
  EXPECT_EQ(got.meanMotion.Value(), want.meanMotion.Value());
  EXPECT_EQ(got.decayRate.Value(), want.decayRate.Value());
  EXPECT_EQ(got.epochOrbit.Value(), want.epochOrbit.Value());
}

class PublishedNamesRun : public ::testing::TestWithParam<const Variant*> {};

TEST_P(PublishedNamesRun, EachStoredNameIsChosenAndTrackedWithItsOwnElements) {
  const Variant& v = *GetParam();
  const std::string example = std::string(STATION_SOURCE_DIR) + "/examples/station";
  // The elements each satellite has in the example's own RADAT.SAT.
  auto reference = MakeRun(v, example);
  LoadCatalogue(*reference->program);
  for (const Import& import : kImports) {
    const std::string dir = e2e::BuildStation(v);
    std::vector<std::string> args = {"tle", example + "/published.json", "--out", dir};
    if (*import.select) args.insert(args.end(), {"--select", import.select});
    std::ostringstream out, err;
    ASSERT_EQ(stationdata::RunTool(args, out, err), 0) << err.str();
    for (size_t k = 0; k < import.stored.size(); ++k) {
      const auto& [name, number] = import.stored[k];
      SCOPED_TRACE(std::string(import.select) + ": " + name);
      auto run = MakeRunAt(v, dir, 2018, 1, 21, 11, 0, 0, 500);
      run->rig.keys->Type("e1\re" + std::to_string(k + 1) + "\r");
      run->rig.keys->PressAt(20000, F10);
      std::vector<e2e::Snapshot> shots;
      e2e::RecordEverySecond(*run, shots);
      RunStart(*run);
      EXPECT_EQ(run->exitCode, 0);
      const Program& p = *run->program;
      ASSERT_EQ(p.catalogue.satelliteCount, static_cast<int>(import.stored.size()));
      EXPECT_EQ(text::ToUtf8(p.catalogue.entryName[k + 1]), name) << "listed whole";
      EXPECT_EQ(text::ToUtf8(p.tracking.currentSatName), name);
      EXPECT_TRUE(e2e::Seen(shots, 5, v.IsMirvalo() ? 13 : 23, " " + name + " ")) << "the panel names it";
      ASSERT_EQ(LoadElementSet(*reference->program, kExampleName.at(number)), ElementSetLoad::Taken);
      ExpectSameElements(p.elements, reference->program->elements);
    }
  }
}

INSTANTIATE_TEST_SUITE_P(BothPrograms, PublishedNamesRun, ::testing::Values(&kOrvela, &kMirvalo), ProgramCaseName);

}  // namespace
