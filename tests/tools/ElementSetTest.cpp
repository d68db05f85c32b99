// Two-line element sets into RADAT.SAT.
#include <gtest/gtest.h>

#include "ToolFixtures.h"
#include "program/Variant.h"
#include "datafiles/Float48.h"
#include "orbit/ElementSet.h"

using namespace tool_tests;

namespace {

// Real sets (Debian's gpredict data, January 2018): ISS with a positive
// first derivative, AO-7 with a negative one, AO-85 with leading zeros.
const char* const kIss =
    "ISS (ZARYA)\n"
    "1 25544U 98067A   18020.89808844  .00002078  00000-0  38550-4 0  9992\n"
    "2 25544  51.6424  32.9776 0003646  28.7227  39.5332 15.54190080 95614\n";
const char* const kAo7 =
    "0 AO-7\r\n"
    "1 07530U 74089B   18020.92882759 -.00000031  00000-0  83259-4 0  9990\r\n"
    "2 07530 101.6660 350.5859 0011799 260.7489 115.8236 12.53630761975916\r\n";
// Zero padding must not change a value: 064.7773 reads as 64.7773, and the orbit field 03152 as
// 3152.
const char* const kAo85 =
    "AO-85\n"
    "1 40967U 15058D   18018.22539907  .00000223  00000-0  43141-4 0 02122\n"
    "2 40967 064.7773 286.4599 0190770 001.5645 358.6014 14.75622874031524\n";

TEST(ElementSets, TwoLineFieldsBecomeRecordValues) {
  struct Case {
    const char* text;
    const char* name;
    int epochYear;
    // Eccentricity has an implied decimal point, so 0003646 means 0.0003646. The set holds half
    // the first derivative of mean motion, so decayRate is expected at twice the printed field,
    // sign included.
    double epochDay, inclination, raan, eccentricity, argPerigee, meanAnomaly, meanMotion, decayRate, epochOrbit;
  } cases[] = {
      {kIss, "ISS (ZARYA)", 18, 20.89808844, 51.6424, 32.9776, 0.0003646, 28.7227, 39.5332, 15.5419008,
       2 * 0.00002078, 9561},
      {kAo7, "AO-7", 18, 20.92882759, 101.666, 350.5859, 0.0011799, 260.7489, 115.8236, 12.53630761,
       -2 * 0.00000031, 97591},
      {kAo85, "AO-85", 18, 18.22539907, 64.7773, 286.4599, 0.019077, 1.5645, 358.6014, 14.75622874, 2 * 0.00000223,
       3152},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    auto sets = stationdata::ReadTwoLineSets(c.text, "sets.tle");
    ASSERT_EQ(sets.size(), 1u);
    stationdata::ElementValues v = stationdata::ElementsFromTwoLine(sets[0]);
    EXPECT_EQ(v.epochYear, c.epochYear);
    // These values have not yet been through the 48-bit format, so they are compared as doubles,
    // without RoundToFloat48.
    EXPECT_DOUBLE_EQ(v.epochDay, c.epochDay);
    EXPECT_DOUBLE_EQ(v.inclination, c.inclination);
    EXPECT_DOUBLE_EQ(v.raan, c.raan);
    EXPECT_DOUBLE_EQ(v.eccentricity, c.eccentricity);
    EXPECT_DOUBLE_EQ(v.argPerigee, c.argPerigee);
    EXPECT_DOUBLE_EQ(v.meanAnomaly, c.meanAnomaly);
    EXPECT_DOUBLE_EQ(v.meanMotion, c.meanMotion);
    EXPECT_DOUBLE_EQ(v.decayRate, c.decayRate);
    EXPECT_DOUBLE_EQ(v.epochOrbit, c.epochOrbit);
    // A two-line set has no semi-major axis; the import leaves exactly zero and the element loader
    // fills it in.
    EXPECT_EQ(v.semiMajorAxis, 0.0);
  }
}

// The ISS set through RADAT.SAT and the programs' element loader, which
// derives the semi-major axis from the mean motion.
TEST(ElementSets, ProgramsTakeTheImportedSet) {
  std::string dir = testing_support::MakeTempDir("tle");
  WriteText(dir + "/iss.tle", kIss);
  CliResult r = RunCli({"tle", dir + "/iss.tle", "--out", dir});
  ASSERT_EQ(r.code, 0) << r.err;
  // One set still gives the full 49 * 78 = 3822 bytes.
  EXPECT_EQ(ReadBytes(dir + "/RADAT.SAT").size(), 49u * 78);
  auto run = testing_support::MakeRun(kOrvela, dir);
  Program& p = *run->program;
  LoadCatalogue(p);
  ASSERT_EQ(p.catalogue.satelliteCount, 1);
  EXPECT_EQ(p.catalogue.entryName[1], "ISS (ZARYA)");
  ASSERT_EQ(LoadElementSet(p, "ISS (ZARYA)"), ElementSetLoad::Taken);
  EXPECT_EQ(p.elements.epochYear.Value(), 18.0);
  // The file keeps 48-bit reals, so a fraction comes back rounded to that format. Whole numbers
  // such as 18 and 9561 fit exactly and need no rounding here.
  EXPECT_EQ(p.elements.meanMotion.Value(), RoundToFloat48(15.5419008));
  EXPECT_EQ(p.elements.decayRate.Value(), RoundToFloat48(0.00004156));
  EXPECT_EQ(p.elements.epochOrbit.Value(), 9561.0);
  EXPECT_NEAR(p.elements.semiMajorAxis.Value(), 6782.6023, 1e-3);  // (K / n^2)^(1/3)
}

// AO-85 is in the second file but is named first, so it takes entry 1; AO-7 is not named and is
// left out. Only the comma separates names, as "ISS (ZARYA)" contains a blank.
TEST(ElementSets, SelectPicksSetsInTheGivenOrder) {
  std::string dir = testing_support::MakeTempDir("select");
  // This file mixes LF and CR LF line ends, one kind per set.
  WriteText(dir + "/a.tle", std::string(kIss) + kAo7);
  WriteText(dir + "/b.tle", kAo85);
  CliResult r = RunCli({"tle", dir + "/a.tle", dir + "/b.tle", "--select", "AO-85,ISS (ZARYA)", "--out", dir});
  ASSERT_EQ(r.code, 0) << r.err;
  auto run = testing_support::MakeRun(kOrvela, dir);
  LoadCatalogue(*run->program);
  ASSERT_EQ(run->program->catalogue.satelliteCount, 2);
  EXPECT_EQ(run->program->catalogue.entryName[1], "AO-85");
  EXPECT_EQ(run->program->catalogue.entryName[2], "ISS (ZARYA)");
}

}  // namespace
