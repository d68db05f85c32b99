// Refused inputs: the message names the file, the line and the field, and
// nothing is left behind.
#include <gtest/gtest.h>

#include <sys/stat.h>

#include <cerrno>
#include <cstring>

#include <set>
#include <sstream>

#include "ToolFixtures.h"
#include "e2e/StationFixture.h"

using namespace tool_tests;

namespace {

// Feeds broken descriptions, element sets, maps and data files to the station data tool and
// compares the error text, because the position and field it names are what a user works from.
// Descriptions are built in memory and their exception text is caught; other cases go through the
// command line, where the exit code counts too. Tests that write to disk also compare the
// directory afterwards, to show that a refusal left no output or temporary file. The valid text
// below is a base to which single faults are added.
const char* const kSetup =
    "[setup]\n"
    "setupMapColour = 2\n"
    "printerPort = 1\n"
    "pulseMs = 60\n"
    "utcOffsetHours = 2\n"
    "controlThresholdDeg = 5\n"
    "tuningStepKHz = 0.5\n";

std::string Site(const std::string& name) {
  return "[site]\nsiteName = " + name + "\nlatitudeDeg = 60.2\nlongitudeDeg = 24.9\nheightM = 30\n";
}

// Returns the refusal's text, or "(accepted)" when the build goes through, so that a missing
// refusal shows up as an ordinary mismatch. Only ToolError is caught; another exception would fail
// the test by itself.
std::string BuildError(const std::string& ini, std::optional<stationdata::ProgramKind> program = {}) {
  try {
    BuildText(ini, program);
  } catch (const stationdata::ToolError& e) {
    return e.what();
  }
  return "(accepted)";
}

TEST(BadInput, DescriptionErrorsNameFileLineAndField) {
  struct Case {
    // A std::string rather than a character pointer, because one row carries a NUL byte in the
    // middle of a number and the text after it must reach the parser.
    std::string ini;
    std::string message;
  } cases[] = {
      {std::string(kSetup) + "setupMapColor = 2\n", "station.ini:8: [setup] setupMapColor: unknown key"},
      {"[setup]\nprinterPort = 3\n", "station.ini:2: [setup] printerPort: 3 is outside 1..2"},
      {std::string(kSetup) + "pulseMs = 70\n", "station.ini:8: [setup] pulseMs: given twice"},
      {std::string(kSetup) + "pulseBeep = maybe\n", "station.ini:8: [setup] pulseBeep: \"maybe\" is not yes, no or 0..255"},
      {"[setup]\nsetupMapColour = 2\n", "station.ini:1: [setup]: printerPort is missing"},
      {std::string(kSetup) + "[setup]\n", "station.ini:8: [setup]: a second [setup] section"},
      {"[sites]\n", "station.ini:1: unknown section [sites]"},
      {"siteName = Espoo\n", "station.ini:1: \"siteName = Espoo\" stands before the first [section]"},
      {"[site]\nsiteName Espoo\n", "station.ini:2: expected [section] or key = value, found \"siteName Espoo\""},
      {Site("Helsinki-Vantaa airport"),
       "station.ini:2: [site] siteName: \"Helsinki-Vantaa airport\" is longer than 15 characters"},
      {Site("Tōkyō"), "station.ini:2: [site] siteName: \"Tōkyō\" has a character that code page 437 does not have"},
      {Site("X"), "station.ini:2: [site] siteName: a one-character name marks an unused slot"},
      {"[site]\nsiteName = Espoo\nlatitudeDeg = 60,2\n", "station.ini:3: [site] latitudeDeg: \"60,2\" is not a number"},
      {"[site]\nsiteName = Espoo\nlatitudeDeg = 90.5\n", "station.ini:3: [site] latitudeDeg: 90.5 is outside -90..90"},
      {Site("A1") + Site("A2") + Site("A3") + Site("A4") + Site("A5") + Site("A6") + Site("A7"),
       "station.ini:31: [site]: more than 6 sections: SITELIST.DTA holds 6 records"},
      {"[frequency]\nrigSatName = FUNCUBE-1 (AO-73)\n",
       "station.ini:2: [frequency] rigSatName: \"FUNCUBE-1 (AO-73)\" is longer than 13 characters"},
      {"[azimuth]\nazCountAtRef = 10\nazCountAtEnd = 250\nazCountsPerDeg = 0\nazEndMargin = 2\n",
       "station.ini:1: [azimuth]: azRefDeg is missing"},
      {"[azimuth]\nazCountAtRef = 10\nazCountAtEnd = 250\nazCountsPerDeg = 0\nazRefDeg = 180\nazEndMargin = 2\n",
       "station.ini:4: [azimuth] azCountsPerDeg: must not be 0"},
      {"[azimuth]\nazCountAtRef = 10\nazCountAtEnd = 300\n", "station.ini:3: [azimuth] azCountAtEnd: 300 is outside 0..255"},
      {"[elevation]\nelThresholdDeg = 0\nelMaxDeg = 90\nelCountAtZero = 20\nelCountsPerDeg = 0\n",
       "station.ini:5: [elevation] elCountsPerDeg: must not be 0"},
      {"[azimuth]\nazCountAtRef = 10\nazCountAtEnd = 30\nazCountsPerDeg = 1\nazRefDeg = 180\nazEndMargin = 5\n",
       "station.ini:6: [azimuth] azEndMargin: 5 leaves no room between the end stops (azCountAtRef 10, azCountAtEnd 30): "
       "4 x azEndMargin must be less than azCountAtEnd - azCountAtRef"},
      {"[azimuth]\nazCountAtRef = 250\nazCountAtEnd = 10\nazCountsPerDeg = 1\nazRefDeg = 180\nazEndMargin = 0\n",
       "station.ini:6: [azimuth] azEndMargin: 0 leaves no room between the end stops (azCountAtRef 250, azCountAtEnd 10): "
       "4 x azEndMargin must be less than azCountAtEnd - azCountAtRef"},
      {"[elevation]\nelThresholdDeg = 0\nelMaxDeg = 90\nelCountAtZero = 20\nelCountsPerDeg = 2.7\n",
       "station.ini:3: [elevation] elMaxDeg: its count, elCountAtZero + elCountsPerDeg x elMaxDeg = 263, is outside 0..255"},
      {"[modes]\nprogram = dos\n", "station.ini:2: [modes] program: \"dos\" is not orvela or mirvalo"},
      {"[schedule]\nscheduleSatName = AO-7\nscheduleKind = phases\n",
       "station.ini:3: [schedule] scheduleKind: \"phases\" is not phase or time"},
      {"[schedule]\nscheduleSatName = AO-7\nscheduleKind = phase\n",
       "station.ini:1: [schedule]: a phase schedule needs 1 to 6 ranges"},
      {"[schedule]\nscheduleSatName = AO-7\nscheduleKind = phase\nrange = B 0 256\n",
       "station.ini:4: [schedule] range: 256 is outside 0..255"},
      {"[schedule]\nscheduleSatName = AO-7\nscheduleKind = phase\nrange = B 0\n",
       "station.ini:4: [schedule] range: \"B 0\" is not NAME START END"},
      {"[schedule]\nscheduleSatName = AO-7\nscheduleKind = phase\nrange = A 0 1\nrange = B 2 3\nrange = C 4 5\n"
       "range = D 6 7\nrange = E 8 9\nrange = F 10 11\nrange = G 12 13\n",
       "station.ini:10: [schedule] range: more than 6 phase ranges"},
      {"[schedule]\nscheduleSatName = SO-50\nscheduleKind = time\nperiod = 21.5 20.5 J\n",
       "station.ini:4: [schedule] period: the period ends before it starts"},
      {"[schedule]\nscheduleSatName = SO-50\nscheduleKind = time\nperiod = 20.5 20.6 JA\n",
       "station.ini:4: [schedule] period: \"JA\" is longer than 1 characters"},
      {std::string(8, ' ') + "\n" + [] {
         std::string s;
         for (int i = 0; i < 8; ++i) s += "[schedule]\nscheduleSatName =\n";
         return s;
       }(),
       "station.ini:16: [schedule]: more than 7 schedules: XPMODES.DTA holds 7 records"},
      {"[satellite]\nname = AO-7\nepochYear = 18\nepochDay = 20.9\ninclination = 101.7\nraan = 350\n"
       "eccentricity = 1\nargPerigee = 260\nmeanAnomaly = 115\nmeanMotion = 12.5\n",
       "station.ini:7: [satellite] eccentricity: must be below 1"},
      {"[satellite]\nname = AO-7\nepochYear = 18\nepochDay = 20.9\ninclination = 101.7\nraan = 350\n"
       "eccentricity = 0.001\nargPerigee = 260\nmeanAnomaly = 115\nmeanMotion = 0\n",
       "station.ini:10: [satellite] meanMotion: give a mean motion of at least 0.1 or a semiMajorAxis of at least 1000 km"},
      {"[satellite]\nname = AO-7\nepochYear = 2018\n", "station.ini:3: [satellite] epochYear: 2018 is outside 0..99"},
      {"[map]\nrun = 0 10 20\n", "station.ini:2: [map] run: 0 is outside 25..175"},
      {"[map]\nrun = 30 20 10\n", "station.ini:2: [map] run: the run ends before it starts"},
      {"# nothing but a comment\n", "station.ini: no section for any data file"},
      {"[site]\nsiteName = Espoo\nlatitudeDeg = 60" + std::string(1, '\0') + "5\n", "station.ini:3: a NUL byte in the line"},
      {Site("\"Espoo"), "station.ini:2: [site] siteName: \"Espoo has a quote that is not closed"},
      {"[schedule]\nscheduleSatName = AO-7\nscheduleKind = phase\nrange = \"B 0 1\n",
       "station.ini:4: [schedule] range: \"\"B 0 1\" has a quote that is not closed"},
      {"[schedule]\nscheduleSatName = SO-50\nscheduleKind = time\nperiod = 3 \"5\"\"[\" J\n",
       "station.ini:4: [schedule] period: \"3 \"5\"\"[\" J\" has a quote inside a word"},
      {"[schedule]\nscheduleSatName = SO-50\nscheduleKind = time\nperiod = 3 5 J 12\"0 1300\n",
       "station.ini:4: [schedule] period: \"3 5 J 12\"0 1300\" has a quote inside a word"},
      {Site("Es\tpoo"), "station.ini:2: [site] siteName: \"Es\tpoo\" has a tab: a name holds blanks, not tabs"},
      {Site("A•B"), "station.ini:2: [site] siteName: \"A•B\" has a character that the console takes as a control "
                    "character"},
      {"[satellite]\nname = AO-7\nepochYear = 18\nepochDay = 20.9\ninclination = 101.7\nraan = 350\n"
       "eccentricity = 0.001\nargPerigee = 260\nmeanAnomaly = 115\nmeanMotion = 19.5\n",
       "station.ini:10: [satellite] meanMotion: the semi-major axis 5830.547887 km (given or derived) is outside "
       "6000..2500000"},
  };
  // The description is printed on a mismatch, since the rows have no names.
  for (const Case& c : cases) EXPECT_EQ(BuildError(c.ini), c.message) << c.ini;
}

// The program can be chosen by the caller or by a [modes] section in the description, and the
// refusal must come either way.
TEST(BadInput, TimedSchedulesAreRefusedForMirvalo) {
  const std::string ini = "[schedule]\nscheduleSatName = SO-50\nscheduleKind = time\nperiod = 20.5 20.6 J\n";
  EXPECT_EQ(BuildError(ini, stationdata::ProgramKind::Mirvalo),
            "station.ini:3: [schedule] scheduleKind: timed schedules are kept only in ORVELA's 789-byte records "
            "(--program orvela)");
  EXPECT_EQ(BuildError("[modes]\nprogram = mirvalo\n[schedule]\nperiodCount = 1\n"),
            "station.ini:4: [schedule] periodCount: timed periods are kept only in ORVELA's 789-byte records "
            "(--program orvela)");
}

// A refused description leaves the station directory as it was: the files
// before the bad section are not written either, and no temporary file stays.
TEST(BadInput, RefusedBuildLeavesTheDirectoryAsItWas) {
  std::string dir = testing_support::MakeTempDir("partial");
  // Three bytes cannot be mistaken for a freshly written setup record, which has 23.
  const std::vector<uint8_t> old = {1, 2, 3};
  testing_support::WriteFile(dir, "STNSETUP.DTA", old);
  WriteText(dir + "/station.ini", std::string(kSetup) + Site("Espoo") + "[frequency]\nrigSatName = AO-7\nuplinkMHz = x\n");
  CliResult r = RunCli({"build", dir + "/station.ini", "--out", dir});
  EXPECT_EQ(r.code, 1);
  EXPECT_EQ(r.err, "stationdata: " + dir + "/station.ini:15: [frequency] uplinkMHz: \"x\" is not a number\n");
  EXPECT_EQ(ReadBytes(dir + "/STNSETUP.DTA"), old);
  // The description lies in the output directory too, so it belongs to the expected entries. A
  // SITELIST.DTA or a leftover temporary file would make the sets differ.
  EXPECT_EQ(Entries(dir), (std::set<std::string>{"STNSETUP.DTA", "station.ini"}));
}

// A name line and two element lines of 69 characters whose last digits, 2 and 4, are correct
// checksums. The cases below rely on that: each changes one thing in an otherwise acceptable set.
const char* const kIss =
    "ISS\n"
    "1 25544U 98067A   18020.89808844  .00002078  00000-0  38550-4 0  9992\n"
    "2 25544  51.6424  32.9776 0003646  28.7227  39.5332 15.54190080 95614\n";

// Two helpers make the faults. One leaves the checksum as it was, for faults in the checksum, the
// layout or the name; the other renews it, so that a bad value gets past the checksum and reaches
// the range checks.
TEST(BadInput, ElementSetErrors) {
  std::string iss = kIss;
  // Changes the first occurrence only, and the text must be present, or replace would throw.
  // Turning 51.6424 into 51.6425 raises the digit sum by one, hence 5 against the 4 in column 69.
  // Turning 28.7227 into 28.7x29 keeps the sum, as 2 + 2 + 7 equals 2 + 9 and a letter counts as
  // 0, so the number check is reached.
  auto replaced = [&](const std::string& from, const std::string& to) {
    std::string s = iss;
    s.replace(s.find(from), from.size(), to);
    return s;
  };
  // Columns first.. of element line 1 or 2 replaced, with a checksum that fits.
  auto field = [&](int line, int first, const std::string& text) {
    std::string lines[3];
    std::istringstream in(iss);
    for (std::string& l : lines) std::getline(in, l);
    std::string& l = lines[line];
    // Columns count from 1 and string positions from 0. As many characters are overwritten as are
    // put in, so the text must fill its field, blanks included, to keep the line at 69 characters
    // and the later columns in place.
    l.replace(first - 1, text.size(), text);
    // Position 68 is column 69. The sum covers the 68 characters before it, so it must be taken
    // after the replacement.
    l[68] = e2e::Checksum(l.substr(0, 68));
    return lines[0] + "\n" + lines[1] + "\n" + lines[2] + "\n";
  };
  // One set more than the catalogue file holds. substr(3) drops "ISS" but keeps the line end after
  // it, so each new name gets its own line above the same two element lines.
  std::string fifty;
  for (int i = 0; i < 50; ++i) fifty += "SAT-" + std::to_string(i) + iss.substr(3);
  struct Case {
    // The doubled decay rate is what gets checked: .9 in the line becomes 1.8, outside -1..1. The
    // value 1e50 is read as a number with an exponent and so fails on its range, not on its form.
    std::string text;
    // With --select the fifty sets are no longer refused for their number; the name that is not
    // among them is reported instead.
    std::vector<std::string> extra;
    std::string message;  // after "stationdata: " and the file's path
  } cases[] = {
      {replaced("95614", "95615"), {}, ":3: checksum error: the line adds up to 4, column 69 says 5"},
      {replaced("51.6424", "51.6425"), {}, ":3: checksum error: the line adds up to 5, column 69 says 4"},
      {iss.substr(0, iss.rfind("2 25544")), {}, ":1: the element set of \"ISS\" ends before its two lines"},
      {iss.substr(4), {}, ":1: an element line without a name line before it"},
      {replaced("2 25544", "2 25545"), {}, ":3: checksum error: the line adds up to 5, column 69 says 4"},
      {replaced("1 25544U", "1 25545U"), {}, ":2: checksum error: the line adds up to 3, column 69 says 2"},
      {replaced("  9992", "  999"), {}, ":2: line 1 has 68 characters, an element line has 69"},
      {replaced("28.7227", "28.7x29"), {}, ":3: the argument of perigee \"28.7x29\" (columns 35-42) is not a number"},
      {fifty, {}, "50 element sets, RADAT.SAT holds 49: choose them with --select NAME,..."},
      // Values the programs would refuse as a damaged set are refused here.
      {field(1, 34, " .90000000"), {},
       ":2: the element set of \"ISS\": decay rate (twice the first derivative of the mean motion) 1.8 is "
       "outside -1..1"},
      {field(2, 53, "99.90000000"), {}, ":3: the element set of \"ISS\": meanMotion 99.9 is outside 0..20"},
      {field(1, 21, "400.00000000"), {}, ":2: the element set of \"ISS\": epochDay 400 is outside 0..367"},
      {field(2, 9, "999.9000"), {}, ":3: the element set of \"ISS\": inclination 999.9 is outside -360..720"},
      {field(2, 9, "    1e50"), {}, ":3: the element set of \"ISS\": inclination 1e+50 is outside -360..720"},
      {field(2, 53, "19.50000000"), {},
       ":3: the element set of \"ISS\": the semi-major axis 5830.547887 km (given or derived) is outside "
       "6000..2500000"},
      // Control characters in a name line would act at every catalogue listing.
      {replaced("ISS", std::string("IS\0S", 4)), {}, ":1: the name \"IS\0S\" has the control character 00h"},
      {replaced("ISS", "IS\aS"), {}, ":1: the name \"IS\aS\" has the control character 07h"},
      {replaced("ISS", "\x1b[2JISS"), {}, ":1: the name \"\x1b[2JISS\" has the control character 1Bh"},
      {replaced("ISS", "IS\tS"), {}, ":1: the name \"IS\tS\" has a tab: a name holds blanks, not tabs"},
      {replaced("ISS", "IS\xe4S"), {}, ":1: the name \"IS\xe4S\" is not UTF-8 text"},
      {fifty, {"--select", "SAT-1,XO-99"}, "--select: no element set named \"XO-99\""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.message);
    // A new directory for each case, so the check for leftover files cannot be upset by an earlier
    // one.
    std::string dir = testing_support::MakeTempDir("badtle");
    WriteText(dir + "/sets.tle", c.text);
    std::vector<std::string> args = {"tle", dir + "/sets.tle", "--out", dir};
    args.insert(args.end(), c.extra.begin(), c.extra.end());
    CliResult r = RunCli(args);
    EXPECT_EQ(r.code, 1);
    // A message that starts with a colon continues the file's path with a line number. The others
    // concern the whole choice of sets or an option and carry no path.
    const std::string where = c.message[0] == ':' ? dir + "/sets.tle" : "";
    EXPECT_EQ(r.err, "stationdata: " + where + c.message + "\n");
    EXPECT_EQ(Entries(dir), std::set<std::string>{"sets.tle"});  // no RADAT.SAT
  }
}

TEST(BadInput, MapAndDumpErrors) {
  std::string dir = testing_support::MakeTempDir("badfiles");
  WriteText(dir + "/html.json", "<html>");
  WriteText(dir + "/geo.json", R"({"type":"FeatureCollection","features":[]})");
  // The text breaks off on its second line, and the parser's message must name that line.
  WriteText(dir + "/open.json", "{\"type\":\"Topology\",\n\"objects\":{");
  // One byte short of a 23-byte record, so the size check refuses it before any field matters.
  testing_support::WriteFile(dir, "STNSETUP.DTA", std::vector<uint8_t>(22, 0));
  // 100 is a multiple of neither 67 nor 789, so neither record layout can be chosen.
  testing_support::WriteFile(dir, "XPMODES.DTA", std::vector<uint8_t>(100, 0));
  // Four 16-bit values, low byte first: 0, 30, 10 and 20. The expected message shows that the
  // leading 0 is not taken for the row of an end record.
  testing_support::WriteFile(dir, "KARPISTE.DTA", {0, 0, 30, 0, 10, 0, 20, 0});
  // The file exists, so the refusal is about its name and not about a failed read.
  testing_support::WriteFile(dir, "NOTES.TXT", {1});
  struct Case {
    std::vector<std::string> args;
    // 1 stands for a file that was refused, 2 for a command line that was not understood.
    int code;
    std::string message;
  } cases[] = {
      {{"map", "html.json"}, 1, "html.json:1: not TopoJSON: syntax error while parsing value - invalid literal; last read: '<'"},
      {{"map", "geo.json"}, 1, "geo.json: not TopoJSON: no Topology with objects"},
      {{"map", "open.json"}, 1, "open.json:2: not TopoJSON: syntax error while parsing object key - unexpected end of input; expected string literal"},
      {{"map", "missing.json"}, 1, "missing.json: cannot be read"},
      {{"dump", "STNSETUP.DTA"}, 1, "STNSETUP.DTA: 22 bytes is not a whole number of 23-byte records"},
      {{"dump", "XPMODES.DTA"}, 1, "XPMODES.DTA: 100 bytes is neither 67-byte nor 789-byte records"},
      {{"dump", "KARPISTE.DTA"}, 1, "KARPISTE.DTA: no end record (a run with row 0)"},
      {{"dump", "NOTES.TXT"}, 1, "NOTES.TXT: not a station data file name; say which with --as KIND"},
      {{"dump", "NOTES.TXT", "--as", "notes"}, 2, "--as: unknown kind notes"},
      {{"build", "station.ini", "--program", "dos"}, 2, "--program is orvela or mirvalo, not dos"},
      {{"build", "station.ini", "--colour", "2"}, 2, "unknown option --colour"},
      {{"frobnicate"}, 2, "unknown command frobnicate"},
  };
  for (const Case& c : cases) {
    std::vector<std::string> args = c.args;
    // Arguments with a dot are file names and get the directory; commands, options and kinds have
    // none and stay as they are. The station.ini of the usage cases is never created, so those
    // errors must come before the file is opened.
    for (std::string& a : args)
      if (a.find('.') != std::string::npos) a = dir + "/" + a;
    CliResult r = RunCli(args);
    EXPECT_EQ(r.code, c.code) << c.message;
    std::string message = c.code == 1 ? dir + "/" + c.message : c.message;
    // Only the first line of the error output is compared, which leaves room for further text
    // after it.
    EXPECT_EQ(r.err.substr(0, r.err.find('\n')), "stationdata: " + message);
  }
  // The refused map conversions must not leave a half-made output beside the data file.
  EXPECT_FALSE(Entries(dir).count("KARPISTE.DTA.new"));
}

}  // namespace

namespace {

// build writes all of its files or none: a target that cannot be replaced is
// found before the first rename, and a rename that fails anyway says which
// files were already replaced.
TEST(BadInput, BuildIsAllOrNothing) {
  // The order matters to both blocks: the obstacle sits at the last file in one, and the failing
  // rename is that of the second file in the other.
  const std::vector<stationdata::OutputFile> files = {
      {"STNSETUP.DTA", {1}}, {"SITELIST.DTA", {2}}, {"RIGTUNE.DTA", {3}}};
  const std::vector<uint8_t> old = {9, 9};
  {
    std::string dir = testing_support::MakeTempDir("dirtarget");
    testing_support::WriteFile(dir, "STNSETUP.DTA", old);
    // The directory stands where the last file should go. A writer that checked each target just
    // before its own rename would already have replaced STNSETUP.DTA by then; its old bytes
    // further down prove that all targets are looked at first.
    mkdir((dir + "/RIGTUNE.DTA").c_str(), 0755);
    try {
      stationdata::WriteFilesAtomically(dir, files);
      // Marks the test as failed and lets it continue, so the directory is still examined.
      ADD_FAILURE() << "a directory in the way was not refused";
    } catch (const stationdata::ToolError& e) {
      EXPECT_EQ(std::string(e.what()), dir + "/RIGTUNE.DTA: is not a plain file and cannot be replaced; nothing written");
    }
    EXPECT_EQ(ReadBytes(dir + "/STNSETUP.DTA"), old);
    EXPECT_EQ(Entries(dir), (std::set<std::string>{"STNSETUP.DTA", "RIGTUNE.DTA"}));
  }
  {
    std::string dir = testing_support::MakeTempDir("renamefails");
    testing_support::WriteFile(dir, "RIGTUNE.DTA", old);
    int renames = 0;
    // Stands in for the rename step: the first call really renames, the second fails without
    // touching the files. This reaches a failure that the check of the targets cannot foresee.
    auto failSecond = [&](const std::string& from, const std::string& to) {
      if (++renames == 2) {
        // Set before returning -1, as rename itself would do, because the reason in the message
        // comes from errno.
        errno = EBUSY;
        return -1;
      }
      return std::rename(from.c_str(), to.c_str());
    };
    try {
      stationdata::WriteFilesAtomically(dir, files, failSecond);
      ADD_FAILURE() << "a failed rename was not reported";
    } catch (const stationdata::ToolError& e) {
      EXPECT_EQ(std::string(e.what()), dir + "/SITELIST.DTA: cannot be replaced (" + std::strerror(EBUSY) +
                                           "); already replaced: STNSETUP.DTA; the others are as they were");
    }
    // The file renamed before the failure keeps its new content; it is not rolled back, which is
    // why the message has to list it.
    EXPECT_EQ(ReadBytes(dir + "/STNSETUP.DTA"), std::vector<uint8_t>{1});
    // The third file's turn never came, so its old bytes remain.
    EXPECT_EQ(ReadBytes(dir + "/RIGTUNE.DTA"), old);
    // SITELIST.DTA did not exist before and its rename failed, so it must be absent, along with
    // the temporary copies of the second and third files.
    EXPECT_EQ(Entries(dir), (std::set<std::string>{"STNSETUP.DTA", "RIGTUNE.DTA"})) << "no temporary file stays";
  }
}

// Opening a directory for reading can succeed on Linux and fail only at the first read, so each
// command must give this plain message instead of a complaint about the content. No output
// directory is passed, so the refusal may not depend on one.
TEST(BadInput, DirectoriesAreNamedAsSuch) {
  std::string dir = testing_support::MakeTempDir("dirarg");
  for (const char* command : {"tle", "dump", "build", "map"}) {
    CliResult r = RunCli({command, dir});
    EXPECT_EQ(r.code, 1) << command;
    EXPECT_EQ(r.err, "stationdata: " + dir + ": is a directory, not a file\n") << command;
  }
}

// A description saved with a byte-order mark reads as without one.
TEST(BadInput, ByteOrderMarkIsSkipped) {
  // The setup section alone yields the file taken here. at() throws if there is none, so an empty
  // result fails the test instead of comparing nothing.
  std::vector<uint8_t> plain = BuildText(kSetup).at(0).bytes;
  // The three bytes EF BB BF are the UTF-8 byte-order mark. Left in place, they would become part
  // of the first line, which would then no longer read as [setup].
  EXPECT_EQ(BuildText("\xEF\xBB\xBF" + std::string(kSetup)).at(0).bytes, plain);
}

}  // namespace
