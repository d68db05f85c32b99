// Element sets under the names the tracking sites publish them with, longer
// than the catalogue's 13 characters: chosen with --select by designation,
// the part before the parentheses, the whole name or the catalogue number,
// stored under the operator's name, shortened without --select, and refused
// when an item or a name does not choose one set; in every form alike.
#include <gtest/gtest.h>

#include <cstdio>
#include <set>

#include "ToolFixtures.h"
#include "datafiles/Float48.h"
#include "e2e/StationFixture.h"
#include "orbit/ElementSet.h"
#include "program/Variant.h"

using namespace tool_tests;

namespace {

// A published list: each set's values differ (its mean motion tells it).
struct Published {
  const char* name;  // UTF-8, as published
  long number;
  const char* field;  // the two-line set's catalogue field (Alpha-5 beyond 99999)
};
// The order matters: a set's position gives its values, and the tests use positions directly, such
// as place(14) for ISS DEB 44303 and TwoLineSet(8, 3) for ISS (ZARYA). A set inserted in the
// middle shifts every later epoch, mean motion and expected line number, so a new one is least
// trouble at the end. Even there it changes the cases that run over the whole list.
const Published kList[] = {
    {"OSCAR 7 (AO-7)", 7530, "07530"},                       // 14 characters
    {"JAS-2 (FO-29)", 24278, "24278"},                       // 13: stored as published
    {"UOSAT 2 (UO-11)", 14781, "14781"},                     // 15
    {"EYESAT A (AO-27)", 22825, "22825"},                    // 16
    {"SAUDISAT 1C (SO-50)", 27607, "27607"},
    {"FUNCUBE-1 (AO-73)", 39444, "39444"},
    {"CUTE-1.7+APD II (CO-65)", 32785, "32785"},
    {"RADFXSAT (FOX-1B)", 43017, "43017"},
    {"ISS (ZARYA)", 25544, "25544"},
    {"JAMX01 (JING'AN DREAM STAR)", 100465, "A0465"},        // the designation does not fit
    {"MÜNCHEN-SAT 1", 99101, "99101"},                       // 13 characters, 14 bytes
    {"ŁÓDŹ-SAT (LZ-1)", 99102, "99102"},                     // Ł, Ź: not in code page 437
    {"RS-44 & BREEZE-KM R/B", 44909, "44909"},               // nothing to shorten it to
    {"ISS DEB [SPX-28 IPA FSE]", 57212, "57212"},            // square brackets
    {"ISS DEB", 44303, "44303"},
    {"ISS DEB", 47853, "47853"},
};
// The case without --select takes just these sets, positions 0 to 11. One set more would bring in
// RS-44, whose name cannot be shortened, and the tool would refuse the whole file.
constexpr size_t kShortenable = 12;  // the sets before RS-44, which all have a name that fits

// Steps of a quarter are exact in binary and in the eight decimals printed, so the value survives
// the text and the 48-bit real unchanged and can be compared with ==. Set 4 has 13.0 and set 15
// has 15.75.
double MeanMotion(size_t i) { return 12.0 + 0.25 * static_cast<double>(i); }

struct Texts {
  std::string day, inclination, raan, eccentricity, argPerigee, meanAnomaly, meanMotion, rev, epoch;
};

// Each text has the full width of its column in a two-line set, with leading blanks or zeros, so
// that TwoLineSet can join them without counting. Keywords takes the same texts and trims them,
// which keeps the numbers of all four forms identical.
Texts TextsOf(size_t i) {
  char b[64];
  Texts t;
  // The comma operator runs snprintf first and then copies the buffer into a string, so b can be
  // used again by the next call.
  auto f = [&b](const char* format, double v) { return std::snprintf(b, sizeof b, format, v), std::string(b); };
  t.day = f("%012.8f", 20.5 + 0.01 * static_cast<double>(i));
  t.inclination = f("%8.4f", 50.0 + static_cast<double>(i));
  t.raan = f("%8.4f", 10.0 * static_cast<double>(i));
  // The two-line form leaves out the decimal point: set 0 gives 0001000, which means 0.0001000.
  // Keywords puts the "0." in front.
  t.eccentricity = f("%07.0f", 1000.0 * static_cast<double>(i + 1));
  t.argPerigee = f("%8.4f", 90.0 + static_cast<double>(i));
  t.meanAnomaly = f("%8.4f", 270.0 - static_cast<double>(i));
  t.meanMotion = f("%11.8f", MeanMotion(i));
  t.rev = f("%5.0f", 1000.0 + static_cast<double>(i));
  // The day's fraction as a time: 0.01 day is 864 seconds.
  const int seconds = 12 * 3600 + 864 * static_cast<int>(i);
  // This must be the same instant as t.day, since the epoch is stored and the files of all forms
  // are compared byte for byte. Set 4 has day 20.54: 43200 + 3456 = 46656 seconds, which is
  // 12:57:36 on 20 January. The last set, at 15:36:00, is still on the same day.
  std::snprintf(b, sizeof b, "2018-01-20T%02d:%02d:%02d", seconds / 3600, seconds / 60 % 60, seconds % 60);
  t.epoch = b;
  return t;
}

// Takes off leading blanks only. A text of nothing but blanks would make substr throw; the number
// texts passed here always hold a digit.
std::string Trimmed(const std::string& s) { return s.substr(s.find_first_not_of(' ')); }

// Set i of the list, with the values of set `values`.
std::string TwoLineSet(size_t i, size_t values) {
  // The name and catalogue number come from set i but all orbital values from the other index, so
  // a test can publish one object with the values of another and see which of them was stored.
  const Texts t = TextsOf(values);
  // The spacing is part of the format: the fields sit in fixed columns and the line comes to 68
  // characters, leaving column 69 for the checksum.
  const std::string l1 = std::string("1 ") + kList[i].field + "U 18001A   18" + t.day + "  .00001000  00000-0  00000-0 0  999";
  // The mean motion and the revolution number stand side by side without a blank, as the columns
  // demand; the revolution text is padded to five characters for that reason.
  const std::string l2 = std::string("2 ") + kList[i].field + " " + t.inclination + " " + t.raan + " " + t.eccentricity +
                         " " + t.argPerigee + " " + t.meanAnomaly + " " + t.meanMotion + t.rev;
  return std::string(kList[i].name) + "\n" + l1 + e2e::Checksum(l1) + "\n" + l2 + e2e::Checksum(l2) + "\n";
}

std::string TwoLineList(size_t count) {
  std::string text;
  for (size_t i = 0; i < count; ++i) text += TwoLineSet(i, i);
  return text;
}

// The values of set i as OMM keywords and texts (the same numbers as the two-line set's).
std::vector<std::pair<std::string, std::string>> Keywords(size_t i) {
  // The number is written out in decimal here, while the two-line form uses the Alpha-5 field:
  // A0465 stands for 10 * 10000 + 465 = 100465. Both must choose the same set.
  const Texts t = TextsOf(i);
  return {{"EPOCH", t.epoch},
          {"MEAN_MOTION", Trimmed(t.meanMotion)},
          {"ECCENTRICITY", "0." + t.eccentricity},
          {"INCLINATION", Trimmed(t.inclination)},
          {"RA_OF_ASC_NODE", Trimmed(t.raan)},
          {"ARG_OF_PERICENTER", Trimmed(t.argPerigee)},
          {"MEAN_ANOMALY", Trimmed(t.meanAnomaly)},
          {"NORAD_CAT_ID", std::to_string(kList[i].number)},
          {"REV_AT_EPOCH", Trimmed(t.rev)},
          {"MEAN_MOTION_DOT", "0.00001000"}};
}

std::string JsonList(size_t count) {
  std::string text = "[";
  for (size_t i = 0; i < count; ++i) {
    // The names go in without escaping, which holds as long as no name in kList contains a double
    // quote or a backslash.
    text += std::string(i ? ",\n" : "") + "{\"OBJECT_NAME\": \"" + kList[i].name + "\"";
    // Only the epoch is a JSON string; the other values are bare numbers, which may not begin with
    // a point, hence the zero that Keywords writes before it.
    for (const auto& [k, v] : Keywords(i)) text += ", \"" + k + "\": " + (k == "EPOCH" ? "\"" + v + "\"" : v);
    text += "}";
  }
  return text + "]\n";
}

std::string CsvList(size_t count) {
  std::string text = "OBJECT_NAME";
  // The header takes its columns from set 0. Keywords returns the same keys in the same order for
  // each set, so the rows below line up with it.
  for (const auto& kv : Keywords(0)) text += "," + kv.first;
  text += "\n";
  for (size_t i = 0; i < count; ++i) {
    text += std::string("\"") + kList[i].name + "\"";
    for (const auto& kv : Keywords(i)) text += "," + kv.second;
    text += "\n";
  }
  return text;
}

// Each set on a line of its own: set i on line 3 + i.
std::string XmlList(size_t count) {
  std::string text = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<ndm>\n";
  for (size_t i = 0; i < count; ++i) {
    std::string name = kList[i].name;
    // A bare ampersand is not well-formed XML. Only the first one is replaced, enough for RS-44 &
    // BREEZE-KM R/B, the one name that has any.
    if (size_t amp = name.find('&'); amp != std::string::npos) name.replace(amp, 1, "&amp;");
    text += "<omm><body><segment><metadata><OBJECT_NAME>" + name + "</OBJECT_NAME></metadata><data><meanElements>";
    for (const auto& [k, v] : Keywords(i)) text += "<" + k + ">" + v + "</" + k + ">";
    text += "</meanElements></data></segment></body></omm>\n";
  }
  return text + "</ndm>\n";
}

struct Form {
  const char* file;
  std::string (*list)(size_t);
  std::string (*place)(size_t);  // the front of a message about set i, after the file's path
};
const Form kForms[] = {
    {"amateur.txt", TwoLineList, [](size_t i) { return ":" + std::to_string(3 * i + 1) + ": "; }},
    {"amateur.json", JsonList, [](size_t i) { return ": set " + std::to_string(i + 1) + ": "; }},
    {"amateur.csv", CsvList, [](size_t i) { return ":" + std::to_string(i + 2) + ": "; }},
    {"amateur.xml", XmlList, [](size_t i) { return ":" + std::to_string(i + 3) + ": "; }},
};

// The index in kList of a set by its catalogue number.
size_t Index(long number) {
  for (size_t i = 0; i < std::size(kList); ++i)
    if (kList[i].number == number) return i;
  // An ASSERT cannot be used in a function that returns a value, so an unknown number is recorded
  // as a failure and the caller goes on with set 0.
  ADD_FAILURE() << number;
  return 0;
}

// Serves both as the expected result and as what Records finds. The number is worked out from the
// stored values, not read from a field, so it shows whose elements really lie under the name.
struct Stored {
  std::string name;  // UTF-8
  long number;       // the set stored under it
};

// The records of a RADAT.SAT: each name with the set its mean motion tells.
std::vector<Stored> Records(const std::vector<uint8_t>& bytes) {
  std::vector<Stored> stored;
  // Records are 78 bytes long; a shorter remainder at the end is not looked at.
  for (size_t at = 0; at + 78 <= bytes.size(); at += 78) {
    // The first byte is the length of the name. A length of 0 or 1 marks an empty slot, which is
    // also why the tool refuses a name of one character.
    if (bytes[at] < 2) continue;
    const std::string name(bytes.begin() + static_cast<long>(at) + 1, bytes.begin() + static_cast<long>(at + 1 + bytes[at]));
    const double meanMotion = DecodeFloat48(&bytes[at + 54]);
    // Stays -1 when no set of the list has this mean motion, so wrong or damaged values fail the
    // comparison instead of passing for some set.
    long number = -1;
    for (size_t i = 0; i < std::size(kList); ++i)
      if (RoundToFloat48(MeanMotion(i)) == meanMotion) number = kList[i].number;
    stored.push_back({text::ToUtf8(name), number});
  }
  return stored;
}

// With --select the sets are stored in the order of the items, not of the file: 7530,25544,22825
// gives AO-7, ISS (ZARYA), AO-27 although EYESAT A comes before ISS in the list. Without it the
// order of the file is kept. The number at the front of a note line is this stored position, and
// its epoch follows from the set's place in kList: set 2 gives 18020.52.
TEST(PublishedNames, ChosenAndStoredAsTheOperatorNamesThem) {
  struct Case {
    const char* why;
    size_t sets;  // the first sets of the list in the file
    std::string select;
    std::vector<Stored> stored;
    std::string note;  // a line the note holds
  } cases[] = {
      {"by designation", std::size(kList), "AO-7,SO-50,FOX-1B,CO-65,LZ-1",
       {{"AO-7", 7530}, {"SO-50", 27607}, {"FOX-1B", 43017}, {"CO-65", 32785}, {"LZ-1", 99102}},
       "  1 AO-7, epoch 18020.50000000: \"OSCAR 7 (AO-7)\" stored as AO-7\n"},
      {"by the part before the parentheses, blanks around items", std::size(kList), "ISS, SAUDISAT 1C ,JAMX01",
       {{"ISS", 25544}, {"SAUDISAT 1C", 27607}, {"JAMX01", 100465}}, "  1 ISS, epoch 18020.58000000"},
      {"by the whole name", std::size(kList), "JAS-2 (FO-29),ISS (ZARYA),MÜNCHEN-SAT 1",
       {{"JAS-2 (FO-29)", 24278}, {"ISS (ZARYA)", 25544}, {"MÜNCHEN-SAT 1", 99101}}, ""},
      {"by number: the published name, shortened", std::size(kList), "7530,25544,22825,14781,24278",
       {{"AO-7", 7530}, {"ISS (ZARYA)", 25544}, {"AO-27", 22825}, {"UO-11", 14781}, {"JAS-2 (FO-29)", 24278}},
       "  4 UO-11, epoch 18020.52000000: \"UOSAT 2 (UO-11)\" stored as UO-11\n"},
      {"by a six-digit number and by Alpha-5", std::size(kList), "100465,JAMX=A0465",
       {{"JAMX01", 100465}, {"JAMX", 100465}}, "  2 JAMX, epoch 18020.59000000: \"JAMX01 (JING'AN DREAM STAR)\" stored as JAMX\n"},
      {"NAME=ITEM, one set under two names, the one ISS DEB meant", std::size(kList),
       "RS-44=44909,ISS=25544,ISS-APRS=ISS (ZARYA),DEB=47853,FUNCUBE=AO-73",
       {{"RS-44", 44909}, {"ISS", 25544}, {"ISS-APRS", 25544}, {"DEB", 47853}, {"FUNCUBE", 39444}}, ""},
      {"without --select: every set, the long names shortened", kShortenable, "",
       {{"AO-7", 7530},
        {"JAS-2 (FO-29)", 24278},
        {"UO-11", 14781},
        {"AO-27", 22825},
        {"SO-50", 27607},
        {"AO-73", 39444},
        {"CO-65", 32785},
        {"FOX-1B", 43017},
        {"ISS (ZARYA)", 25544},
        {"JAMX01", 100465},
        {"MÜNCHEN-SAT 1", 99101},
        {"LZ-1", 99102}},
       "  7 CO-65, epoch 18020.56000000: \"CUTE-1.7+APD II (CO-65)\" stored as CO-65\n"},
  };
  for (const Case& c : cases) {
    // Kept across the forms of one case: the file made from the first form is the measure for the
    // other three.
    std::vector<uint8_t> first;
    for (const Form& form : kForms) {
      SCOPED_TRACE(std::string(c.why) + ", " + form.file);
      const std::string dir = testing_support::MakeTempDir("published");
      WriteText(dir + "/" + form.file, form.list(c.sets));
      std::vector<std::string> args = {"tle", dir + "/" + form.file, "--out", dir};
      // A case with an empty selection runs the tool without the option at all.
      if (!c.select.empty()) args.insert(args.end(), {"--select", c.select});
      const CliResult r = RunCli(args);
      // A fatal check, because everything below reads the file that a successful run leaves
      // behind.
      ASSERT_EQ(r.code, 0) << r.err;
      EXPECT_NE(r.out.find(c.note), std::string::npos) << r.out;
      const std::vector<uint8_t> bytes = ReadBytes(dir + "/RADAT.SAT");
      const std::vector<Stored> stored = Records(bytes);
      // Fatal as well: the loop below indexes c.stored by the positions of stored.
      ASSERT_EQ(stored.size(), c.stored.size());
      for (size_t k = 0; k < stored.size(); ++k) {
        EXPECT_EQ(stored[k].name, c.stored[k].name);
        EXPECT_EQ(stored[k].number, c.stored[k].number) << c.stored[k].name << ": its own elements";
      }
      // Every form gives the same file, and both programs find every name.
      if (first.empty()) first = bytes;
      EXPECT_EQ(bytes, first);
      // The other forms have just been compared with these bytes, so loading the file into the
      // programs once per case is enough.
      if (&form != &kForms[0]) continue;
      for (const Variant* v : {&kOrvela, &kMirvalo}) {
        auto run = testing_support::MakeRun(*v, dir);
        Program& p = *run->program;
        LoadCatalogue(p);
        ASSERT_EQ(p.catalogue.satelliteCount, static_cast<int>(c.stored.size()));
        for (size_t k = 0; k < c.stored.size(); ++k) {
          // The programs hold names in the DOS code page, so the expected UTF-8 name is converted
          // before it is compared or looked up; MÜNCHEN-SAT 1 would not match otherwise.
          const std::string name = text::Dos(c.stored[k].name);
          // The catalogue's entries count from 1, the expected list from 0.
          EXPECT_EQ(p.catalogue.entryName[k + 1], name) << "listed whole";
          ASSERT_EQ(LoadElementSet(p, name), ElementSetLoad::Taken);
          // Looking each name up again shows that it leads to its own elements. ISS and ISS-APRS,
          // two names for one set, must both give 14.0.
          EXPECT_EQ(p.elements.meanMotion.Value(), RoundToFloat48(MeanMotion(Index(c.stored[k].number))));
        }
      }
    }
  }
}

// The tool reports every item that fails, in the order of the items, and good items beside them,
// such as AO-7, do not get a file written. Names are matched whole and with their case: DEB and
// zarya choose nothing, though the hint lists names that contain them in either case.
TEST(PublishedNames, ItemsAndNamesThatChooseNoOneSetAreRefused) {
  // The name as published has 15 characters. Choosing by the whole name asks for exactly that name
  // and is refused, whereas the number 14781 lets the tool shorten it to UO-11.
  const std::string fifteen = "the name \"UOSAT 2 (UO-11)\" is longer than 13 characters, what the catalogue shows and "
                              "frequency entries and schedules name; ";
  struct Case {
    size_t sets;
    std::string select;
    // Takes the path and the form because messages that point at a set differ between the forms.
    // It is a std::function since one of the lambdas captures a string, which a plain function
    // pointer cannot do.
    std::function<std::string(const std::string& file, const Form&)> message;  // after "stationdata: "
  } cases[] = {
      {std::size(kList), "ISS DEB",
       [](const std::string& file, const Form& f) {
         // ISS DEB [SPX-28 IPA FSE] is not among the candidates: only parentheses split a name, so
         // its text before the square bracket is no name to choose it by.
         return "--select: 2 element sets named \"ISS DEB\"; choose one by its catalogue number, --select "
                "\"ISS DEB=NUMBER\":\n  " +
                file + f.place(14) + "\"ISS DEB\" 44303, epoch 18020.64000000\n  " + file + f.place(15) +
                "\"ISS DEB\" 47853, epoch 18020.65000000";
       }},
      {std::size(kList), "AO-7,XO-99,DEB,zarya",
       [](const std::string&, const Form&) {
         return std::string("--select: no element set named \"XO-99\"\n") +
                "--select: no element set named \"DEB\"; names that contain it: \"ISS DEB [SPX-28 IPA FSE]\" 57212, "
                "\"ISS DEB\" 44303, \"ISS DEB\" 47853\n"
                "--select: no element set named \"zarya\"; names that contain it: \"ISS (ZARYA)\" 25544";
       }},
      {std::size(kList), "99999", [](const std::string&, const Form&) {
         return std::string("--select: no element set of catalogue number 99999");
       }},
      {std::size(kList), "UOSAT 2 (UO-11)",
       [fifteen](const std::string&, const Form&) { return "--select: " + fifteen + "choose the set as \"UO-11\""; }},
      {std::size(kList), "44909",
       [](const std::string&, const Form&) {
         return std::string("--select: 44909 is \"RS-44 & BREEZE-KM R/B\", longer than 13 characters and without a "
                            "designation in parentheses that fits; name it: --select \"RS-44=44909\"");
       }},
      {std::size(kList), "RS-44 BREEZE-KM=44909,ISS DEB [SPX-28 IPA FSE],X=25544",
       [](const std::string&, const Form&) {
         return std::string("--select: the name \"RS-44 BREEZE-KM\" is longer than 13 characters, what the catalogue "
                            "shows and frequency entries and schedules name; name it: --select \"RS-44=44909\"\n"
                            "--select: the name \"ISS DEB [SPX-28 IPA FSE]\" is longer than 13 characters, what the "
                            "catalogue shows and frequency entries and schedules name; name it: --select "
                            "\"ISS DEB=ISS DEB [SPX-28 IPA FSE]\"\n"
                            "--select: the name \"X\" is shorter than 2 characters, which marks an empty slot");
       }},
      {std::size(kList), "AO-7,7530,=25544",
       [](const std::string&, const Form&) {
         // The clash is between stored names: AO-7 and 7530 both end up as AO-7. One set under two
         // different names is accepted, as with ISS and ISS-APRS in the test above.
         return std::string("--select: two sets would be stored as \"AO-7\" (AO-7 and 7530); a name is stored once\n"
                            "--select: \"=25544\": NAME=ITEM stores the set that ITEM chooses under NAME");
       }},
      // Without --select: one line for each set that has no name of its own.
      {std::size(kList), "",
       [](const std::string& file, const Form& f) {
         // These are positions 12 to 15, the ones kShortenable leaves out. The suggested names
         // keep to the limit themselves: ISS DEB 57212 has exactly 13 characters.
         return "4 element sets have no name of their own of at most 13 characters; choose the sets to write with "
                "--select, naming these as shown:\n  " +
                file + f.place(12) +
                "\"RS-44 & BREEZE-KM R/B\" 44909 is longer than 13 characters and has no designation in parentheses "
                "that fits: --select \"RS-44=44909\"\n  " +
                file + f.place(13) +
                "\"ISS DEB [SPX-28 IPA FSE]\" 57212 is longer than 13 characters and has no designation in "
                "parentheses that fits: --select \"ISS DEB 57212=57212\"\n  " +
                file + f.place(14) + "\"ISS DEB\" 44303 is one of 2 sets stored as \"ISS DEB\": --select \"ISS DEB 44303=44303\"\n  " +
                file + f.place(15) + "\"ISS DEB\" 47853 is one of 2 sets stored as \"ISS DEB\": --select \"ISS DEB 47853=47853\"";
       }},
  };
  for (const Case& c : cases) {
    for (const Form& form : kForms) {
      SCOPED_TRACE(c.select + ", " + form.file);
      const std::string dir = testing_support::MakeTempDir("refused");
      const std::string file = dir + "/" + form.file;
      WriteText(file, form.list(c.sets));
      std::vector<std::string> args = {"tle", file, "--out", dir};
      if (!c.select.empty()) args.insert(args.end(), {"--select", c.select});
      const CliResult r = RunCli(args);
      EXPECT_EQ(r.code, 1);
      // The whole text is compared, so an additional line, a missing one or a changed order fails
      // too.
      EXPECT_EQ(r.err, "stationdata: " + c.message(file, form) + "\n");
      // The output goes to the directory of the input, so the input must be the only entry left: a
      // refused run may not leave even a partial RADAT.SAT.
      EXPECT_EQ(Entries(dir), std::set<std::string>{form.file}) << "nothing written";
    }
  }
}

// One object in two files: the later file's set is taken; two objects of
// one name in two files are as ambiguous as in one.
TEST(PublishedNames, ALaterFileReplacesTheSameObjectOnly) {
  const std::string dir = testing_support::MakeTempDir("twofiles");
  WriteText(dir + "/old.json", JsonList(15));  // ISS (ZARYA) is set 9, ISS DEB 44303 set 15
  WriteText(dir + "/new.txt", TwoLineSet(8, 3) + TwoLineSet(15, 15));  // other values of ISS (ZARYA); ISS DEB 47853
  CliResult r = RunCli({"tle", dir + "/old.json", dir + "/new.txt", "--select", "ISS,AO-7", "--out", dir});
  ASSERT_EQ(r.code, 0) << r.err;
  const std::vector<Stored> stored = Records(ReadBytes(dir + "/RADAT.SAT"));
  ASSERT_EQ(stored.size(), 2u);
  EXPECT_EQ(stored[0].name, "ISS");
  // Records tells a set by its mean motion, so the later values show up as the number of set 3,
  // although the object is still 25544.
  EXPECT_EQ(stored[0].number, kList[3].number) << "the values of the later file";
  EXPECT_EQ(stored[1].number, 7530);

  // The two sets have different catalogue numbers, so the later file does not replace the earlier
  // set and the name remains ambiguous.
  r = RunCli({"tle", dir + "/old.json", dir + "/new.txt", "--select", "ISS DEB", "--out", dir});
  EXPECT_EQ(r.code, 1);
  EXPECT_EQ(r.err, "stationdata: --select: 2 element sets named \"ISS DEB\"; choose one by its catalogue number, "
                   "--select \"ISS DEB=NUMBER\":\n  " +
                       dir + "/old.json: set 15: \"ISS DEB\" 44303, epoch 18020.64000000\n  " + dir +
                       "/new.txt:4: \"ISS DEB\" 47853, epoch 18020.65000000\n");
  // Without --select the two sets of ISS (ZARYA) are one name twice.
  r = RunCli({"tle", dir + "/old.json", dir + "/new.txt", "--out", dir});
  EXPECT_EQ(r.code, 1);
  // Only this line is searched for, because the same run also reports other sets, among them RS-44
  // and the two named ISS DEB.
  EXPECT_NE(r.err.find("  " + dir + "/old.json: set 9: \"ISS (ZARYA)\" 25544 is one of 2 sets stored as \"ISS (ZARYA)\": "
                       "--select \"ISS (ZARYA)=25544\"\n"),
            std::string::npos)
      << r.err;
}

// The example's sets under their published names, chosen by the names of
// the example's description, give the example's own RADAT.SAT.
TEST(PublishedNames, TheExamplesPublishedNamesGiveItsFile) {
  const std::string dir = testing_support::MakeTempDir("example");
  // The order of the items must be that of the example's file, since the results are compared byte
  // for byte. The last item needs NAME=ITEM: its published name offers only FOX-1B as a
  // designation, and the set is to be stored as AO-91.
  const CliResult r = RunCli({"tle", ExampleStation() + "/published.json", "--out", dir, "--select",
                              "AO-7,UO-11,FO-29,AO-27,SO-50,ISS,CO-55,AO-73,AO-85,AO-91=43017"});
  ASSERT_EQ(r.code, 0) << r.err;
  EXPECT_EQ(ReadBytes(dir + "/RADAT.SAT"), ReadBytes(ExampleStation() + "/RADAT.SAT"));
  EXPECT_NE(r.out.find("  10 AO-91, epoch 18020.28504858: \"RADFXSAT (FOX-1B)\" stored as AO-91\n"), std::string::npos)
      << r.out;
}

}  // namespace
