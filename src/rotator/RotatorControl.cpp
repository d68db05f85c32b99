// Rotator control: the per-pass decision with its elevation hysteresis, the
// conversion of degrees to interface counts through the calibration, the
// end-stop guards, and the status rows of the rotator area.
#include "rotator/RotatorControl.h"

#include <cmath>
#include <string>

#include "platform/pc/Text.h"
#include "program/Program.h"
#include "rotator/RotatorInterface.h"

namespace {

std::string Blanks(int n) { return std::string(n, ' '); }

// The rotator area's rows: position and control row of each axis.
struct RotatorRows {
  int positionRow, controlRow;
};
RotatorRows Rows(const Program& p) { return p.variant.IsOrvela() ? RotatorRows{24, 25} : RotatorRows{14, 15}; }
constexpr int kAzimuthColumn = 14, kElevationColumn = 48;

// The rounded count handed to the port, of which the low 8 bits reach it. A
// calibration far outside the unit's range can give counts beyond any integer
// type: those are first brought near zero by a multiple of 65536, which keeps
// both the low bits and the parity that decides the rounding of halves.
long CountToSend(const Program& p, double count) {
  if (std::fabs(count) >= 2147483648.0) count = std::fmod(count, 65536.0);
  return RoundToInteger(p.variant, count);
}

void Show(Program& p, int col, int row, const std::string& utf8) { WriteDosTextAt(p, col, row, text::Dos(utf8)); }

double Elevation(const Program& p) { return p.track.elevationRounded; }
double Azimuth(const Program& p) { return p.track.azimuthRounded; }

// The display step of one axis: the manual position, or the correction text
// of automatic control (rows cleared and a command forced on the first pass
// after manual control).
void AxisDisplayStep(Program& p, int axis) {
  RotatorState& r = p.rotator;
  const RotatorCalibration& c = p.calibration;
  const bool az = axis == kAzimuthAxis;
  const int col = az ? kAzimuthColumn : kElevationColumn;
  const RotatorRows rows = Rows(p);
  bool& autoShown = az ? r.azAutoShown : r.elAutoShown;
  if (AxisManual(p)) {
    autoShown = false;
    Show(p, col, rows.controlRow, "Kasiohjaus                     ");
    std::optional<int> count = ReadAxisPosition(p, axis);
    const double perDeg = az ? c.azCountsPerDeg : c.elCountsPerDeg;
    // A calibration of zero counts per degree cannot convert a count: shown as unknown.
    if (!count || perDeg == 0) {
      Show(p, col, rows.positionRow, az ? "Suunta: ???                    " : "Korkeus: ???                   ");
      return;
    }
    if (az) {
      r.azManualDegrees = (*count - c.azCountAtRef) / perDeg + c.azRefDeg;
      if (r.azManualDegrees > 360) r.azManualDegrees -= 360;
      Show(p, col, rows.positionRow, "Suunta: " + text::RealText(r.azManualDegrees, 3, 0) + Blanks(19));
    } else {
      r.elManualDegrees = (*count - c.elCountAtZero) / perDeg;
      Show(p, col, rows.positionRow, "Korkeus: " + text::RealText(r.elManualDegrees, 3, 0) + Blanks(18));
    }
    return;
  }
  if (!autoShown) {
    WriteDosTextAt(p, col, rows.positionRow, Blanks(31));
    WriteDosTextAt(p, col, rows.controlRow, Blanks(31));
    (az ? r.azForce : r.elForce) = true;
  }
  WriteDosTextAt(p, col, rows.positionRow, az ? p.start.azCorrectionText : p.start.elCorrectionText);
  autoShown = true;
}

void AzimuthControl(Program& p) {
  RotatorState& r = p.rotator;
  const RotatorCalibration& c = p.calibration;
  const RotatorRows rows = Rows(p);
  SelectAxis(p, kAzimuthAxis);
  r.azCommand = Azimuth(p) + p.start.azCorrection;
  if (!AxisPresent(p)) {
    WriteDosTextAt(p, kAzimuthColumn, rows.positionRow, Blanks(31));
    Show(p, kAzimuthColumn, rows.controlRow, "Suunta: Ei ohjausta            ");
    return;
  }
  AxisDisplayStep(p, kAzimuthAxis);
  if (r.azAutoShown && r.azMove) {
    double rel = r.azCommand - c.azRefDeg;
    if (rel < 0) rel += 360;
    if (rel > 360) rel -= 360;
    r.azTargetCount = c.azCountAtRef + c.azCountsPerDeg * rel;
    const double span = c.azCountAtEnd - c.azCountAtRef;
    if (r.azTargetCount > c.azCountAtEnd) r.azTargetCount -= span;
    if (r.azTargetCount < c.azCountAtRef) r.azTargetCount += span;
    // Keep clear of the end stops.
    if (r.azTargetCount >= c.azCountAtEnd - c.azEndMargin) r.azTargetCount = c.azCountAtEnd - 2 * c.azEndMargin;
    if (r.azTargetCount <= c.azCountAtRef + c.azEndMargin) r.azTargetCount = c.azCountAtRef + 2 * c.azEndMargin;
    WriteAxisValue(p, kAzimuthAxis, CountToSend(p, r.azTargetCount));
  } else if (Elevation(p) >= c.elThresholdDeg && r.azAutoShown) {
    Show(p, kAzimuthColumn, rows.controlRow, AxisReady(p) ? "Suunta: Ohjaus valmis          " : "Suunta: Muuttuu       ");
  }
}

void ElevationControl(Program& p) {
  RotatorState& r = p.rotator;
  const RotatorCalibration& c = p.calibration;
  const RotatorRows rows = Rows(p);
  SelectAxis(p, kElevationAxis);
  r.elCommand = Elevation(p) + p.start.elCorrection;
  if (r.elCommand < 0) r.elCommand = 0;
  if (r.elCommand > c.elMaxDeg) r.elCommand = c.elMaxDeg;
  if (!AxisPresent(p)) {
    WriteDosTextAt(p, kElevationColumn, rows.positionRow, Blanks(31));
    Show(p, kElevationColumn, rows.controlRow, "Korkeus: Ei ohjausta           ");
    return;
  }
  AxisDisplayStep(p, kElevationAxis);
  if (r.elAutoShown && r.elMove) {
    r.elTargetCount = c.elCountAtZero + c.elCountsPerDeg * r.elCommand;
    WriteAxisValue(p, kElevationAxis, CountToSend(p, r.elTargetCount));
  } else if (Elevation(p) >= c.elThresholdDeg && r.elAutoShown) {
    Show(p, kElevationColumn, rows.controlRow,
         AxisReady(p) ? "Korkeus: Ohjaus valmis         " : "Korkeus: Muuttuu            ");
  }
}

}  // namespace

void RotatorCheck(Program& p) {
  std::string& found = p.start.axesFound;
  SelectAxis(p, kAzimuthAxis);
  CheckAxis(p, kAzimuthAxis, "AZ", found);
  SelectAxis(p, kElevationAxis);
  CheckAxis(p, kElevationAxis, "EL", found);
}

void RotatorPassStep(Program& p) {
  if (!p.start.antennaControlOn) return;
  RotatorState& r = p.rotator;
  RotatorCalibration& c = p.calibration;
  const double el = Elevation(p), az = Azimuth(p);
  // The pass marker.
  if (r.elHold == 200.0) {
    r.elHold = el;
  } else if (r.elHold < 0 && el < r.elHold) {
    r.elHold = 100.0;
    c.elThresholdDeg = c.elThresholdSaved;
  }
  // Re-armed below the horizon.
  if (el < c.elThresholdSaved && el <= 0) c.elThresholdDeg = c.elThresholdSaved;
  if (el >= c.elThresholdDeg) {
    // Once well up, follow the satellite down to the horizon.
    if (el > 1.0 && el > c.elThresholdSaved) c.elThresholdDeg = 0.0;
    const double threshold = p.setup.controlThresholdDeg;
    if (std::fabs(az - r.lastAzCommand) > threshold || r.azForce) {
      r.lastAzCommand = az;
      r.azForce = false;
      r.azMove = true;
    } else {
      r.azMove = false;
    }
    if (std::fabs(el - r.lastElCommand) > threshold || r.elForce) {
      r.lastElCommand = el;
      r.elForce = false;
      r.elMove = true;
    } else {
      r.elMove = false;
    }
  } else if (r.azAutoShown && r.elAutoShown) {
    const RotatorRows rows = Rows(p);
    WriteDosTextAt(p, 3, rows.positionRow, "   ");
    WriteDosTextAt(p, kAzimuthColumn, rows.controlRow, Blanks(31));
    Show(p, kElevationColumn, rows.controlRow,
         "Ohjaus, kun korkeus > " + text::RealText(c.elThresholdDeg, 3, 0) + Blanks(5));
    r.azMove = r.elMove = false;
  }
  RotatorControl(p);
}

void RotatorControl(Program& p) {
  if (p.start.rotatorCheckMode) {
    RotatorCheck(p);
    return;
  }
  AzimuthControl(p);
  ElevationControl(p);
}

void ResetRotatorTrack(Program& p) {
  p.calibration.elThresholdDeg = p.calibration.elThresholdSaved;
  p.rotator.azForce = p.rotator.elForce = true;
  p.rotator.elHold = 200.0;
}
