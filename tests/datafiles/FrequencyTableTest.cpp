// RIGTUNE.DTA: the table, its missing-file message block, and the lookup of
// a satellite's frequencies by exact name.
#include <gtest/gtest.h>

#include "DataFileFixtures.h"
#include "datafiles/FrequencyTable.h"

namespace {

using datafile_test::DirRun;
using testing_support::ExitOf;
using datafile_test::FrequencyValues;

// Loads the frequency table from prepared files and looks satellites up in it. LoadFrequencyTable
// runs inside ExitOf, which gives -1 when the call returns normally and the exit code when it ends
// the run; the screen can still be read after that. The lookup tests build the table in memory and
// need no file.
TEST(FrequencyTable, LoadsAllEntriesInMHz) {
  DirRun r(kOrvela);
  std::vector<FrequencyValues> entries(21);
  // The first and last of the 21 entries are filled, so a wrong record length would show at entry
  // 20. Its name uses all 13 characters of the field.
  entries[0] = {"AO-10", 0, 435.1, 145.9, 145.95, 1.5};
  entries[20] = {"UO-14 LONGNAM", 1, 145.975, 435.07, 435.07, -2};
  r.Write("RIGTUNE.DTA", datafile_test::FrequencyTableBytes(entries));
  ASSERT_EQ(ExitOf([&] { LoadFrequencyTable(r.P()); }), -1);
  const FrequencyTable& t = r.P().frequencies;
  EXPECT_EQ(t.entries[0].rigSatName, "AO-10");
  EXPECT_FALSE(t.entries[0].fsk);
  EXPECT_NEAR(t.entries[0].uplinkMHz, 435.1, 1e-9);
  EXPECT_NEAR(t.entries[0].downlinkMHz, 145.9, 1e-9);
  EXPECT_NEAR(t.entries[0].tuneStartMHz, 145.95, 1e-9);
  // The file holds the offset in kHz and the table in MHz, so 1.5 becomes 0.0015.
  EXPECT_NEAR(t.entries[0].offsetMHz, 0.0015, 1e-12);
  EXPECT_EQ(t.entries[20].rigSatName, "UO-14 LONGNAM");
  EXPECT_TRUE(t.entries[20].fsk);
  EXPECT_NEAR(t.entries[20].offsetMHz, -0.002, 1e-12);
}

TEST(FrequencyTable, MissingFileShowsItsOwnMessageBlock) {
  DirRun r(kMirvalo);
  EXPECT_EQ(ExitOf([&] { LoadFrequencyTable(r.P()); }), 1);
  EXPECT_EQ(r.Row(8), "Tiedosto RIGTUNE.DTA puuttuu.");
  EXPECT_EQ(r.Row(10), "Käytä ohjelmaa  RIGTUNE.COM, jolla voi tallentaa kymmenen satelliitin");
  EXPECT_EQ(r.Row(11), "taajuuden (yksi taajuus/satelliitti).  Sillä tallennetaan myös tiedot");
  EXPECT_EQ(r.Row(12), "vastaanottimen  automaattista viritystä varten,  jos satelliitti käyt-");
  EXPECT_EQ(r.Row(13), "tää FSK-lähetettä.");
  EXPECT_EQ(r.P().platform.Screen().AttrAt(1, 8) & 0x0F, 12);
  EXPECT_EQ(r.P().platform.Screen().AttrAt(1, 10) & 0x0F, 14);
  EXPECT_EQ(r.P().platform.Screen().BellCount(), 1u);

  // With 20 records instead of 21 the file exists but its last entry cannot be read. That also
  // ends the run with code 1, but with a different message on row 12.
  DirRun shortTable(kOrvela);
  shortTable.Write("RIGTUNE.DTA", datafile_test::FrequencyTableBytes({}, 20));
  EXPECT_EQ(ExitOf([&] { LoadFrequencyTable(shortTable.P()); }), 1);
  EXPECT_EQ(shortTable.Row(12), "         Tiedosto RIGTUNE.DTA puuttuu tai on virheellinen");
}

TEST(FindSatelliteFrequencies, FirstExactNameWins) {
  FrequencyTable t;
  // Downlink and offset are derived from the uplink and the index, so that a result mixed from two
  // entries would be noticed.
  auto set = [&](int i, const std::string& name, double tuneStart, double uplink) {
    t.entries[i].rigSatName = name;
    t.entries[i].tuneStartMHz = tuneStart;
    t.entries[i].uplinkMHz = uplink;
    t.entries[i].downlinkMHz = uplink + 1;
    t.entries[i].offsetMHz = 0.001 * i;
  };
  // Every entry gets a name first. An entry left with an empty name would be found before entry 8
  // when the empty name is looked up.
  for (int i = 0; i < 21; ++i) set(i, "FREE" + std::to_string(i), 0, 0);
  set(2, "AO-10", 145.9, 435.1);
  set(5, "AO-10", 146.0, 436.0);
  set(6, "RS-10", 10.0, 29.4);
  set(7, "FO-20", 0, 145.9);
  set(8, "", 29.5, 145.8);
  struct Case { std::string name; int entry; bool pulseTuning; double uplink; const char* why; };
  const Case cases[] = {
      {"AO-10", 2, true, 435.1, "the lower-numbered of two equal names"},
      {"ao-10", -1, false, 0, "letter case counts"},
      {"AO-10 ", -1, false, 0, "a trailing blank counts"},
      {"RS-10", 6, false, 29.4, "tuning start of exactly 10 MHz: no pulse tuning"},
      {"FO-20", 7, false, 145.9, "no tuning start"},
      {"", 8, true, 145.8, "an empty name matches an empty entry"},
      {"NONE", -1, false, 0, "no entry: all zero"},
  };
  for (const Case& c : cases) {
    const SatelliteFrequencies f = FindSatelliteFrequencies(t, c.name);
    EXPECT_EQ(f.entry, c.entry) << c.why;
    // A tuning start of 29.5 or 145.9 turns pulse tuning on, while 0 and exactly 10 leave it off.
    EXPECT_EQ(f.pulseTuningOn, c.pulseTuning) << c.why;
    EXPECT_NEAR(f.uplinkFreq, c.uplink, 1e-9) << c.why;
    if (c.entry >= 0) {
      EXPECT_EQ(f.tuneStartFreq, t.entries[c.entry].tuneStartMHz) << c.why;
      EXPECT_EQ(f.downlinkFreq, t.entries[c.entry].downlinkMHz) << c.why;
      EXPECT_EQ(f.offsetMHz, t.entries[c.entry].offsetMHz) << c.why;
    } else {
      // A name that is not found gives entry -1 and zeros, so callers must test the entry before
      // using the frequencies.
      EXPECT_EQ(f.downlinkFreq + f.tuneStartFreq + f.offsetMHz, 0) << c.why;
    }
  }
}

}  // namespace
