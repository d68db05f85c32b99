// The two rotator calibration files and the ends of the run when one is
// missing or too short for its record.
#include <gtest/gtest.h>

#include "DataFileFixtures.h"
#include "datafiles/RotatorCalibration.h"

namespace {

using datafile_test::DirRun;
using testing_support::ExitOf;
using datafile_test::RealsRecord;

// Both files start out valid, so a test removes or overwrites just the one it wants at fault. The
// numbers within each record all differ: a read shifted by one real would put a wrong value in a
// field and fail an expectation.
struct CalibrationRun : DirRun {
  explicit CalibrationRun(const Variant& v) : DirRun(v) {
    Write("ROTACAL.DTA", RealsRecord({12, 980, 2.5, 180, 77, 8}));
    Write("ROTECAL.DTA", RealsRecord({4, 85, 20, 2.25}));
  }
  // Gives -1 when the load returns normally and the exit code when it ends the run.
  int Load() { return ExitOf([&] { LoadRotatorCalibration(P()); }); }
};

TEST(RotatorCalibration, LoadsBothFiles) {
  CalibrationRun r(kOrvela);
  ASSERT_EQ(r.Load(), -1);
  const RotatorCalibration& c = r.P().calibration;
  EXPECT_EQ(c.azCountAtRef, 12);
  EXPECT_EQ(c.azCountAtEnd, 980);
  EXPECT_EQ(c.azCountsPerDeg, 2.5);
  EXPECT_EQ(c.azRefDeg, 180);
  EXPECT_EQ(c.azEndMargin, 8);  // the real before it is skipped
  EXPECT_EQ(c.elThresholdDeg, 4);
  EXPECT_EQ(c.elMaxDeg, 85);
  EXPECT_EQ(c.elCountAtZero, 20);
  EXPECT_EQ(c.elCountsPerDeg, 2.25);
  // The threshold is held twice after loading: the first real of the elevation record, 4, also
  // lands here.
  EXPECT_EQ(c.elThresholdSaved, 4);
}

TEST(RotatorCalibration, MirvaloClearsTheScreenFirst) {
  for (const Variant* v : {&kMirvalo, &kOrvela}) {
    CalibrationRun r(*v);
    At(r.P(), 1, 3);
    Write(r.P(), "edellinen teksti");
    ASSERT_EQ(r.Load(), -1);
    // Comparing two booleans covers both programs: the old text on row 3 must be gone on MIRVALO
    // and must still stand on ORVELA.
    EXPECT_EQ(r.Row(3).empty(), v->IsMirvalo()) << v->name;
  }
}

TEST(RotatorCalibration, MissingOrShortFileEndsTheRunNamingIt) {
  struct Case { const char* file; std::vector<uint8_t> bytes; bool remove; const char* tool; };
  const Case cases[] = {
      {"ROTACAL.DTA", {}, true, "ROTCAL.COM/SUUNTA"},
      {"ROTACAL.DTA", std::vector<uint8_t>(37, 0x81), false, "ROTCAL.COM/SUUNTA"},
      {"ROTECAL.DTA", {}, true, "ROTCAL.COM/KORKEUS"},
      {"ROTECAL.DTA", std::vector<uint8_t>(25, 0x81), false, "ROTCAL.COM/KORKEUS"},
  };
  for (const Case& c : cases) {
    // A new run for each case restores both valid files, so the fault of one case cannot reach the
    // next.
    CalibrationRun r(kMirvalo);
    if (c.remove) r.Remove(c.file);
    else r.Write(c.file, c.bytes);
    EXPECT_EQ(r.Load(), 1) << c.file;
    EXPECT_EQ(r.Row(12), std::string("         Tiedosto ") + c.file + " puuttuu tai on virheellinen");
    // The word after the slash tells the operator which rotator axis to calibrate again, so it has
    // to follow the file at fault.
    EXPECT_EQ(r.Row(14), std::string("         Käytä ohjelmaa ") + c.tool);
    // With only the elevation file at fault the azimuth file was read first.
    if (std::string(c.file) == "ROTECAL.DTA") {
      EXPECT_EQ(r.P().calibration.azCountAtEnd, 980);
    }
  }
}

}  // namespace
