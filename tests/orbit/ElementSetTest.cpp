// RADAT.SAT: the element set of a record with its derived values and its
// refusal when damaged, the catalogue and its listings, and the lookup of the
// chosen satellite.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>

#include "OrbitFixtures.h"
#include "platform/pc/ProgramExit.h"

namespace {

using orbit_test::ElementFileBytes;
using testing_support::ExitOf;
using orbit_test::ElementRecordBytes;
using orbit_test::ElementValues;

TEST(ElementRecord, DerivesTheValuesTheFileLeavesEmpty) {
  struct Case { double a, n; double expectA, expectN, tolerance; const char* why; };
  const Case cases[] = {
      {0, 14.2, 7203.44, 14.2, 0.005, "no semi-major axis: from the mean motion"},
      {999, 14.2, 7203.44, 14.2, 0.005, "below 1000 km counts as not given"},
      {26554, 0, 26554, 2.00634, 0.000005, "no mean motion: from the semi-major axis"},
      {26554, 0.05, 26554, 2.00634, 0.000005, "a mean motion below 0.1 is not given"},
      {7000, 14.2, 7000, 14.2, 0, "both given: kept as they are"},
  };
  for (const Case& c : cases) {
    ElementValues v;
    v.semiMajorAxis = c.a;
    v.meanMotion = c.n;
    ElementSet e;
    ASSERT_EQ(TakeElementRecord(ElementRecordBytes(v), e), ElementSetLoad::Taken) << c.why;
    // A tolerance of 0 in the table means the value must come back as given; 1e-9 leaves room for
    // the record's 48-bit floats.
    EXPECT_NEAR(e.semiMajorAxis, c.expectA, c.tolerance == 0 ? 1e-9 : c.tolerance) << c.why;
    EXPECT_NEAR(e.meanMotion, c.expectN, c.tolerance == 0 ? 1e-9 : c.tolerance) << c.why;
  }
}

TEST(ElementRecord, ConvertsAnglesAndCountsTheEpochYearsDays) {
  ElementValues v;
  v.inclination = 98.6;
  v.raan = 359.5;
  v.argPerigee = 270;
  v.meanAnomaly = 123.4;
  struct Year { int year, days; };
  // Epoch years have two digits. The cases cover leap and common years on both sides of the
  // century, and year 0 must count as a leap year with 366 days.
  for (const Year& y : {Year{92, 366}, Year{93, 365}, Year{0, 366}, Year{18, 365}, Year{24, 366}}) {
    v.epochYear = y.year;
    ElementSet e = orbit_test::ElementsOf(v);
    EXPECT_EQ(e.daysInEpochYear, y.days) << y.year;
    EXPECT_EQ(e.epochYear, y.year);
  }
  ElementSet e = orbit_test::ElementsOf(v);
  EXPECT_NEAR(e.inclination, 98.6 / 57.295779, 1e-11);
  EXPECT_NEAR(e.raan, 359.5 / 57.295779, 1e-11);
  EXPECT_NEAR(e.argPerigee, 270 / 57.295779, 1e-11);
  EXPECT_NEAR(e.meanAnomaly, 123.4, 1e-9);  // stays in degrees
}

// A refusal must leave the caller's set as it was, so a damaged record cannot leave half of its
// values behind. The first table damages the shape and size of the orbit, the second one other
// field at a time.
TEST(ElementRecord, DamagedSetsAreRefusedAndTheHeldSetIsKept) {
  struct Case { double e, n, a; const char* why; };
  const Case cases[] = {
      {1.0, 2.0, 26554, "eccentricity 1: no ellipse"},
      {1.5, 2.0, 26554, "eccentricity above 1"},
      {-0.1, 14.2, 0, "negative eccentricity"},
      {0.001, 0, 0, "neither mean motion nor semi-major axis"},
      {0.001, 0, 500, "no mean motion and a semi-major axis below 1000"},
      {0.001, 0.05, 0, "semi-major axis 0 with a mean motion below 0.1"},
      {0.001, 14.2, 3000, "an orbit inside the earth"},
      {0.001, 1e30, 0, "a mean motion that would overflow the orbit count"},
      {0.001, 0.001, 0, "an orbit far beyond the moon's"},
  };
  // The held set is built from the default values: 14.2 revolutions a day and a semi-major axis
  // derived as about 7203.44 km.
  const ElementSet held = orbit_test::ElementsOf(ElementValues{});
  for (const Case& c : cases) {
    ElementValues v;
    v.eccentricity = c.e;
    v.meanMotion = c.n;
    v.semiMajorAxis = c.a;
    // Every case starts from a fresh copy, so a value overwritten in one case cannot show up in
    // the next.
    ElementSet e = held;
    EXPECT_EQ(TakeElementRecord(ElementRecordBytes(v), e), ElementSetLoad::Damaged) << c.why;
    EXPECT_EQ(e.semiMajorAxis, held.semiMajorAxis) << c.why;
    EXPECT_EQ(e.meanMotion, held.meanMotion) << c.why;
  }
  // A pointer to member lets one loop damage a different field in each case.
  struct Field { double ElementValues::*field; double value; const char* why; };
  const Field fields[] = {
      {&ElementValues::epochDay, 1e30, "an epoch that is no day of the year"},
      {&ElementValues::epochDay, -1, "a negative epoch day"},
      {&ElementValues::meanAnomaly, 1e20, "a mean anomaly of many turns"},
      {&ElementValues::inclination, -1000, "an inclination beyond a turn"},
      {&ElementValues::decayRate, 5, "a decay of 5 revolutions a day per day"},
      {&ElementValues::epochOrbit, 1e12, "an orbit number beyond any satellite's"},
  };
  for (const Field& f : fields) {
    ElementValues v;
    // The other fields keep their valid defaults, so the refusal can only come from this one.
    v.*f.field = f.value;
    ElementSet e = held;
    EXPECT_EQ(TakeElementRecord(ElementRecordBytes(v), e), ElementSetLoad::Damaged) << f.why;
  }
}

// Only the name differs from the defaults, so the record is a valid one that loads.
ElementValues Named(const std::string& name) {
  ElementValues v;
  v.name = name;
  return v;
}

// A program running in its own temporary directory with a RADAT.SAT made from the given sets. The
// file is padded with empty slots to its full number of records, so an empty list still gives a
// file of the right length.
struct CatalogueRun {
  std::string dir = testing_support::MakeTempDir("catalogue");
  std::unique_ptr<testing_support::Run> run;
  // The directory is made by the member initializer before this body runs, and the file is written
  // before the program is created on that directory.
  explicit CatalogueRun(const std::vector<ElementValues>& sets, const Variant& v = kOrvela) {
    testing_support::WriteFile(dir, "RADAT.SAT", ElementFileBytes(sets));
    run = testing_support::MakeRun(v, dir);
  }
  Program& P() { return *run->program; }
};

// Numbering starts at 1, so with no empty slots between them SAT-n is also catalogue entry n.
std::vector<ElementValues> NumberedSets(int count) {
  std::vector<ElementValues> sets;
  for (int i = 1; i <= count; ++i) sets.push_back(Named("SAT-" + std::to_string(i)));
  return sets;
}

// A name of one letter counts as an empty slot just like an empty name, so of the five records
// given only three are listed. Entries are numbered from 1.
TEST(Catalogue, EmptySlotsAreNeitherListedNorCounted) {
  CatalogueRun c({Named("AO-10"), Named("A"), Named(""), Named("UO-14"), Named("A VERY LONG NAME")});
  LoadCatalogue(c.P());
  const SatelliteCatalogue& cat = c.P().catalogue;
  // The checks below index the entries up to 3, so the test stops here if the count is wrong.
  ASSERT_EQ(cat.satelliteCount, 3);
  EXPECT_EQ(cat.entryName[1], "AO-10");
  EXPECT_EQ(cat.entryName[2], "UO-14");  // numbers close up behind the empty slots
  EXPECT_EQ(cat.entryName[3], "A VERY LONG N");
  // The long name is in the fifth slot of the file but carries number 3: the number is the place
  // in the list, not in the file.
  EXPECT_EQ(cat.entryNumber[3], 3);
  EXPECT_EQ(cat.pageFirst, 1);
  EXPECT_EQ(cat.pageLast, 3);
}

// An entry takes 19 columns: the name right-aligned in 14, then the star and the number. Four
// entries fill 76 columns, and 20 entries need five lines.
TEST(Catalogue, TextScreenListsEveryEntryFourToALine) {
  CatalogueRun c(NumberedSets(20));
  LoadCatalogue(c.P());
  ShowCatalogue(c.P());
  // Five lines put the row at 11. The empty catalogue below gives 7, so only the lines after the
  // first move it down.
  EXPECT_EQ(c.P().console.messageRow3, 3 + 4 + 4);
  const int row = c.P().console.messageRow1;
  EXPECT_EQ(c.run->TextAt(1, row, 76), "         SAT-1 *  1         SAT-2 *  2         SAT-3 *  3         SAT-4 *  4");
  // The fourth entry of a line starts at column 1 + 3 * 19 = 58, and SAT-20 closes the fifth line.
  EXPECT_EQ(c.run->TextAt(58, row + 4, 19), "        SAT-20 * 20");
  EXPECT_EQ(c.run->TextAt(1, row + 5, 19), std::string(19, ' '));
  // The low four bits of a text attribute are the foreground colour. Column 10 holds the S of
  // SAT-1; column 16 holds the star, which shares the number's colour.
  EXPECT_EQ(c.P().platform.Screen().AttrAt(10, row) & 0x0F, 11);  // names light cyan
  EXPECT_EQ(c.P().platform.Screen().AttrAt(16, row) & 0x0F, 14);  // numbers yellow

  CatalogueRun none({});
  LoadCatalogue(none.P());
  ShowCatalogue(none.P());
  EXPECT_EQ(none.P().catalogue.satelliteCount, 0);
  EXPECT_EQ(none.P().console.messageRow3, 7);
}

TEST(Catalogue, MapScreenShowsPagesOfEight) {
  CatalogueRun c(NumberedSets(9));
  Program& p = c.P();
  // Graphics must be on before the listing is shown, since the screen mode decides between the
  // full list and pages.
  p.platform.Screen().StartGraphics(platform::ScreenMode::Vga);
  p.console.messageRow1 = 1;
  p.console.messageRow2 = 2;
  LoadCatalogue(p);
  struct Page { std::string row1, row2; };
  const Page pages[] = {
      {"         SAT-1 *  1         SAT-2 *  2         SAT-3 *  3         SAT-4 *  4",
       "         SAT-5 *  5         SAT-6 *  6         SAT-7 *  7         SAT-8 *  8"},
      {"         SAT-9 *  9" + std::string(57, ' '), std::string(76, ' ')},
      {"         SAT-1 *  1         SAT-2 *  2         SAT-3 *  3         SAT-4 *  4",
       "         SAT-5 *  5         SAT-6 *  6         SAT-7 *  7         SAT-8 *  8"},
  };
  // Each call shows one page and moves on to the next. With nine entries the second page holds a
  // single one, its remaining columns must be blanked of the first page's text, and the third call
  // starts over.
  for (const Page& page : pages) {
    ShowCatalogue(p);
    EXPECT_EQ(c.run->TextAt(1, 1, 76), page.row1);
    EXPECT_EQ(c.run->TextAt(1, 2, 76), page.row2);
    EXPECT_EQ(p.console.messageRow3, 3);
  }
}

// The mean motions differ from set to set, so the value loaded tells which record was taken, even
// between the two named AO-10.
TEST(LoadElementSet, FindsTheChosenNameAndRefusesDamagedSets) {
  std::vector<ElementValues> sets = {Named("AO-10"), Named("FOURTEEN CHARS"), Named("FIFTEEN CHARSXY"), Named("AO-10"),
                                     Named("BROKEN")};
  sets[0].meanMotion = 2.0;
  sets[1].meanMotion = 13.0;
  sets[2].meanMotion = 12.0;
  sets[3].meanMotion = 3.0;
  sets[4].eccentricity = 1.0;
  CatalogueRun c(sets);
  Program& p = c.P();
  LoadCatalogue(p);
  struct Case { std::string name; ElementSetLoad result; int record; double meanMotion; const char* why; };
  const Case cases[] = {
      {"FOURTEEN CHAR", ElementSetLoad::Taken, 1, 13.0, "a 14-character name by its first 13"},
      {"FIFTEEN CHARS", ElementSetLoad::Taken, 2, 12.0, "a 15-character name by its first 13"},
      {"AO-10", ElementSetLoad::Taken, 3, 3.0, "with equal names the last record wins"},
      {"NOT THERE", ElementSetLoad::Taken, 3, 3.0, "no match: the record found last"},
      {"ao-10", ElementSetLoad::Taken, 3, 3.0, "letter case counts"},
      {"BROKEN", ElementSetLoad::Damaged, 4, 3.0, "refused; the held set stays"},
  };
  // The cases share one program and their order matters: the names without a match expect record 3
  // because the AO-10 case before them selected it.
  for (const Case& k : cases) {
    EXPECT_EQ(LoadElementSet(p, k.name), k.result) << k.why;
    // Records count from 0 here, unlike the catalogue entries. For BROKEN the selection moves to
    // record 4 although the elements stay those of record 3.
    EXPECT_EQ(p.catalogue.selectedRecord, k.record) << k.why;
    EXPECT_NEAR(p.elements.meanMotion, k.meanMotion, 1e-9) << k.why;
  }
}

TEST(ElementFile, MissingOrShortFileEndsTheRun) {
  CatalogueRun missing({});
  // The fixture always writes a file, so the missing one has to be removed after the set-up.
  std::remove((missing.dir + "/RADAT.SAT").c_str());
  EXPECT_EQ(ExitOf([&] { LoadCatalogue(missing.P()); }), 1);
  // The Finnish text says that the file RADAT.SAT is missing or faulty; the line below it tells
  // the user to run KEPLEDIT.COM.
  EXPECT_EQ(missing.run->TextAt(10, 12, 46), "Tiedosto RADAT.SAT puuttuu tai on virheellinen");
  EXPECT_EQ(missing.run->TextAt(1, 14, 36), "         Käytä ohjelmaa KEPLEDIT.COM");

  CatalogueRun shortFile({});
  std::vector<uint8_t> bytes = ElementFileBytes(NumberedSets(3));
  // This leaves 48 whole records and 77 bytes of the last one. The named sets at the front are
  // intact, so the refusal comes from the length alone.
  bytes.resize(48 * kElementRecordSize + 77);
  testing_support::WriteFile(shortFile.dir, "RADAT.SAT", bytes);
  EXPECT_EQ(ExitOf([&] { LoadCatalogue(shortFile.P()); }), 1);
  // The lookup ends the run too, although the record of SAT-1 itself could be read in full.
  EXPECT_EQ(ExitOf([&] { LoadElementSet(shortFile.P(), "SAT-1"); }), 1);
  EXPECT_EQ(shortFile.run->TextAt(10, 12, 18), "Tiedosto RADAT.SAT");
}

}  // namespace
