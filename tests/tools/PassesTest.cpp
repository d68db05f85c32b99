// stationdata passes: the table, the pair view and their JSON for the
// example station, the modes in force as each program shows them, the sky
// plot, the refused inputs, and the passes against skyfield's.
#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <set>
#include <sstream>

#include <nlohmann/json.hpp>

#include "ToolFixtures.h"
#include "support/PngRead.h"

using namespace tool_tests;
using json = nlohmann::ordered_json;

namespace {

// The README's window: `make run`'s clock, 13:34 Finnish time.
const std::vector<std::string> kReadmeWindow = {"passes", "--dir", ExampleStation(), "--from", "2018-01-21T11:34:00"};

std::vector<std::string> With(std::vector<std::string> args, const std::vector<std::string>& more) {
  args.insert(args.end(), more.begin(), more.end());
  return args;
}

std::vector<std::string> Lines(const std::string& text) {
  std::vector<std::string> lines;
  std::istringstream in(text);
  for (std::string line; std::getline(in, line);) lines.push_back(line);
  return lines;
}

TEST(Passes, TheExampleStationsTableFromTheReadmesInstant) {
  const CliResult r = RunCli(With(kReadmeWindow, {"--hours", "24"}));
  ASSERT_EQ(r.code, 0) << r.err;
  EXPECT_EQ(r.err, "");
  const std::vector<std::string> lines = Lines(r.out);
  ASSERT_GT(lines.size(), 40u);
  EXPECT_EQ(lines[0], "Espoo 60.1867 N 24.8283 E 30 m, 2018-01-21 11:34 UTC + 24 h, ORVELA");
  EXPECT_EQ(lines[2], "Date        Satellite      Start   Az  Max    El   Az  End     Az    Dur  Mode");
  // SO-50's first pass is the one `make run` shows: from 11:38, 41 degrees at 11:45.
  std::string so50, ao7;
  for (const std::string& l : lines) {
    if (so50.empty() && l.find("SO-50") != std::string::npos) so50 = l;
    if (ao7.empty() && l.find("AO-7 ") != std::string::npos) ao7 = l;
  }
  EXPECT_EQ(so50, "2018-01-21  SO-50          11:38  304  11:45  41  224  11:52  152   0:14");
  // AO-7's phase schedule: mode B in force at its maximum.
  EXPECT_EQ(ao7, "2018-01-21  AO-7           11:46  144  11:57  77   68  12:08  335   0:22  B    0-127");
  // In time order, every satellite of the catalogue, within the window.
  std::set<std::string> names;
  for (size_t i = 3; i < lines.size(); ++i) {
    names.insert(lines[i].substr(12, 13));
    if (i > 3) {
      EXPECT_LE(lines[i - 1].substr(0, 10) + lines[i - 1].substr(27, 5), lines[i].substr(0, 10) + lines[i].substr(27, 5));
    }
  }
  EXPECT_EQ(names.size(), 10u);
  EXPECT_EQ(lines.back().substr(0, 10), "2018-01-22");
  EXPECT_LE(lines.back().substr(27, 5), "11:34");
}

TEST(Passes, JsonOfTheTableAndOfThePair) {
  const CliResult table = RunCli(With(kReadmeWindow, {"--hours", "3", "--select", "SO-50,AO-7", "--json"}));
  ASSERT_EQ(table.code, 0) << table.err;
  const json passes = json::parse(table.out);
  ASSERT_EQ(passes.size(), 4u);
  EXPECT_EQ(passes[0].dump(),
            R"({"satellite":"SO-50","start":"2018-01-21T11:38:00Z","start_az":304,"max":"2018-01-21T11:45:00Z",)"
            R"("max_el":41,"max_az":224,"end":"2018-01-21T11:52:00Z","end_az":152,"mode":null})");
  EXPECT_EQ(passes[1]["mode"], "B    0-127");

  // The example's alternation (README): SO-50 rises first and is tracked
  // after both searches; AO-7's pass begins while SO-50 is up; after it,
  // SO-50 rises next, and AO-7 again after SO-50's next pass.
  const CliResult pair = RunCli(With(kReadmeWindow, {"--hours", "3", "--pair", "AO-7,SO-50", "--json"}));
  ASSERT_EQ(pair.code, 0) << pair.err;
  const json plan = json::parse(pair.out);
  EXPECT_EQ(plan["passes"], passes);
  EXPECT_EQ(plan["switches"].dump(),
            R"([{"time":"2018-01-21T11:34:00Z","to":"AO-7"},{"time":"2018-01-21T11:34:00Z","to":"SO-50"},)"
            R"({"time":"2018-01-21T11:46:00Z","to":"AO-7"},{"time":"2018-01-21T12:09:00Z","to":"SO-50"},)"
            R"({"time":"2018-01-21T13:30:00Z","to":"AO-7"}])");

  const CliResult text = RunCli(With(kReadmeWindow, {"--hours", "3", "--pair", "AO-7,SO-50"}));
  ASSERT_EQ(text.code, 0);
  EXPECT_NE(text.out.find("Alternation: AO-7 first (it has priority when both can be heard), SO-50 second\n\n"
                          "Tracked from      Satellite      Why\n"
                          "2018-01-21 11:34  AO-7           the first satellite, at the start\n"
                          "2018-01-21 11:34  SO-50          rises next\n"
                          "2018-01-21 11:46  AO-7           its pass begins: the first has priority\n"),
            std::string::npos)
      << text.out;
}

// The mode in force at each maximum as each program's mode display shows
// it: ORVELA's timed period and phase ranges, MIRVALO's phase ranges only.
TEST(Passes, TheModeInForceAsEachProgramShowsIt) {
  const std::string site =
      "[site]\nsiteName = Espoo\nlatitudeDeg = 60.1867\nlongitudeDeg = 24.8283\nheightM = 30\n"
      "[modes]\nuseFirstSite = no\n"
      "[schedule]\nscheduleSatName = AO-7\nscheduleKind = phase\nrange = B 0 127\nrange = A 128 255\n";
  struct Case {
    stationdata::ProgramKind program;
    const char* word;
    std::string so50Schedule;
    const char* so50;  // at 11:45
    const char* ao7;
  } cases[] = {
      {stationdata::ProgramKind::Orvela, "orvela",
       "[schedule]\nscheduleSatName = SO-50\nscheduleKind = time\nperiod = 21.48 21.5 J 1130 1200\n",
       "Jakso UTC 1130J1200", "B    0-127"},
      {stationdata::ProgramKind::Mirvalo, "mirvalo",
       "[schedule]\nscheduleSatName = SO-50\nscheduleKind = phase\nrange = FM 10 240\n", "FM  10-240", "B    0-127"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.word);
    const std::string dir = BuildStation("passes-modes", site + c.so50Schedule, c.program);
    ASSERT_EQ(RunCli({"tle", ExampleStation() + "/amateur.tle", "--out", dir}).code, 0);
    const CliResult r = RunCli({"passes", "--dir", dir, "--from", "2018-01-21T11:34:00", "--hours", "3", "--select",
                                "SO-50,AO-7", "--json", "--program", c.word});
    ASSERT_EQ(r.code, 0) << r.err;
    const json passes = json::parse(r.out);
    ASSERT_EQ(passes.size(), 4u);
    EXPECT_EQ(passes[0]["satellite"], "SO-50");
    EXPECT_EQ(passes[0]["mode"], c.so50);
    EXPECT_EQ(passes[2]["satellite"], "SO-50");
    if (c.program == stationdata::ProgramKind::Orvela) {
      EXPECT_EQ(passes[2]["mode"], nullptr) << "13:24, after the period";
    }
    EXPECT_EQ(passes[1]["mode"], c.ao7);
  }
}

TEST(Passes, ASkyPlotOfThePasses) {
  const std::string dir = testing_support::MakeTempDir("passes-plot");
  struct Case {
    const char* hours;
    size_t trackColours;  // the first passes' colours, one each
  } cases[] = {{"3", 12}, {"0.01", 0}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.hours);
    const std::string png = dir + "/sky.png";
    const CliResult r = RunCli(With(kReadmeWindow, {"--hours", c.hours, "--plot", png}));
    ASSERT_EQ(r.code, 0) << r.err;
    const testing_support::DecodedPng image = testing_support::ReadPng(png);
    ASSERT_TRUE(image.ok);
    EXPECT_EQ(image.width, 640);
    EXPECT_EQ(image.height, 480);
    std::set<uint32_t> colours(image.rgb.begin(), image.rgb.end());
    // The frame: the sky black, the rings dark grey, the horizon light grey, the texts white.
    for (uint32_t frame : {0x000000u, 0x555555u, 0xAAAAAAu, 0xFFFFFFu}) EXPECT_EQ(colours.count(frame), 1u) << frame;
    EXPECT_EQ(colours.size(), 4 + c.trackColours);
    // The horizon at the top of the circle, north; the title on the first rows.
    EXPECT_EQ(image.rgb[48 * 640 + 320], 0xAAAAAAu);
    size_t title = 0;
    for (int y = 8; y < 16; ++y)
      for (int x = 0; x < 640; ++x) title += image.rgb[y * 640 + x] == 0xFFFFFFu;
    EXPECT_GT(title, 200u);
  }
  const CliResult refused = RunCli(With(kReadmeWindow, {"--plot", dir + "/no/such/dir/sky.png"}));
  EXPECT_EQ(refused.code, 1);
  EXPECT_NE(refused.err.find(dir + "/no/such/dir/sky.png: "), std::string::npos) << refused.err;
}

TEST(Passes, RefusedInputs) {
  const std::string empty = testing_support::MakeTempDir("passes-empty");
  const std::string shortSets = testing_support::MakeTempDir("passes-short");
  testing_support::WriteFile(shortSets, "RADAT.SAT", std::vector<uint8_t>(100, 0));
  struct Case {
    std::vector<std::string> args;
    int code;
    std::string message;  // the whole of standard error
  } cases[] = {
      {{"passes", "--dir", empty}, 1, "stationdata: " + empty + "/SITELIST.DTA: missing (stationdata build writes it)\n"},
      {{"passes", "--dir", empty, "--position", "60,25,0"}, 1,
       "stationdata: " + empty + "/RADAT.SAT: missing (stationdata tle writes it)\n"},
      {{"passes", "--dir", shortSets, "--position", "60,25,0"}, 1,
       "stationdata: " + shortSets + "/RADAT.SAT: 100 bytes, shorter than the programs' 49 records of 78 bytes\n"},
      {With(kReadmeWindow, {"--program", "mirvalo"}), 1,
       "stationdata: " + ExampleStation() +
           "/XPMODES.DTA: 5523 bytes, not the 7 records of 67 bytes MIRVALO reads; it holds ORVELA's records "
           "(--program orvela)\n"},
      {With(kReadmeWindow, {"--site", "5"}), 1,
       "stationdata: " + ExampleStation() + "/SITELIST.DTA: no site 5 (its sites: 1 Espoo, 2 Sodankylä, 3 Tampere)\n"},
      // A bad option: one line, exit 2.
      {With(kReadmeWindow, {"--hours", "400"}), 2, "stationdata: --hours: 400 is outside 0..336 hours, the search's 14 days\n"},
      {With(kReadmeWindow, {"--hours", "0"}), 2, "stationdata: --hours: the window needs a length above 0\n"},
      {With(kReadmeWindow, {"--min-el", "x"}), 2, "stationdata: --min-el: \"x\" is not a number\n"},
      {{"passes", "--from", "2018-02-30T00:00:00"}, 2,
       "stationdata: --from: \"2018-02-30T00:00:00\" is not a UTC date and time YYYY-MM-DDTHH:MM:SS of the years "
       "1986-2085\n"},
      {{"passes", "--from", "2090-01-01T00:00:00"}, 2,
       "stationdata: --from: \"2090-01-01T00:00:00\" is not a UTC date and time YYYY-MM-DDTHH:MM:SS of the years "
       "1986-2085\n"},
      {With(kReadmeWindow, {"--site", "7"}), 2, "stationdata: --site: \"7\" is not a site number 1-6\n"},
      {With(kReadmeWindow, {"--site", "1", "--position", "60,25,0"}), 2,
       "stationdata: --site and --position name the station twice: give one\n"},
      {With(kReadmeWindow, {"--position", "91,25,0"}), 2, "stationdata: --position: 91 is outside -90..90 degrees of latitude\n"},
      {With(kReadmeWindow, {"--position", "60,25"}), 2, "stationdata: --position: \"60,25\" is not LAT,LON,HEIGHT_M\n"},
      {With(kReadmeWindow, {"--select", "ISS,XX"}), 2,
       "stationdata: --select: no satellite \"XX\" in RADAT.SAT (it holds AO-7, UO-11, FO-29, AO-27, SO-50, ISS, "
       "CO-55, AO-73, AO-85, AO-91)\n"},
      {With(kReadmeWindow, {"--pair", "AO-7"}), 2, "stationdata: --pair takes two satellites, A,B\n"},
      {With(kReadmeWindow, {"--pair", "AO-7,AO-7"}), 2,
       "stationdata: --pair: AO-7 twice; the alternation is of two satellites\n"},
      {With(kReadmeWindow, {"--pair", "AO-7,ISS", "--select", "ISS"}), 2,
       "stationdata: --pair names the satellites: leave out --select\n"},
      {With(kReadmeWindow, {"--program", "orvella"}), 2, "stationdata: --program is orvela or mirvalo, not orvella\n"},
      // Before the epoch of an element set: the pair needs both.
      {{"passes", "--dir", ExampleStation(), "--from", "2018-01-20T12:00:00", "--pair", "AO-85,AO-7"}, 1,
       "stationdata: AO-7: the window starts before the epoch of its element set (2018-01-20 22:17 UTC), where the "
       "programs refuse to start; left out\nstationdata: --pair: the alternation needs both satellites\n"},
  };
  for (const Case& c : cases) {
    std::string joined;
    for (const std::string& a : c.args) joined += a + " ";
    SCOPED_TRACE(joined);
    const CliResult r = RunCli(c.args);
    EXPECT_EQ(r.code, c.code);
    EXPECT_EQ(r.err, c.message);
    EXPECT_EQ(r.out, "");
  }
  // An unknown option is a usage error, with the usage.
  const CliResult unknown = RunCli(With(kReadmeWindow, {"--from-utc", "x"}));
  EXPECT_EQ(unknown.code, 2);
  EXPECT_EQ(unknown.err.rfind("stationdata: unknown option --from-utc\nusage:\n", 0), 0u) << unknown.err;
}

// The mode file is judged as the programs judge it at start: a file of no
// whole number of the program's records, or of the other program's records,
// is refused however long it is.
TEST(Passes, TheModeFileIsRefusedWhereTheProgramsRefuseIt) {
  const std::string dir = testing_support::MakeTempDir("passes-modes-size");
  for (const char* name : {"SITELIST.DTA", "RADAT.SAT"})
    std::filesystem::copy_file(ExampleStation() + "/" + name, dir + "/" + name);
  struct Case {
    const char* program;
    size_t bytes;
    std::string message;
  } cases[] = {
      {"orvela", 5600, "/XPMODES.DTA: 5600 bytes, not the 7 records of 789 bytes ORVELA reads\n"},
      {"mirvalo", 789,
       "/XPMODES.DTA: 789 bytes, not the 7 records of 67 bytes MIRVALO reads; it holds ORVELA's records "
       "(--program orvela)\n"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.bytes);
    testing_support::WriteFile(dir, "XPMODES.DTA", std::vector<uint8_t>(c.bytes, 0));
    const CliResult r = RunCli({"passes", "--dir", dir, "--from", "2018-01-21T11:34:00", "--program", c.program});
    EXPECT_EQ(r.code, 1);
    EXPECT_EQ(r.err, "stationdata: " + dir + c.message);
    EXPECT_EQ(r.out, "");
  }
}

// A window that starts before some element sets' epochs: those satellites
// are refused, one line each, and the others are listed.
TEST(Passes, SetsWithTheirEpochAfterTheWindowsStartAreLeftOut) {
  const CliResult r = RunCli({"passes", "--dir", ExampleStation(), "--from", "2018-01-20T12:00:00", "--hours", "6"});
  ASSERT_EQ(r.code, 0);
  const std::vector<std::string> refused = Lines(r.err);
  // Only AO-85's (18 January) and AO-91's (20 January, 01:52) sets are older.
  EXPECT_EQ(refused.size(), 8u) << r.err;
  for (const std::string& line : refused)
    EXPECT_NE(line.find(": the window starts before the epoch of its element set (2018-01-2"), std::string::npos)
        << line;
  const std::vector<std::string> lines = Lines(r.out);
  ASSERT_GT(lines.size(), 3u);
  std::set<std::string> listed;
  for (size_t i = 3; i < lines.size(); ++i) listed.insert(lines[i].substr(12, 13));
  EXPECT_EQ(listed, (std::set<std::string>{"AO-85        ", "AO-91        "}));
  // AO-91 is up at the window's start: its pass begins there.
  EXPECT_EQ(lines[3].substr(0, 32), "2018-01-20  AO-91          12:00");
  EXPECT_NE(lines[3].find("(up at the window's start)"), std::string::npos) << lines[3];
}

// The Python with skyfield that `make bench` installs (Debian's), or any on the path.
std::string SkyfieldPython() {
  for (const char* python : {"/usr/bin/python3", "python3"})
    if (std::system((std::string(python) + " -c 'import skyfield' > /dev/null 2>&1").c_str()) == 0) return python;
  return "";
}

long SecondsOf(const std::string& iso) {  // January 2018
  return std::stol(iso.substr(8, 2)) * 86400 + std::stol(iso.substr(11, 2)) * 3600 + std::stol(iso.substr(14, 2)) * 60 +
         std::stol(iso.substr(17, 2));
}

// Over 7 days the ISS passes of the plan are skyfield's (SGP4, the same
// element set, rises through -0.3 degrees): none missed or invented, the
// starts within a minute, the highest elevations within a degree.
TEST(Passes, TheIssPassesOfAWeekAgreeWithSkyfield) {
  const std::string python = SkyfieldPython();
  if (python.empty()) GTEST_SKIP() << "skyfield is not installed (make bench-deps installs it)";
  const std::string reference = testing_support::Shell(python + " " + STATION_SOURCE_DIR + "/tests/tools/data/skyfield_passes.py " +
                                       ExampleStation() + "/amateur.tle ISS 60.1867 24.8283 30 2018-01-21T11:34:00 7");
  const json theirs = json::parse(reference);
  const CliResult r = RunCli(With(kReadmeWindow, {"--hours", "168", "--select", "ISS", "--json"}));
  ASSERT_EQ(r.code, 0);
  const json ours = json::parse(r.out);
  ASSERT_GT(theirs.size(), 30u);
  ASSERT_EQ(ours.size(), theirs.size());
  for (size_t i = 0; i < ours.size(); ++i) {
    SCOPED_TRACE(theirs[i]["start"].get<std::string>());
    EXPECT_NEAR(SecondsOf(ours[i]["start"]), SecondsOf(theirs[i]["start"]), 60);
    EXPECT_NEAR(ours[i]["max_el"].get<double>(), theirs[i]["max_el"].get<double>(), 1.0);
  }
}

}  // namespace
