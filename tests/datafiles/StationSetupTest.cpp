// Loading STNSETUP.DTA: its values, its missing-file message, a short file.
#include <gtest/gtest.h>

#include "datafiles/StationSetup.h"
#include "platform/pc/ProgramExit.h"
#include "support/TestSupport.h"

using namespace testing_support;

namespace {

int Load(Run& run) { return ExitOf([&] { LoadStationSetup(*run.program); }); }

// The chosen values include negatives and a zero, so a field read as unsigned, or replaced by a
// default when zero, would show here.
TEST(StationSetup, LoadsEveryField) {
  std::string dir = MakeTempDir("setup");
  StationSetupValues v;
  v.mapColour = 10; v.reserved = 77; v.printerPort = 2; v.pulseMs = -5; v.utcOffset = -3;
  v.threshold = 7.25; v.tuningStepKHz = 0.5; v.beep = 0;
  WriteFile(dir, "STNSETUP.DTA", StationSetupBytes(v));
  auto run = MakeRun(kOrvela, dir);
  EXPECT_EQ(Load(*run), -1);
  const StationSetup& s = run->program->setup;
  EXPECT_EQ(s.setupMapColour, 10);
  EXPECT_EQ(s.reservedWord, 77);
  EXPECT_EQ(s.printerPort, 2);
  EXPECT_EQ(s.pulseMs, -5) << "no range check";
  EXPECT_EQ(s.utcOffsetHours, -3);
  EXPECT_DOUBLE_EQ(s.controlThresholdDeg, 7.25);
  EXPECT_EQ(s.pulseBeep, 0);
  // 0.0005 has no exact binary form, and a Real48 keeps fewer mantissa bits than a double. The
  // expected value therefore takes the same rounding; a plain 0.0005 would differ by more than
  // this comparison allows. 7.25 above is exact and needs no such step.
  EXPECT_DOUBLE_EQ(s.tuningStepMHz, double(Real48(0.0005))) << "0.5 kHz is held as 0.0005 MHz";
}

TEST(StationSetup, MissingFileShowsItsOwnMessageBlock) {
  // The directory is left empty, which makes the file missing rather than short; the two faults
  // give different screens.
  auto run = MakeRun(kMirvalo, MakeTempDir("nosetup"));
  EXPECT_EQ(Load(*run), 1);
  EXPECT_TRUE(ShowsAt(*run, 1, 8, "Tiedosto STNSETUP.DTA puuttuu."));
  // The low four bits of a text attribute are the foreground colour: 12 is light red here, and 14
  // below is yellow.
  EXPECT_EQ(run->Screen().AttrAt(1, 8) & 15, 12);
  EXPECT_TRUE(ShowsAt(*run, 1, 10, "Käytä ohjelmaa  STNSETUP.COM, jolla tallennataan joukko ohjelman tarvit-"));
  EXPECT_TRUE(ShowsAt(*run, 1, 13, "(kulmapoikkeama, joka aiheuttaa antennien ohjauksen) jne."));
  EXPECT_EQ(run->Screen().AttrAt(1, 13) & 15, 14);
  EXPECT_EQ(run->Screen().BellCount(), 1u);
  EXPECT_EQ(run->Screen().WhereX(), 79);
  EXPECT_EQ(run->Screen().WhereY(), 24);
}

TEST(StationSetup, ShortFileIsReportedAsDamagedInBothPrograms) {
  for (const Variant* v : {&kOrvela, &kMirvalo}) {
    std::string dir = MakeTempDir("shortsetup");
    auto bytes = StationSetupBytes({});
    // Cutting valid bytes to 22 leaves a file that opens but ends inside its record. It must give
    // the common message on row 12, not the longer block that starts on row 8 for a missing file.
    bytes.resize(22);
    WriteFile(dir, "STNSETUP.DTA", bytes);
    auto run = MakeRun(*v, dir);
    EXPECT_EQ(Load(*run), 1) << v->name;
    EXPECT_TRUE(ShowsAt(*run, 10, 12, "Tiedosto STNSETUP.DTA puuttuu tai on virheellinen")) << v->name;
    EXPECT_TRUE(ShowsAt(*run, 1, 14, "         Käytä ohjelmaa STNSETUP.COM"));
  }
}

}  // namespace
