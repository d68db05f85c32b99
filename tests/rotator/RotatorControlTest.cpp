// The rotator decisions pass by pass against the simulated interface unit,
// in both programs (whose rotator rows differ): threshold, forced commands,
// change test, hysteresis, count conversion and end-stop guards, elevation
// limits, the manual display and the F1 corrections.
#include <gtest/gtest.h>

#include <fstream>
#include <vector>

#include "RotatorFixture.h"
#include "control/Loop.h"
#include "platform/pc/Text.h"

using namespace rotator_test;
using platform::AxisMode;

namespace {

class RotatorControlTest : public ::testing::TestWithParam<const Variant*> {};

TEST_P(RotatorControlTest, BelowTheThresholdNothingIsCommandedAndTheThresholdIsShown) {
  Calibration c;
  c.elThreshold = 10;
  RotatorBench s(*GetParam(), c);
  s.Pass(120, 5);  // first pass: both axes are found in automatic control
  s.Pass(120, 5);
  EXPECT_EQ(s.AzStrobes(), 0);
  EXPECT_EQ(s.ElStrobes(), 0);
  EXPECT_EQ(s.Text(48, s.ControlRow(), 31), "Ohjaus, kun korkeus >  10" + std::string(6, ' ')) << "five blanks after the number";
  EXPECT_EQ(s.Text(14, s.ControlRow(), 31), std::string(31, ' '));
}

TEST_P(RotatorControlTest, CommandsFollowTheChangeTestAndTheHysteresis) {
  // Control threshold 5 degrees. Each row is one pass.
  struct Step { double az, el; bool azCommand, elCommand; double thresholdAfter; const char* why; };
  struct Satellite { double savedThreshold; std::vector<Step> steps; } satellites[] = {
      {5,
       {
           {100, 4, false, false, 5, "below the threshold"},
           {100, 6, true, true, 0, "first pass above: both forced; well up, so followed down to the horizon"},
           {105, 6, false, false, 0, "exactly the control threshold is no change"},
           {106, 12, true, true, 0, "more than the threshold"},
           {106, 8, false, false, 0, "4 degrees down: no command"},
           {106, 1, false, true, 0, "el = 1 does not re-arm"},
           {112, 0, false, false, 5, "el = 0 re-arms in the same pass: no command"},
       }},
      // A saved threshold below the horizon: the pass marker of the first
      // pass re-arms it when the satellite sets below that mark, so the
      // axes are still commanded below the horizon after the pass.
      {-10,
       {
           {100, -3, true, true, -10, "first pass: the marker is set to -3, both forced"},
           {110, 40, true, true, 0, "well up: followed down to the horizon"},
           {120, -4, true, true, -10, "below the marker: the saved threshold again, still commanded"},
           {130, -11, false, false, -10, "below the saved threshold: no command"},
       }},
  };
  for (const Satellite& sat : satellites) {
    Calibration c;
    c.elThreshold = sat.savedThreshold;
    RotatorBench s(*GetParam(), c);
    int az = 0, el = 0;
    for (const Step& st : sat.steps) {
      s.Pass(st.az, st.el);
      EXPECT_EQ(s.AzStrobes() - az, st.azCommand ? 1 : 0) << st.why;
      EXPECT_EQ(s.ElStrobes() - el, st.elCommand ? 1 : 0) << st.why;
      EXPECT_EQ(s.P().calibration.elThresholdDeg, st.thresholdAfter) << st.why;
      az = s.AzStrobes();
      el = s.ElStrobes();
    }
  }
}

TEST_P(RotatorControlTest, TargetCountsThroughTheCalibration) {
  // Azimuth: 10 counts at 180 degrees (the reference), 250 at the end, 2/3 count a degree, margin 2.
  // Elevation: 20 counts at the horizon, 2 a degree, at most 90 degrees.
  struct Case { double az, el, azCorrection, elCorrection; int azCount, elCount; const char* why; } cases[] = {
      {270, 45, 0, 0, 70, 110, "a quarter turn from the reference"},
      {170, 10, 0, 0, 243, 40, "the reference minus 10: rel 350"},
      {179, 10, 0, 0, 246, 40, "at or above the end minus the margin: end minus twice the margin"},
      {180, 10, 0, 0, 14, 40, "at or below the reference plus the margin: reference plus twice the margin"},
      {100, 2, 0, -5, 197, 20, "a negative elevation command is sent as the horizon"},
      {100, 80, 5, 20, 200, 200, "above the highest elevation: the highest; corrections added"},
  };
  for (const Case& c : cases) {
    RotatorBench s(*GetParam());
    s.P().start.azCorrection = c.azCorrection;
    s.P().start.elCorrection = c.elCorrection;
    s.Pass(c.az, c.el);
    EXPECT_EQ(s.unit->Latched(0), c.azCount) << c.why;
    EXPECT_EQ(s.unit->Latched(1), c.elCount) << c.why;
  }

  // The guards at their edges: 10 counts at 0 degrees, 1 count a degree, end 250, margin 2.
  struct Edge { double az; int azCount; const char* why; } edges[] = {
      {238, 246, "248 is exactly the end minus the margin: the guard takes it"},
      {237, 247, "one below: sent as it is"},
      {2, 14, "12 is exactly the reference plus the margin: the guard takes it"},
      {3, 13, "one above: sent as it is"},
      {360, 130, "rel of exactly 360 stays 360: 370 counts, less the range"},
  };
  Calibration unit;
  unit.azCountAtRef = 10;
  unit.azCountsPerDeg = 1;
  unit.azRefDeg = 0;
  for (const Edge& e : edges) {
    RotatorBench s(*GetParam(), unit);
    s.Pass(e.az, 10);
    EXPECT_EQ(s.unit->Latched(0), e.azCount) << e.why;
  }
}

TEST_P(RotatorControlTest, ExactHalvesOfACountRoundByTheProgramsRule) {
  Calibration c;
  c.elCountsPerDeg = 0.5;
  RotatorBench s(*GetParam(), c);
  s.Pass(100, 5);  // 20 + 2.5 counts
  EXPECT_EQ(s.unit->Latched(1), GetParam()->IsOrvela() ? 23 : 22);
}

TEST_P(RotatorControlTest, OnlyTheLowEightBitsOfACountReachThePort) {
  // Calibrations made by other tools are used as read.
  struct Case { double countsPerDeg; int elCount; } cases[] = {{7, (20 + 7 * 45) & 0xFF}, {1e12, 20}, {-3e9, 20}};
  for (const Case& c : cases) {
    Calibration cal;
    cal.elCountsPerDeg = c.countsPerDeg;
    RotatorBench s(*GetParam(), cal);
    s.Pass(100, 45);
    EXPECT_EQ(s.unit->Latched(1), c.elCount) << c.countsPerDeg;
  }
}

TEST_P(RotatorControlTest, ReadyAndChangingTextsInPassesWithoutACommand) {
  RotatorBench s(*GetParam());
  s.Pass(270, 45);  // forced by the new satellite
  s.Pass(270, 45);  // forced again: the first pass found the axes in automatic control
  EXPECT_EQ(s.AzStrobes(), 2);
  EXPECT_EQ(s.Text(14, s.ControlRow(), 31), std::string(31, ' ')) << "a pass with a command leaves the row";
  s.Pass(270, 45);
  EXPECT_EQ(s.AzStrobes(), 2);
  EXPECT_EQ(s.Text(14, s.ControlRow(), 22), "Suunta: Muuttuu       ") << "the axis is on its way";
  EXPECT_EQ(s.Text(48, s.ControlRow(), 28), "Korkeus: Muuttuu            ");
  s.unit->SetPosition(0, 70);
  s.unit->SetPosition(1, 110);
  s.Pass(270, 45);
  EXPECT_EQ(s.Text(14, s.ControlRow(), 31), "Suunta: Ohjaus valmis          ");
  EXPECT_EQ(s.Text(48, s.ControlRow(), 31), "Korkeus: Ohjaus valmis         ");
}

TEST_P(RotatorControlTest, AnAxisUnderManualControlShowsItsPosition) {
  struct Case { double count; double countsPerDeg; const char* position; } cases[] = {
      {185, 1, "Suunta:   5"},  // 365 degrees: 360 taken off
      {100, 1, "Suunta: 280"},
      {100, 0, "Suunta: ???"},  // zero counts a degree: not divided
  };
  for (const Case& c : cases) {
    Calibration cal;
    cal.azCountAtRef = 0;
    cal.azCountsPerDeg = c.countsPerDeg;
    platform::InterfaceUnitSettings u;
    u.azMode = AxisMode::Manual;
    u.azPark = c.count;
    RotatorBench s(*GetParam(), cal, u);
    s.Pass(200, 30);
    EXPECT_EQ(s.Text(14, s.PositionRow(), 31), c.position + std::string(20, ' ')) << c.count;
    EXPECT_EQ(s.Text(14, s.ControlRow(), 31), "Kasiohjaus                     ");
    EXPECT_FALSE(s.P().rotator.azAutoShown);
  }
  // No answer from the comparison line, and an absent controller.
  platform::InterfaceUnitSettings u;
  u.elMode = AxisMode::Manual;
  RotatorBench s(*GetParam(), Calibration{}, u);
  s.unit->SetPosition(1, 20.5);  // half-way between two counts: the ramp never answers
  s.Pass(200, 30);
  EXPECT_EQ(s.Text(48, s.PositionRow(), 31), "Korkeus: ???                   ");
  EXPECT_EQ(s.unit->Latched(1), 255) << "the ramp overwrote the latched target";
  s.unit->SetMode(1, AxisMode::Absent);
  s.Pass(200, 30);
  EXPECT_EQ(s.Text(48, s.PositionRow(), 31), std::string(31, ' '));
  EXPECT_EQ(s.Text(48, s.ControlRow(), 31), "Korkeus: Ei ohjausta           ");
}

TEST_P(RotatorControlTest, ManualToAutomaticClearsTheRowsOnceAndForcesACommand) {
  platform::InterfaceUnitSettings u;
  u.azMode = AxisMode::Manual;
  RotatorBench s(*GetParam(), Calibration{}, u);
  for (int i = 0; i < 3; ++i) s.Pass(270, 45);
  EXPECT_EQ(s.Text(14, s.ControlRow(), 10), "Kasiohjaus") << "stays while manual";
  EXPECT_EQ(s.unit->Latched(0), 128) << "only the position ramp, which found the parked axis";
  const int elBefore = s.ElStrobes();
  s.unit->SetMode(0, AxisMode::Automatic);
  s.P().start.azCorrectionText = text::Dos("Suuntakorjaus    2            ");
  const int azBefore = s.AzStrobes();
  // The pass that finds the axis in automatic control clears its rows and
  // sets its force flag; the decision of this pass was already made.
  s.Pass(270, 45);
  EXPECT_EQ(s.AzStrobes(), azBefore);
  EXPECT_EQ(s.Text(14, s.PositionRow(), 31), "Suuntakorjaus    2             ");
  EXPECT_EQ(s.Text(14, s.ControlRow(), 31), "Suunta: Ohjaus valmis          ") << "the latched ramp value is where it stands";
  s.Pass(270, 45);  // the same angles: only the force flag commands it
  EXPECT_EQ(s.AzStrobes(), azBefore + 1);
  EXPECT_EQ(s.unit->Latched(0), 70);
  EXPECT_EQ(s.ElStrobes(), elBefore) << "elevation unchanged";
  s.Pass(270, 45);
  EXPECT_EQ(s.AzStrobes(), azBefore + 1) << "forced once";
  EXPECT_EQ(s.Text(14, s.ControlRow(), 31), "Suunta: Muuttuu                ");
  // Back to manual and automatic again: the rows are cleared once more.
  s.unit->SetMode(0, AxisMode::Manual);
  s.Pass(270, 45);
  s.unit->SetMode(0, AxisMode::Automatic);
  s.P().start.azCorrectionText.clear();
  s.Pass(270, 45);
  EXPECT_EQ(s.Text(14, s.PositionRow(), 31), std::string(31, ' ')) << "the manual position was cleared";
}

TEST_P(RotatorControlTest, BelowTheThresholdWithOneAxisManualTheFlagsStay) {
  Calibration c;
  c.elThreshold = 10;
  platform::InterfaceUnitSettings u;
  u.azMode = AxisMode::Manual;
  RotatorBench s(*GetParam(), c, u);
  s.Pass(100, 20);
  const int el = s.ElStrobes();
  EXPECT_EQ(el, 1);
  s.Pass(100, -3);
  s.Pass(100, -4);
  EXPECT_EQ(s.ElStrobes(), el + 2) << "the elevation is commanded again in every pass";
  EXPECT_NE(s.Text(48, s.ControlRow(), 22), "Ohjaus, kun korkeus > ");
}

TEST_P(RotatorControlTest, F1AsksOnlyForAxesInAutomaticControl) {
  platform::InterfaceUnitSettings u;
  u.azMode = AxisMode::Manual;
  RotatorBench s(*GetParam(), Calibration{}, u);
  s.Pass(270, 45);
  s.P().rotator.azForce = s.P().rotator.elForce = false;
  s.run->rig.keys->Type("x1\r-3\r");  // not a number: asked again
  AskCorrections(s.P());
  EXPECT_EQ(s.run->rig.keys->KeysLeft(), 0u);
  EXPECT_EQ(s.P().start.azCorrection, 0.0) << "the manual azimuth is not asked";
  EXPECT_EQ(s.P().start.elCorrection, -3.0);
  EXPECT_EQ(s.Text(48, s.PositionRow(), 33), "Korkeuskorjaus  -3               ");
  EXPECT_TRUE(s.P().rotator.azForce);
  EXPECT_TRUE(s.P().rotator.elForce);
  s.Pass(270, 45);
  EXPECT_EQ(s.unit->Latched(1), 20 + 2 * 42) << "the correction shifts the command";
}

TEST_P(RotatorControlTest, NothingHappensWithControlOff) {
  RotatorBench s(*GetParam());
  s.P().start.antennaControlOn = false;
  std::string log = testing_support::MakeTempDir("nolog") + "/ports.log";
  std::string error;
  ASSERT_TRUE(s.run->rig.platform->Ports().OpenLog(log, *s.run->rig.clock, error));
  s.Pass(270, 45);
  s.run->rig.platform->Shutdown();
  EXPECT_EQ(std::ifstream(log).peek(), std::char_traits<char>::eof()) << "no port access";
}

INSTANTIATE_TEST_SUITE_P(BothPrograms, RotatorControlTest, ::testing::Values(&kOrvela, &kMirvalo),
                         testing_support::ProgramCaseName);

}  // namespace
