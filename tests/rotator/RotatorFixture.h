// A program with antenna control on, the simulated interface unit on its
// printer port and the calibration of the example station, for driving the
// rotator step pass by pass with chosen angles.
#pragma once
#include <memory>
#include <string>

#include "program/Program.h"
#include "rotator/RotatorControl.h"
#include "support/TestSupport.h"

namespace rotator_test {

struct Calibration {
  double azCountAtRef = 10, azCountAtEnd = 250, azCountsPerDeg = 0.6666666667, azRefDeg = 180, azEndMargin = 2;
  double elThreshold = 0, elMaxDeg = 90, elCountAtZero = 20, elCountsPerDeg = 2;
};

struct RotatorBench {
  std::unique_ptr<testing_support::Run> run;
  platform::SimulatedInterfaceUnit* unit;

  explicit RotatorBench(const Variant& v, const Calibration& c = {}, const platform::InterfaceUnitSettings& s = {},
                   double controlThreshold = 5)
      : run(testing_support::MakeRun(v, testing_support::MakeTempDir("rotator"))) {
    unit = run->rig.AttachUnit(&s);
    Program& p = P();
    p.setup.controlThresholdDeg = controlThreshold;
    RotatorCalibration& k = p.calibration;
    k.azCountAtRef = c.azCountAtRef;
    k.azCountAtEnd = c.azCountAtEnd;
    k.azCountsPerDeg = c.azCountsPerDeg;
    k.azRefDeg = c.azRefDeg;
    k.azEndMargin = c.azEndMargin;
    k.elThresholdDeg = k.elThresholdSaved = c.elThreshold;
    k.elMaxDeg = c.elMaxDeg;
    k.elCountAtZero = c.elCountAtZero;
    k.elCountsPerDeg = c.elCountsPerDeg;
    p.start.antennaControlOn = true;
    p.start.rotatorCheckMode = false;
    ResetRotatorTrack(p);
  }
  Program& P() { return *run->program; }
  // One rotator step with the satellite at (az, el) in whole degrees.
  void Pass(double az, double el) {
    P().track.azimuthRounded = az;
    P().track.elevationRounded = el;
    RotatorPassStep(P());
  }
  int AzStrobes() const { return unit->Strobes(0); }
  int ElStrobes() const { return unit->Strobes(1); }
  // The rotator rows of the variant: position and control rows of each axis.
  int PositionRow() { return P().variant.IsOrvela() ? 24 : 14; }
  int ControlRow() { return P().variant.IsOrvela() ? 25 : 15; }
  std::string Text(int col, int row, int length) { return run->TextAt(col, row, length); }
};

}  // namespace rotator_test
