/*
 * Draws the scene with the program's own mark routines: the station cross, then forty track
 * points, then the footprint and marker, and last the texts. The footprint angles have to be set
 * before the marker is drawn, because no footprint appears without them.
 */
#include "DemoScene.h"

#include <cmath>

#include "program/Program.h"
#include "display/MapMarks.h"

namespace testing_support {

namespace {
constexpr double kDeg = 57.295779;
}

void DrawDemoScene(Program& p) {
  DrawStationCross(p, 60.2 / kDeg, 24.9 / kDeg);
  for (int i = 0; i < 40; ++i) {
    double lat = 40 * std::sin(i / 12.0), lon = -150 + 3 * i;
    SubSatelliteFix f;
    f.latitude = lat / kDeg;
    f.longitude = lon / kDeg;
    f.sinLatitude = std::sin(f.latitude);
    DrawSubPoint(p, f, false);
  }
  SetFootprintAngles(p, 7200);
  SubSatelliteFix f;
  f.latitude = 38 / kDeg;
  f.longitude = 15 / kDeg;
  f.sinLatitude = std::sin(f.latitude);
  // The extra 0.00001 keeps the root above zero even at a pole.
  f.cosLatitude = std::sqrt(1.00001 - f.sinLatitude * f.sinLatitude);
  // Earth radius over orbit radius: 6378.16 / 7200 = 0.886, a horizon circle of about 27.6
  // degrees.
  f.horizonCos = 6378.16 / 7200;
  f.horizonSin = std::sqrt(1 - f.horizonCos * f.horizonCos);
  DrawSubPoint(p, f, true);
  platform::Display& d = p.platform.Screen();
  d.GotoXY(1, 1);
  WriteDosTextU(p, "Kork       Suun      UTC                 Vaihe      Kierr        Et km");
  d.GotoXY(1, 2);
  WriteDosTextU(p, "AO-13  12.05.92  Ratatiedot");
  if (p.variant.IsOrvela()) {
    d.GotoXY(52, 23);
    WriteDosText(p, "ORVELA 04.05.92");
  }
}

}  // namespace testing_support
