// A description built by the tool and read back by the programs' own loaders.
#include <gtest/gtest.h>

#include "ToolFixtures.h"
#include "program/Variant.h"
#include "datafiles/Float48.h"
#include "datafiles/FrequencyTable.h"
#include "datafiles/RecordFile.h"
#include "datafiles/RotatorCalibration.h"
#include "datafiles/SiteList.h"
#include "datafiles/StationSetup.h"
#include "display/WorldMap.h"
#include "orbit/ElementSet.h"
#include "platform/pc/ProgramExit.h"
#include "platform/pc/Text.h"

using namespace tool_tests;
using Kind = stationdata::ProgramKind;

namespace {

// Every field away from 0 and from its neighbour's value, so that a field
// written at the wrong offset or in the wrong encoding shows.
const char* const kStation = R"(
[setup]
setupMapColour = 10
reservedWord = -7
printerPort = 2
pulseMs = 75
utcOffsetHours = -3
controlThresholdDeg = 4.5
tuningStepKHz = 0.1
pulseBeep = yes

[site]
siteName = Espoo
latitudeDeg = 60.1867
longitudeDeg = 24.8283
heightM = 30.5

[site]
siteName =

[site]
siteName = Sodankylä
latitudeDeg = 67.367
longitudeDeg = -26.629
heightM = 180

[frequency]
rigSatName = AO-7
uplinkMHz = 432.125
downlinkMHz = 145.95
tuneStartMHz = 10
offsetKHz = -1.5

[frequency]
rigSatName = SO-50
fsk = yes
uplinkMHz = 145.85
downlinkMHz = 436.795
tuneStartMHz = 436.8
offsetKHz = 2.25

[azimuth]
azCountAtRef = 10
azCountAtEnd = 250
azCountsPerDeg = 0.6666666667
azRefDeg = 180
spareReal = 3
azEndMargin = 2.5

[elevation]
elThresholdDeg = 1.5
elMaxDeg = 85
elCountAtZero = 20
elCountsPerDeg = 2.25

[modes]
useFirstSite = no

[schedule]
scheduleSatName = AO-7
scheduleKind = phase
range = B 10 50
range = JL 200 20

[schedule]
scheduleSatName = SO-50
scheduleKind = time
period = 20.5 20.55 J
period = 21.375 21.4166667 K 0900 1000

[satellite]
name = AO-7
epochYear = 18
epochDay = 20.92882759
inclination = 101.666
raan = 350.5859
eccentricity = 0.0011799
argPerigee = 260.7489
meanAnomaly = 115.8236
meanMotion = 12.53630761
decayRate = -6.2e-07
epochOrbit = 97591

[satellite]
name = GPS-TEST
epochYear = 92
epochDay = 100.5
inclination = 55
raan = 10
eccentricity = 0.01
argPerigee = 20
meanAnomaly = 30
meanMotion = 0
semiMajorAxis = 26554
)";

double Stored(double v) { return RoundToFloat48(v); }

class StationRoundTrip : public ::testing::Test {
 protected:
  void SetUp() override { dir_ = BuildStation("roundtrip", kStation); }
  std::unique_ptr<testing_support::Run> Run(const Variant& v = kOrvela) { return testing_support::MakeRun(v, dir_); }
  std::string dir_;
};

TEST_F(StationRoundTrip, SetupReadsBackEveryField) {
  auto run = Run();
  LoadStationSetup(*run->program);
  const StationSetup& s = run->program->setup;
  EXPECT_EQ(s.setupMapColour, 10);
  EXPECT_EQ(s.reservedWord, -7);
  EXPECT_EQ(s.printerPort, 2);
  EXPECT_EQ(s.pulseMs, 75);
  EXPECT_EQ(s.utcOffsetHours, -3);
  EXPECT_EQ(s.controlThresholdDeg.Value(), 4.5);
  EXPECT_EQ(s.tuningStepKHz.Value(), Stored(0.1));
  EXPECT_EQ(s.pulseBeep, 1);
  EXPECT_NEAR(s.tuningStepMHz.Value(), 0.0001, 1e-15);
}

TEST_F(StationRoundTrip, FrequencyTableReadsBackEveryField) {
  auto run = Run();
  LoadFrequencyTable(*run->program);
  const auto& e = run->program->frequencies.entries;
  EXPECT_EQ(e[0].rigSatName, "AO-7");
  EXPECT_FALSE(e[0].fsk);
  EXPECT_EQ(e[0].uplinkMHz.Value(), Stored(432.125));
  EXPECT_EQ(e[0].downlinkMHz.Value(), Stored(145.95));
  EXPECT_EQ(e[0].tuneStartMHz.Value(), 10.0);
  EXPECT_NEAR(e[0].offsetMHz.Value(), -0.0015, 1e-14);
  EXPECT_EQ(e[1].rigSatName, "SO-50");
  EXPECT_TRUE(e[1].fsk);
  EXPECT_EQ(e[1].uplinkMHz.Value(), Stored(145.85));
  EXPECT_EQ(e[1].downlinkMHz.Value(), Stored(436.795));
  EXPECT_EQ(e[1].tuneStartMHz.Value(), Stored(436.8));
  EXPECT_NEAR(e[1].offsetMHz.Value(), 0.00225, 1e-14);
  // The rest of the 21 records are empty entries.
  EXPECT_EQ(e[20].rigSatName, "");
  EXPECT_EQ(e[20].uplinkMHz.Value(), 0.0);
  // A tuning start of exactly 10 MHz does not switch pulse tuning on; 436.8 does.
  EXPECT_FALSE(FindSatelliteFrequencies(run->program->frequencies, "AO-7").pulseTuningOn);
  EXPECT_TRUE(FindSatelliteFrequencies(run->program->frequencies, "SO-50").pulseTuningOn);
}

TEST_F(StationRoundTrip, RotatorCalibrationReadsBackEveryField) {
  auto run = Run();
  LoadRotatorCalibration(*run->program);
  const RotatorCalibration& c = run->program->calibration;
  EXPECT_EQ(c.azCountAtRef.Value(), 10.0);
  EXPECT_EQ(c.azCountAtEnd.Value(), 250.0);
  EXPECT_EQ(c.azCountsPerDeg.Value(), Stored(0.6666666667));
  EXPECT_EQ(c.azRefDeg.Value(), 180.0);
  EXPECT_EQ(c.azEndMargin.Value(), 2.5);
  EXPECT_EQ(c.elThresholdDeg.Value(), 1.5);
  EXPECT_EQ(c.elThresholdSaved.Value(), 1.5);
  EXPECT_EQ(c.elMaxDeg.Value(), 85.0);
  EXPECT_EQ(c.elCountAtZero.Value(), 20.0);
  EXPECT_EQ(c.elCountsPerDeg.Value(), 2.25);
}

// Each site as the station choice takes it; the empty second slot is not offered.
TEST_F(StationRoundTrip, SitesAreChosenWithTheirPositions) {
  struct Case {
    const char* answer;
    const char* confirmed;  // the name on the confirmation line
    double latDeg, lonDeg, heightM;
  } cases[] = {
      {"1\r", "Espoo", 60.1867, 24.8283, 30.5},
      {"2\r3\r", "Sodankylä", 67.367, -26.629, 180},  // 2 is the empty slot: asked again
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.confirmed);
    auto run = Run();
    run->rig.keys->Type(c.answer);
    ChooseStation(*run->program);
    EXPECT_EQ(run->TextAt(1, 10, 30).rfind(std::string("Asemapaikka: ") + c.confirmed, 0), 0u) << run->TextAt(1, 10, 30);
    const Station& s = run->program->station;
    EXPECT_NEAR(s.latitude.Value(), c.latDeg / 57.295779, 1e-10);
    EXPECT_NEAR(s.longitude.Value(), c.lonDeg / 57.295779, 1e-10);
    EXPECT_NEAR(s.height.Value(), c.heightM / 1000, 1e-12);
  }
}

TEST_F(StationRoundTrip, ElementSetsReadBackAndDerive) {
  auto run = Run();
  Program& p = *run->program;
  LoadCatalogue(p);
  ASSERT_EQ(p.catalogue.satelliteCount, 2);
  EXPECT_EQ(p.catalogue.entryName[1], "AO-7");
  EXPECT_EQ(p.catalogue.entryName[2], "GPS-TEST");

  ASSERT_EQ(LoadElementSet(p, "AO-7"), ElementSetLoad::Taken);
  const ElementSet& e = p.elements;
  EXPECT_EQ(e.epochYear.Value(), 18.0);
  EXPECT_EQ(e.daysInEpochYear, 365);
  EXPECT_EQ(e.epochDay.Value(), Stored(20.92882759));
  EXPECT_NEAR(e.inclination.Value(), 101.666 / 57.295779, 1e-10);
  EXPECT_NEAR(e.raan.Value(), 350.5859 / 57.295779, 1e-10);
  EXPECT_EQ(e.eccentricity.Value(), Stored(0.0011799));
  EXPECT_NEAR(e.argPerigee.Value(), 260.7489 / 57.295779, 1e-10);
  EXPECT_EQ(e.meanAnomaly.Value(), Stored(115.8236));
  EXPECT_EQ(e.meanMotion.Value(), Stored(12.53630761));
  EXPECT_EQ(e.decayRate.Value(), Stored(-6.2e-7));
  EXPECT_EQ(e.epochOrbit.Value(), 97591.0);
  EXPECT_NEAR(e.semiMajorAxis.Value(), 7827.4328, 1e-3);  // derived from the mean motion

  // Mean motion 0 with a semi-major axis: the mean motion is derived instead.
  ASSERT_EQ(LoadElementSet(p, "GPS-TEST"), ElementSetLoad::Taken);
  EXPECT_EQ(p.elements.daysInEpochYear, 366);
  EXPECT_EQ(p.elements.semiMajorAxis.Value(), 26554.0);
  EXPECT_NEAR(p.elements.meanMotion.Value(), 2.00634, 1e-5);
}

// The station choice reads the mode file's first record in either program's
// record size, and its flag takes the first site without asking.
TEST(StationRoundTripModes, FirstSiteFlagInBothRecordSizes) {
  std::string ini = std::string(kStation);
  ini.replace(ini.find("useFirstSite = no"), 17, "useFirstSite = yes");
  ini.erase(ini.find("[schedule]\nscheduleSatName = SO-50"), ini.find("[satellite]") - ini.find("[schedule]\nscheduleSatName = SO-50"));
  for (const auto& [variant, program] : {std::pair<const Variant*, Kind>{&kOrvela, Kind::Orvela},
                                         std::pair<const Variant*, Kind>{&kMirvalo, Kind::Mirvalo}}) {
    SCOPED_TRACE(variant->modeRecordSize);
    std::string dir = BuildStation("firstsite", ini, program);
    EXPECT_EQ(ReadBytes(dir + "/XPMODES.DTA").size(), 7u * variant->modeRecordSize);
    auto run = testing_support::MakeRun(*variant, dir);
    ChooseStation(*run->program);  // no keys: asking would wait for ever
    EXPECT_NEAR(run->program->station.latitude.Value(), 60.1867 / 57.295779, 1e-10);
  }
}

// The mode file's loader is not in the programs yet: its records are checked
// here against the layout, field by field.
TEST(StationRoundTripModes, ScheduleRecordsHoldTheirFields) {
  std::string dir = BuildStation("modes", kStation);
  std::vector<uint8_t> file = ReadBytes(dir + "/XPMODES.DTA");
  ASSERT_EQ(file.size(), 7u * 789);
  auto record = [&](int n) { return RecordBuffer(file.begin() + n * 789, file.begin() + (n + 1) * 789); };

  RecordBuffer r = record(0);
  EXPECT_EQ(ReadByte(r, 2), 0);
  EXPECT_EQ(ReadShortString(r, 3, 13), "AO-7");
  EXPECT_EQ(ReadShortString(r, 17, 5), "phase");
  EXPECT_EQ(ReadInt16(r, 23), 2);
  EXPECT_EQ(ReadShortString(r, 25, 2), "B");
  EXPECT_EQ(ReadShortString(r, 28, 2), "JL");
  EXPECT_EQ(ReadShortString(r, 31, 2), "");
  const int limits[] = {10, 50, 200, 20, 0, 0};
  for (int i = 0; i < 6; ++i) EXPECT_EQ(ReadInt16(r, 43 + 2 * i), limits[i]) << "limit " << i;
  EXPECT_EQ(ReadInt16(r, 67), 0);

  r = record(1);
  EXPECT_EQ(ReadShortString(r, 3, 13), "SO-50");
  EXPECT_EQ(ReadShortString(r, 17, 5), "time");
  EXPECT_EQ(ReadInt16(r, 67), 2);
  EXPECT_EQ(ReadShortString(r, 69, 4), "1200");   // hhmm of day 20.5
  EXPECT_EQ(ReadShortString(r, 74, 4), "0900");
  EXPECT_EQ(ReadShortString(r, 219, 4), "1312");  // day 20.55 is 13:12
  EXPECT_EQ(ReadShortString(r, 224, 4), "1000");
  EXPECT_EQ(DecodeFloat48(r, 369), 20.5);
  EXPECT_EQ(DecodeFloat48(r, 375), 21.375);
  EXPECT_EQ(DecodeFloat48(r, 549), Stored(20.55));
  EXPECT_EQ(DecodeFloat48(r, 555), Stored(21.4166667));
  EXPECT_EQ(ReadShortString(r, 729, 1), "J");
  EXPECT_EQ(ReadShortString(r, 731, 1), "K");

  for (int n = 2; n < 7; ++n) EXPECT_EQ(ReadShortString(record(n), 3, 13), "") << "record " << n;
}

}  // namespace

// The map's runs as the programs load them: every run with its tag, the end
// record stored too, and the land drawn on the rows of the run.
TEST(StationRoundTripMap, MapLoaderReadsBackEveryRun) {
  std::string dir = BuildStation("map", std::string(kStation) +
                                            "[map]\nrun = 25 32 40 7\nrun = 100 300 340\nrun = 175 600 608 -2\n");
  auto run = testing_support::MakeRun(kOrvela, dir);
  Program& p = *run->program;
  LoadStationSetup(p);
  ShowWorldMap(p);
  const DisplayState& d = p.display;
  ASSERT_EQ(d.mapPointCount, 3);
  ASSERT_EQ(d.mapRuns.size(), 4u);
  const int expected[4][4] = {{7, 25, 32, 40}, {0, 100, 300, 340}, {-2, 175, 600, 608}, {0, 0, 0, 0}};
  for (int i = 0; i < 4; ++i) {
    SCOPED_TRACE(i);
    EXPECT_EQ(d.mapRuns[i].tag, expected[i][0]);
    EXPECT_EQ(d.mapRuns[i].row, expected[i][1]);
    EXPECT_EQ(d.mapRuns[i].startX, expected[i][2]);
    EXPECT_EQ(d.mapRuns[i].endX, expected[i][3]);
  }
  // ORVELA on VGA draws map row 100 on screen rows 200 and 201.
  EXPECT_NE(p.platform.Screen().GetPixel(320, 201), 0);
  EXPECT_EQ(p.platform.Screen().GetPixel(341, 201), 0);
}
