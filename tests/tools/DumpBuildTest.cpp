// dump prints a data file as the description that builds the same bytes.
#include <gtest/gtest.h>

#include <cmath>

#include "ToolFixtures.h"
#include "datafiles/Float48.h"

using namespace tool_tests;
using stationdata::FileKind;

namespace {

std::vector<uint8_t> Rebuilt(const std::string& dumpText, const std::string& name) {
  std::vector<std::string> notes;
  auto files = stationdata::BuildFiles(stationdata::ParseIni(dumpText, "dump.ini"), std::nullopt, notes);
  for (const auto& f : files)
    if (f.name == name) return f.bytes;
  ADD_FAILURE() << "the dump of " << name << " built no " << name;
  return {};
}

// Every file of the example station, as committed.
TEST(DumpBuild, ExampleStationFilesRebuildByteForByte) {
  const char* names[] = {"STNSETUP.DTA", "SITELIST.DTA", "RIGTUNE.DTA", "ROTACAL.DTA",
                         "ROTECAL.DTA",  "XPMODES.DTA",  "RADAT.SAT",   "KARPISTE.DTA"};
  for (const char* name : names) {
    SCOPED_TRACE(name);
    std::vector<uint8_t> bytes = ReadBytes(ExampleStation() + "/" + name);
    ASSERT_FALSE(bytes.empty());
    auto kind = stationdata::KindFromFileName(name);
    ASSERT_TRUE(kind);
    EXPECT_EQ(Rebuilt(stationdata::DumpFile(*kind, bytes, name), name), bytes);
  }
}

// Descriptions with what the example does not have: unused fields set,
// blanks at the ends of names, unused slots between used ones, a mode file in
// MIRVALO's records, a range count that differs from the ranges given.
TEST(DumpBuild, UnusualContentRebuildsByteForByte) {
  struct Case {
    const char* name;
    const char* ini;
  } cases[] = {
      {"SITELIST.DTA",
       "[site]\nsiteName = \" Lähde \"\nlatitudeDeg = -33.9\nlongitudeDeg = 151.2\nheightM = -2.5\n"
       "[site]\nsiteName =\n"
       "[site]\nsiteName = \"A #1\"\nlatitudeDeg = 0.1\nlongitudeDeg = -0.1\nheightM = 0\n"},
      {"RIGTUNE.DTA",
       "[frequency]\nleadingWord = 513\nrigSatName = \"\"\nfsk = 7\nuplinkMHz = 0\ndownlinkMHz = 1e-7\n"
       "[frequency]\nrigSatName = ISS \nuplinkMHz = 145.99\ndownlinkMHz = 437.8\n"},
      {"ROTACAL.DTA",
       "[azimuth]\nleadingWord = -1\nazCountAtRef = 0\nazCountAtEnd = 255\nazCountsPerDeg = -0.7\n"
       "azRefDeg = 360\nspareReal = 57.295779\nazEndMargin = 0\n"},
      {"XPMODES.DTA",
       "[modes]\nprogram = mirvalo\nuseFirstSite = 9\n"
       "[schedule]\nscheduleSatName =\n"
       "[schedule]\nleadingWord = 3\nscheduleSatName = FO-29\nscheduleKind = phase\nphaseRangeCount = 1\n"
       "range = \"\" 0 0\nrange = \"J \" 255 0\n"},
      {"XPMODES.DTA",
       "[schedule]\nscheduleSatName = AO-91\nscheduleKind = time\nperiodCount = 3\n"
       "period = 1 366.99999 \" \" \"\" \"a b\"\n"},
      {"XPMODES.DTA", "[schedule]\nscheduleSatName = AO-92\nscheduleKind = time\nperiod = 3 5 \"#\" \"#1\" \"#2\"\n"},
      {"RADAT.SAT",
       "[satellite]\nname =\n[satellite]\nname = FIFTEEN-CHARS-X\nepochYear = 0\nepochDay = 366.5\n"
       "inclination = 180\nraan = 0\neccentricity = 0.999\nargPerigee = 360\nmeanAnomaly = 0\n"
       "meanMotion = 0.05\nsemiMajorAxis = 42164.1\n"},
      {"KARPISTE.DTA", "[map]\nrun = 25 0 639 -5\nrun = 175 320 320\n"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.ini);
    std::vector<uint8_t> built = Rebuilt(c.ini, c.name);
    ASSERT_FALSE(built.empty());
    std::string dumped = stationdata::DumpFile(*stationdata::KindFromFileName(c.name), built, c.name);
    EXPECT_EQ(Rebuilt(dumped, c.name), built) << dumped;
  }
}

// Reals are printed in the fewest digits that store as the same 48-bit value.
TEST(DumpBuild, RealsPrintInTheFewestDigitsThatKeepTheirBytes) {
  struct Case {
    double value;
    const char* text;
  } cases[] = {
      {0.1, "0.1"},            {30, "30"},         {-1.5, "-1.5"},     {1e-7, "1e-07"},
      {0, "0"},                {145.95, "145.95"}, {57.295779, "57.295779"},
      {1.0 + std::ldexp(1.0, -39), "1.000000000002"},  // one step above 1: needs 13 digits
  };
  for (const Case& c : cases) {
    double stored = RoundToFloat48(c.value);
    EXPECT_EQ(stationdata::RealText48(stored), c.text) << c.value;
  }
}

TEST(DumpBuild, KindIsKnownByNameInAnyCaseOrByWord) {
  EXPECT_EQ(stationdata::KindFromFileName("some/dir/rigtune.dta"), FileKind::Frequencies);
  EXPECT_EQ(stationdata::KindFromFileName("Radat.Sat"), FileKind::Elements);
  EXPECT_FALSE(stationdata::KindFromFileName("RIGTUNE.BAK"));
  EXPECT_EQ(stationdata::KindFromWord("modes"), FileKind::Modes);
  EXPECT_FALSE(stationdata::KindFromWord("XPMODES.DTA"));
}

// The command line: dump of several files, then build of that text.
TEST(DumpBuild, CommandLineDumpThenBuildGivesTheStationBack) {
  std::vector<std::string> args = {"dump"};
  for (const char* n : {"STNSETUP.DTA", "SITELIST.DTA", "RIGTUNE.DTA", "ROTACAL.DTA", "ROTECAL.DTA", "XPMODES.DTA"})
    args.push_back(ExampleStation() + "/" + n);
  CliResult dump = RunCli(args);
  ASSERT_EQ(dump.code, 0) << dump.err;
  std::string dir = testing_support::MakeTempDir("dumpbuild");
  WriteText(dir + "/station.ini", dump.out);
  CliResult build = RunCli({"build", dir + "/station.ini", "--out", dir});
  ASSERT_EQ(build.code, 0) << build.err;
  EXPECT_NE(build.out.find("XPMODES.DTA: 3 schedules in 7 records of 789 bytes, for ORVELA"), std::string::npos)
      << build.out;
  for (size_t i = 1; i < args.size(); ++i) {
    std::string name = args[i].substr(args[i].find_last_of('/') + 1);
    EXPECT_EQ(ReadBytes(dir + "/" + name), ReadBytes(args[i])) << name;
  }
}

// The committed data files are what the committed descriptions build, in
// both example stations; MIRVALO's shares the element sets and the map.
TEST(DumpBuild, ExampleStationsAreTheirDescriptions) {
  const std::string mirvalo = std::string(STATION_SOURCE_DIR) + "/examples/mirvalo-station";
  for (const std::string& example : {ExampleStation(), mirvalo}) {
    SCOPED_TRACE(example);
    std::string dir = testing_support::MakeTempDir("example");
    CliResult build = RunCli({"build", example + "/station.ini", "--out", dir});
    ASSERT_EQ(build.code, 0) << build.err;
    for (const char* n : {"STNSETUP.DTA", "SITELIST.DTA", "RIGTUNE.DTA", "ROTACAL.DTA", "ROTECAL.DTA", "XPMODES.DTA"})
      EXPECT_EQ(ReadBytes(dir + "/" + n), ReadBytes(example + "/" + n)) << n;
    CliResult tle = RunCli({"tle", example + "/amateur.tle", "--out", dir});
    ASSERT_EQ(tle.code, 0) << tle.err;
    EXPECT_EQ(ReadBytes(dir + "/RADAT.SAT"), ReadBytes(example + "/RADAT.SAT"));
  }
  EXPECT_EQ(ReadBytes(mirvalo + "/XPMODES.DTA").size(), 7u * 67);
  for (const char* n : {"amateur.tle", "KARPISTE.DTA", "SO-50com.dta"})
    EXPECT_EQ(ReadBytes(mirvalo + "/" + n), ReadBytes(ExampleStation() + "/" + n)) << n << " is a copy";
}

}  // namespace

namespace {

// A list of unused slots only still dumps as a description that builds it.
TEST(DumpBuild, FileOfUnusedSlotsRebuilds) {
  for (const char* ini : {"[site]\nsiteName =\n", "[frequency]\nrigSatName =\n", "[satellite]\nname =\n"}) {
    auto files = BuildText(ini);
    ASSERT_EQ(files.size(), 1u) << ini;
    const auto& f = files[0];
    std::string dumped = stationdata::DumpFile(*stationdata::KindFromFileName(f.name), f.bytes, f.name);
    EXPECT_EQ(Rebuilt(dumped, f.name), f.bytes) << dumped;
  }
}

}  // namespace

namespace {

// dump *.DTA of a whole station: the map is left out, so that the
// description is one an operator edits, and its build gives the station back
// with the map kept as it was.
TEST(DumpBuild, DumpOfSeveralFilesLeavesTheMapOutUnlessAsked) {
  std::vector<std::string> args = {"dump"};
  const char* names[] = {"KARPISTE.DTA", "RIGTUNE.DTA", "ROTACAL.DTA", "ROTECAL.DTA",
                         "SITELIST.DTA", "STNSETUP.DTA", "XPMODES.DTA"};  // the order of *.DTA
  for (const char* n : names) args.push_back(ExampleStation() + "/" + n);
  CliResult dump = RunCli(args);
  ASSERT_EQ(dump.code, 0) << dump.err;
  EXPECT_EQ(dump.out.find("[map]"), std::string::npos);
  EXPECT_EQ(dump.out.find("run ="), std::string::npos);
  EXPECT_NE(dump.out.find("KARPISTE.DTA: the world map, left out (stationdata dump "), std::string::npos) << dump.out;
  EXPECT_LT(std::count(dump.out.begin(), dump.out.end(), '\n'), 200) << "a description, not the map's runs";

  std::string dir = testing_support::MakeTempDir("dumpall");
  const std::vector<uint8_t> ownMap = {0, 0, 30, 0, 10, 0, 20, 0, 0, 0, 0, 0, 0, 0, 0, 0};
  testing_support::WriteFile(dir, "KARPISTE.DTA", ownMap);
  WriteText(dir + "/station.ini", dump.out);
  CliResult build = RunCli({"build", dir + "/station.ini", "--out", dir});
  ASSERT_EQ(build.code, 0) << build.err;
  EXPECT_EQ(ReadBytes(dir + "/KARPISTE.DTA"), ownMap) << "the station's map is kept";
  for (size_t i = 2; i < args.size(); ++i) {
    std::string name = args[i].substr(args[i].find_last_of('/') + 1);
    EXPECT_EQ(ReadBytes(dir + "/" + name), ReadBytes(args[i])) << name;
  }

  // Asked for: the map file alone, or every file taken as a map.
  for (const std::vector<std::string>& asked :
       {std::vector<std::string>{"dump", ExampleStation() + "/KARPISTE.DTA"},
        std::vector<std::string>{"dump", ExampleStation() + "/KARPISTE.DTA", dir + "/KARPISTE.DTA", "--as", "map"}}) {
    CliResult map = RunCli(asked);
    ASSERT_EQ(map.code, 0) << map.err;
    EXPECT_NE(map.out.find("[map]\nrun = "), std::string::npos);
    EXPECT_EQ(map.out.find("left out"), std::string::npos);
  }
}

// A description without [modes]: a mode file with no schedules in the
// program's records, which dumps and builds back; a station's own mode file
// is kept.
TEST(DumpBuild, DescriptionWithoutModesWritesAnEmptyModeFileUnlessOneIsThere) {
  const std::string ini =
      "[site]\nsiteName = Espoo\nlatitudeDeg = 60.1867\nlongitudeDeg = 24.8283\nheightM = 30\n";
  struct Case {
    std::vector<std::string> extra;
    size_t recordSize;
    const char* note;
  } cases[] = {
      {{}, 789, "/XPMODES.DTA: 0 schedules in 7 records of 789 bytes, for ORVELA (the description has no [modes])"},
      {{"--program", "mirvalo"}, 67,
       "/XPMODES.DTA: 0 schedules in 7 records of 67 bytes, for MIRVALO (the description has no [modes])"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.recordSize);
    std::string dir = testing_support::MakeTempDir("nomodes");
    WriteText(dir + "/station.ini", ini);
    std::vector<std::string> args = {"build", dir + "/station.ini", "--out", dir};
    args.insert(args.end(), c.extra.begin(), c.extra.end());
    CliResult build = RunCli(args);
    ASSERT_EQ(build.code, 0) << build.err;
    EXPECT_NE(build.out.find(c.note), std::string::npos) << build.out;
    const std::vector<uint8_t> modes = ReadBytes(dir + "/XPMODES.DTA");
    EXPECT_EQ(modes, std::vector<uint8_t>(7 * c.recordSize, 0));
    std::string dumped = stationdata::DumpFile(FileKind::Modes, modes, "XPMODES.DTA");
    EXPECT_EQ(Rebuilt(dumped, "XPMODES.DTA"), modes) << dumped;
  }

  // A mode file already there, in any letter case, is the station's own.
  std::string dir = testing_support::MakeTempDir("ownmodes");
  const std::vector<uint8_t> own = ReadBytes(ExampleStation() + "/XPMODES.DTA");
  testing_support::WriteFile(dir, "xpmodes.dta", own);
  WriteText(dir + "/station.ini", ini);
  CliResult build = RunCli({"build", dir + "/station.ini", "--out", dir, "--program", "mirvalo"});
  ASSERT_EQ(build.code, 0) << build.err;
  EXPECT_NE(build.out.find("/XPMODES.DTA: kept as it is (the description has no [modes])"), std::string::npos)
      << build.out;
  EXPECT_EQ(Entries(dir), (std::set<std::string>{"SITELIST.DTA", "station.ini", "xpmodes.dta"}));
  EXPECT_EQ(ReadBytes(dir + "/xpmodes.dta"), own);
}

}  // namespace
