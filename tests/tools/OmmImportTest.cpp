// Element sets in the OMM forms (JSON, CSV, XML) into RADAT.SAT: the same
// record as the two-line set of the same values, catalogue numbers beyond
// five digits, and refused sets.
#include <gtest/gtest.h>


#include <set>

#include "ToolFixtures.h"
#include "e2e/StationFixture.h"
#include "datafiles/Float48.h"
#include "orbit/ElementSet.h"
#include "program/Variant.h"

using namespace tool_tests;

namespace {

const char* const kXmlHead = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<ndm>\n";
// The example's ISS in the XML form (the first line of the message is line 3).
const char* const kIssOmm =
    "<omm id=\"CCSDS_OMM_VERS\" version=\"2.0\">\n"
    "<header><CREATION_DATE>2018-01-21T00:00:00</CREATION_DATE></header>\n"
    "<body><segment><metadata><OBJECT_NAME>ISS</OBJECT_NAME><OBJECT_ID>1998-067A</OBJECT_ID></metadata>\n"
    "<data><meanElements>\n"
    "<EPOCH>2018-01-20T21:33:14.841216</EPOCH>\n"
    "<MEAN_MOTION>15.54190080</MEAN_MOTION>\n"
    "<ECCENTRICITY>.0003646</ECCENTRICITY>\n"
    "<INCLINATION>51.6424</INCLINATION>\n"
    "<RA_OF_ASC_NODE>32.9776</RA_OF_ASC_NODE>\n"
    "<ARG_OF_PERICENTER>28.7227</ARG_OF_PERICENTER>\n"
    "<MEAN_ANOMALY>39.5332</MEAN_ANOMALY>\n"
    "</meanElements><tleParameters>\n"
    "<NORAD_CAT_ID>25544</NORAD_CAT_ID>\n"
    "<REV_AT_EPOCH>9561</REV_AT_EPOCH>\n"
    "<MEAN_MOTION_DOT>.2078E-4</MEAN_MOTION_DOT>\n"
    "</tleParameters></data></segment></body></omm>\n";
// AO-7 with its epoch as the day of the year, in UTC.
const char* const kAo7Omm =
    "<omm><body><segment><metadata><OBJECT_NAME>AO-7</OBJECT_NAME></metadata><data>\n"
    "<meanElements><EPOCH>2018-020T22:17:30.703776Z</EPOCH><MEAN_MOTION>12.53630761</MEAN_MOTION>\n"
    "<ECCENTRICITY>0.0011799</ECCENTRICITY><INCLINATION>101.6660</INCLINATION>\n"
    "<RA_OF_ASC_NODE>350.5859</RA_OF_ASC_NODE><ARG_OF_PERICENTER>260.7489</ARG_OF_PERICENTER>\n"
    "<MEAN_ANOMALY>115.8236</MEAN_ANOMALY></meanElements><tleParameters><NORAD_CAT_ID>7530</NORAD_CAT_ID>\n"
    "<REV_AT_EPOCH>97591</REV_AT_EPOCH><MEAN_MOTION_DOT>-.00000031</MEAN_MOTION_DOT></tleParameters>\n"
    "</data></segment></body></omm>\n";

std::string IssXml() { return std::string(kXmlHead) + kIssOmm + "</ndm>\n"; }

// An array of one object, whose brackets the tests strip to get the bare object. The refusal cases
// find and replace exact pieces of this text, so the spelling of its numbers and the spaces after
// the colons matter to them.
const char* const kIssJson =
    R"([{"OBJECT_NAME": "ISS", "EPOCH": "2018-01-20T21:33:14.841216", "MEAN_MOTION": 15.5419008,
  "ECCENTRICITY": 0.0003646, "INCLINATION": 51.6424, "RA_OF_ASC_NODE": 32.9776, "ARG_OF_PERICENTER": 28.7227,
  "MEAN_ANOMALY": 39.5332, "NORAD_CAT_ID": 25544, "REV_AT_EPOCH": 9561, "MEAN_MOTION_DOT": 2.078e-05}])";

// Eleven keywords, in the order of the values in the rows below. The count is part of an expected
// message, for a row with only 2 values.
const char* const kCsvHeader =
    "OBJECT_NAME,EPOCH,MEAN_MOTION,ECCENTRICITY,INCLINATION,RA_OF_ASC_NODE,ARG_OF_PERICENTER,MEAN_ANOMALY,"
    "NORAD_CAT_ID,REV_AT_EPOCH,MEAN_MOTION_DOT\r\n";
// The name must stay the first three characters: a refusal case cuts them off with substr(3) to
// put a badly quoted name in their place.
const char* const kIssCsv = "ISS,2018-01-20T21:33:14.841216,15.5419008,0.0003646,51.6424,32.9776,28.7227,39.5332,25544,9561,2.078e-05\r\n";
// The same values as the XML form of AO-7 in other spellings: -3.1e-07 for -.00000031, 101.666 for
// 101.6660. Two tests spoil the set by replacing the text 101.666.
const char* const kAo7Csv =
    "AO-7,2018-01-20T22:17:30.703776,12.53630761,0.0011799,101.666,350.5859,260.7489,115.8236,7530,97591,-3.1e-07\r\n";

// RADAT.SAT written from the files, with the notes printed.
std::vector<uint8_t> Import(const std::vector<std::string>& args, std::string* notes = nullptr) {
  std::string dir = testing_support::MakeTempDir("omm");
  // The arguments may mix several input files with options such as --select; they are passed on in
  // the order given, which matters where two files hold a set of the same name.
  std::vector<std::string> all = {"tle"};
  all.insert(all.end(), args.begin(), args.end());
  all.insert(all.end(), {"--out", dir});
  CliResult r = RunCli(all);
  // A function that returns a value cannot use ASSERT, so after a failed run the code goes on,
  // with the tool's error text in the report.
  EXPECT_EQ(r.code, 0) << r.err;
  // What is printed ahead of the first "RADAT.SAT" is cut off, so that notes from imports into
  // different directories can be compared. If the name is not printed at all, find gives npos and
  // substr throws.
  if (notes) *notes = r.out.substr(r.out.find("RADAT.SAT"));
  return ReadBytes(dir + "/RADAT.SAT");
}

// Gives back the full path, ready to be an argument of Import. The file lies apart from the
// directory Import writes to.
std::string Written(const std::string& name, const std::string& text) {
  std::string path = testing_support::MakeTempDir("ommfile") + "/" + name;
  WriteText(path, text);
  return path;
}

// The example's sets in the three forms its directory holds, and two of
// them in the XML form: the same bytes, the same notes, and the committed file.
TEST(OmmImport, EveryFormGivesTheSameFile) {
  const std::string example = ExampleStation() + "/amateur.";
  std::string tleNotes, jsonNotes, csvNotes;
  const std::vector<uint8_t> tle = Import({example + "tle"}, &tleNotes);
  // The two-line result is tied to the committed file first; the comparisons after it then hold
  // the other forms to the same bytes.
  EXPECT_EQ(tle, ReadBytes(ExampleStation() + "/RADAT.SAT"));
  EXPECT_EQ(Import({example + "json"}, &jsonNotes), tle);
  EXPECT_EQ(Import({example + "csv"}, &csvNotes), tle);
  EXPECT_EQ(jsonNotes, tleNotes);
  EXPECT_EQ(csvNotes, tleNotes);
  // The epoch is the two-digit year, the day of the year and its fraction: 21:33:14.841216 is
  // 77594.841216 s, and divided by 86400 that is .89808844 of day 20.
  EXPECT_NE(tleNotes.find("  6 ISS, epoch 18020.89808844\n"), std::string::npos) << tleNotes;

  // AO-7's epoch is given here as 2018-020 with a Z, so the match also needs the day of the year
  // and the UTC mark to be read as 20 January.
  const std::string xml = Written("sets.xml", std::string(kXmlHead) + kIssOmm + kAo7Omm + "</ndm>\n");
  // --select names the two sets in the order the XML holds them. Equal bytes mean equal places in
  // the file as well as equal values.
  EXPECT_EQ(Import({xml}), Import({example + "tle", "--select", "ISS,AO-7"}));
  // One object for a JSON file of one set; a byte-order mark and CRLF lines in CSV.
  const std::string one = std::string(kIssJson).substr(1, std::string(kIssJson).size() - 2);
  const std::vector<uint8_t> iss = Import({example + "tle", "--select", "ISS"});
  EXPECT_EQ(Import({Written("iss.json", one)}), iss);
  // If the byte-order mark were taken as text, it would become part of the first keyword and
  // OBJECT_NAME would not be found.
  EXPECT_EQ(Import({Written("iss.csv", std::string("\xEF\xBB\xBF") + kCsvHeader + kIssCsv)}), iss);
}

// A set that is not chosen is not checked, as with two-line sets; the last
// file's set of a name is the one taken.
TEST(OmmImport, OnlyTheChosenSetsAreChecked) {
  std::string csv = std::string(kCsvHeader) + kIssCsv + kAo7Csv;
  // Spoils AO-7's inclination only. The row keeps its eleven values, so the file can still be
  // split into sets and the fault lies in AO-7 alone.
  csv.replace(csv.find("101.666"), 7, "x");
  const std::string example = ExampleStation() + "/amateur.";
  EXPECT_EQ(Import({Written("sets.csv", csv), "--select", "ISS"}), Import({example + "tle", "--select", "ISS"}));
  // AO-7 is spoiled in the first file and good in the second. The import succeeds only if the
  // later set replaces the earlier one before the values are checked.
  EXPECT_EQ(Import({Written("sets.csv", csv), example + "json", "--select", "AO-7"}),
            Import({example + "tle", "--select", "AO-7"}));
}

// A set of an object launched today: a catalogue number of six to nine
// digits in OMM, or Alpha-5 in a two-line set (A0001 is 100001). The same
// values in every form give the same record, which the programs take.
TEST(OmmImport, CatalogueNumbersBeyondFiveDigitsAreTaken) {
  // Both lines stop at column 68; the checksum digit for column 69 is worked out and added when
  // they are joined. Day 354.25 of 2026 is 20 December, 06:00, as the JSON below gives it.
  std::string l1 = "1 A0001U 26001A   26354.25000000  .00001000  00000-0  00000-0 0  999";
  std::string l2 = "2 A0001  97.5000 100.0000 0010000  90.0000 270.0000 15.10000000  123";
  // In the second line the eccentricity has no decimal point: 0010000 stands for 0.0010000, the
  // 0.001 of the other forms.
  const std::string tle = "NEWSAT-1\n" + l1 + e2e::Checksum(l1) + "\n" + l2 + e2e::Checksum(l2) + "\n";
  // Every value a text, as some sites give them.
  const std::string json = R"({"OBJECT_NAME":"NEWSAT-1","NORAD_CAT_ID":"270001","EPOCH":"2026-12-20T06:00:00",
    "MEAN_MOTION":"15.10000000","ECCENTRICITY":"0.00100000","INCLINATION":"97.5000","RA_OF_ASC_NODE":"100.0000",
    "ARG_OF_PERICENTER":"90.0000","MEAN_ANOMALY":"270.0000","REV_AT_EPOCH":"123","MEAN_MOTION_DOT":"0.00001000"})";
  // Mixes what a CSV may hold: a quoted name, a day-of-year epoch with fraction and Z, an
  // exponent, a row ending in LF under a CRLF header, and the largest number of nine digits.
  const std::string csv = std::string(kCsvHeader) +
                          "\"NEWSAT-1\",2026-354T06:00:00.000Z,15.1,0.001,97.5,100,90,270,999999999,123,1e-5\n";
  // The three files carry different catalogue numbers, 100001, 270001 and 999999999. That their
  // bytes are equal shows that the number does not reach RADAT.SAT.
  const std::vector<uint8_t> bytes = Import({Written("new.tle", tle)});
  EXPECT_EQ(Import({Written("new.json", json)}), bytes);
  EXPECT_EQ(Import({Written("new.csv", csv)}), bytes);

  std::string dir = testing_support::MakeTempDir("newsat");
  // The bytes from the tool go unchanged into the directory the program runs in, so the checks
  // below see what the program itself reads from them.
  testing_support::WriteFile(dir, "RADAT.SAT", bytes);
  auto run = testing_support::MakeRun(kOrvela, dir);
  Program& p = *run->program;
  LoadCatalogue(p);
  ASSERT_EQ(LoadElementSet(p, "NEWSAT-1"), ElementSetLoad::Taken);
  EXPECT_EQ(p.elements.epochYear.Value(), 26.0);
  // 354.25 is exact in binary and can be compared as it is. 15.1 and 0.00002 are not, so they are
  // first rounded to the 48-bit form.
  EXPECT_EQ(p.elements.epochDay.Value(), 354.25);
  EXPECT_EQ(p.elements.meanMotion.Value(), RoundToFloat48(15.1));
  // The decay rate is twice MEAN_MOTION_DOT: 0.00001 in the sets gives 0.00002 here.
  EXPECT_EQ(p.elements.decayRate.Value(), RoundToFloat48(0.00002));
  EXPECT_EQ(p.elements.epochOrbit.Value(), 123.0);
}

TEST(OmmImport, BadSetsAreRefusedWithFileSetAndKeyword) {
  // Changes the first place where `from` occurs in the good set, so that a case differs from it in
  // one point. A `from` that is not in the text makes replace throw, so a case cannot pass with
  // its text unchanged.
  auto json = [](const std::string& from, const std::string& to) {
    std::string s = kIssJson;
    s.replace(s.find(from), from.size(), to);
    return s;
  };
  auto xml = [](const std::string& from, const std::string& to) {
    std::string s = IssXml();
    s.replace(s.find(from), from.size(), to);
    return s;
  };
  // Used where the set's name could be read. A set without OBJECT_NAME is identified by its
  // position or line alone.
  const std::string iss = "the element set of \"ISS\": ";
  const std::string object = std::string(kIssJson).substr(1, std::string(kIssJson).size() - 2);
  std::string ao7WithoutInclination = kAo7Csv;
  ao7WithoutInclination.replace(ao7WithoutInclination.find("101.666"), 7, "x");
  struct Case {
    // JSON sets are located by their number in the file, CSV rows by line. For XML it is the line
    // of the keyword at fault or, when one is missing, the line where the message starts.
    std::string file, text, message;  // the message after "stationdata: " and the file's path
  } cases[] = {
      {"sets.json", json("\"MEAN_MOTION\": 15.5419008,", ""), ": set 1: " + iss + "MEAN_MOTION is missing"},
      {"sets.json", json("15.5419008", "\"15,54\""), ": set 1: " + iss + "MEAN_MOTION \"15,54\" is not a number"},
      {"sets.json", json("9561", "null"), ": set 1: " + iss + "REV_AT_EPOCH \"null\" is not a number"},
      {"sets.json", json("51.6424", "999.9"), ": set 1: " + iss + "INCLINATION 999.9 is outside -360..720"},
      {"sets.json", json("0.0003646", "1"), ": set 1: " + iss + "ECCENTRICITY must be below 1"},
      {"sets.json", json("15.5419008", "19.5"),
       ": set 1: " + iss + "MEAN_MOTION: the semi-major axis 5830.547887 km (given or derived) is outside 6000..2500000"},
      {"sets.json", json("15.5419008", "0.05"), ": set 1: " + iss + "MEAN_MOTION 0.05 is below 0.1 revolutions per day"},
      {"sets.json", json("2.078e-05", "0.9"),
       ": set 1: " + iss + "MEAN_MOTION_DOT: the decay rate (twice MEAN_MOTION_DOT) 1.8 is outside -1..1"},
      {"sets.json", json("2018-01-20T21:33:14.841216", "2018-02-30T21:33:14"),
       ": set 1: " + iss + "EPOCH \"2018-02-30T21:33:14\" is not a date and time of the form 2018-01-20T22:17:30.703776"},
      {"sets.json", json("2018-01-20T21:33:14.841216", "2018-01-20 21:33:14"),
       ": set 1: " + iss + "EPOCH \"2018-01-20 21:33:14\" is not a date and time of the form 2018-01-20T22:17:30.703776"},
      {"sets.json", json("2018-01-20T21:33:14.841216", "2090-01-20T21:33:14"),
       ": set 1: " + iss + "EPOCH \"2090-01-20T21:33:14\": the year 2090 is outside 1986..2085, the years of the "
                            "programs' two-digit epoch year"},
      {"sets.json", json("25544", "1234567890"),
       ": set 1: " + iss + "NORAD_CAT_ID \"1234567890\" is not a catalogue number of 1 to 9 digits"},
      {"sets.json", json("\"OBJECT_NAME\": \"ISS\", ", ""), ": set 1: OBJECT_NAME is missing"},
      {"sets.json", std::string(kIssJson).substr(0, 60),
       ":1: not JSON: syntax error while parsing value - invalid string: missing closing quote; last read: "
       "'\"2018-01-20T21:33:14.841216'"},
      {"sets.json", "[42]", ": set 1: not an object of OMM keywords"},
      {"sets.json", "[]", ": no element sets"},
      // Deep nesting is neither copied nor written out again (the stack would not hold it).
      {"sets.json", "{\"MEAN_MOTION\": " + std::string(200000, '[') + std::string(200000, ']') + ", \"X\": " +
                        std::string(200000, '[') + std::string(200000, ']') + "}",
       ": set 1: OBJECT_NAME is missing"},
      {"sets.csv", std::string(kCsvHeader) + kIssCsv + "AO-7,2018-01-20T22:17:30\r\n",
       ":3: 2 values, the header names 11 keywords"},
      {"sets.csv", std::string(kCsvHeader) + "\"ISS," + kIssCsv, ":2: a quoted value does not end"},
      {"sets.csv", std::string(kCsvHeader) + "\"IS\"S" + std::string(kIssCsv).substr(3), ":2: text after the closing quote of a value"},
      {"sets.csv", std::string(kCsvHeader) + kIssCsv + ao7WithoutInclination,
       ":3: the element set of \"AO-7\": INCLINATION \"x\" is not a number"},
      {"sets.csv", "EPOCH," + std::string(kCsvHeader) + "x," + kIssCsv, ":1: the header names EPOCH twice"},
      {"sets.csv", kCsvHeader, ": no element sets (only the header line)"},
      {"sets.xml", IssXml().substr(0, 200), ":5: not XML: Start-end tags mismatch"},
      {"sets.xml", "<html><body>OMM</body></html>", ":1: not an OMM in XML: the document is <html>, not <ndm> or <omm>"},
      {"sets.xml", "<ndm></ndm>", ": no element sets (no <omm> in the <ndm>)"},
      {"sets.xml", xml("<MEAN_ANOMALY>39.5332</MEAN_ANOMALY>", ""), ":3: " + iss + "MEAN_ANOMALY is missing"},
      {"sets.xml", xml("<INCLINATION>51.6424", "<INCLINATION>51.6424.1"),
       ":10: " + iss + "INCLINATION \"51.6424.1\" is not a number"},
      {"sets.xml", xml("<REV_AT_EPOCH>9561</REV_AT_EPOCH>", "<REV_AT_EPOCH>9561</REV_AT_EPOCH><REV_AT_EPOCH>1</REV_AT_EPOCH>"),
       ":16: set 1: REV_AT_EPOCH given twice (before on line 16)"},
      {"sets.xml", xml("<OBJECT_NAME>ISS</OBJECT_NAME>", ""), ":3: OBJECT_NAME is missing"},
      {"sets.kvn", "CCSDS_OMM_VERS = 2.0\nOBJECT_NAME = ISS\n",
       ": an OMM in the keyword = value form (KVN); fetch the sets as JSON, CSV or XML, or as two-line sets"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.message);
    std::string dir = testing_support::MakeTempDir("badomm");
    // The input lies in the output directory itself, so one listing afterwards shows all that the
    // run left behind.
    WriteText(dir + "/" + c.file, c.text);
    CliResult r = RunCli({"tle", dir + "/" + c.file, "--out", dir});
    EXPECT_EQ(r.code, 1);
    // Standard error is compared whole: a second message, or a note ahead of the refusal, fails
    // the case too.
    EXPECT_EQ(r.err, "stationdata: " + dir + "/" + c.file + c.message + "\n");
    // The input must be the only entry, which rules out a partly written or temporary file as well
    // as RADAT.SAT.
    EXPECT_EQ(Entries(dir), std::set<std::string>{c.file}) << "no RADAT.SAT";
  }
}

}  // namespace
