// Station cross, satellite marker, footprint and ground track.
#include "display/MapMarks.h"

#include <cmath>
#include <string>

#include "program/Program.h"
#include "display/WorldMap.h"

namespace {

// Draws and removes the marks over the map by inverting pixels, so a mark is erased by inverting
// exactly the same points a second time. DrawSubPoint therefore stores the marker, footprint and
// track points in DisplayState, and the erase methods replay them. The stored points and the
// screen must stay in step: a point inverted but not stored stays on the map, and one replayed
// twice comes back.
constexpr double kPi = 3.14159265358979323846;

// Ground-track and footprint points are two pixels wide except on CGA.
void InvertPoint(Program& p, MapPoint pt) {
  platform::Display& s = p.platform.Screen();
  const DisplayState& d = p.display;
  s.TogglePixel(pt.x, pt.y, d.mapColour, d.backgroundColour);
  if (p.variant.IsMirvalo() || d.graphicsKind != 2) s.TogglePixel(pt.x + 1, pt.y, d.mapColour, d.backgroundColour);
}

void InvertMarker(Program& p) {
  // Positions 6 and 17 are the skipped centre of each diagonal and are never filled; inverting
  // them would touch pixel (0, 0).
  for (int i = 1; i <= kMarkerPointCount; ++i)
    if (i != 6 && i != 17) InvertPixel(p, p.display.markerPoints[i].x, p.display.markerPoints[i].y);
}

// The off-map note at (6, row). Written over with the same text and nothing
// drawn over its cells since, it would change nothing: then only the cursor
// goes where the writing would leave it.
void WriteOffMapNote(Program& p, int row, const char* note) {
  DisplayState& d = p.display;
  platform::Display& s = p.platform.Screen();
  // The texts are compared by address, which is enough for the literals DrawSubPoint passes; a
  // differing address only costs a rewrite.
  bool same = d.offMapNoteText == note && s.InGraphics() && s.WholeChangedAt() <= d.offMapNoteVersion;
  // Cells count from 0 here, so 5 to 10 are the six cells written from column 6.
  for (int c = 5; c < 11 && same; ++c) same = s.CellChangedAt(c, row - 1) <= d.offMapNoteVersion;
  if (same) {
    s.GotoXY(12, row);
    return;
  }
  WriteDosTextAt(p, 6, row, note);
  d.offMapNoteText = note;
  // Taken after the writing, so that the note's own cells do not count as changed later.
  d.offMapNoteVersion = s.Version();
}

// Walks half of the horizon circle by azimuth from north and mirrors each point east and west of
// the satellite. The old points are forgotten, not erased, so EraseMarkerAndFootprint has to run
// before the next footprint.
void DrawFootprint(Program& p, const SubSatelliteFix& f) {
  DisplayState& d = p.display;
  d.footprintCount = 0;
  // A zero step would also keep the loop below from ending.
  if (d.footprintAngleStep <= 0) return;  // the angles of no satellite yet
  const double c = f.horizonCos, s = f.horizonSin;
  for (double theta = d.footprintStartAngle; theta < kPi; theta += d.footprintAngleStep) {
    double sinLat = std::cos(theta) * (s * f.cosLatitude) + c * f.sinLatitude;
    // At a pole the longitude difference is undefined; the huge value makes w negative, and the
    // point is skipped.
    double cosDelta = 1 - sinLat * sinLat <= 0
                          ? 1000000.0
                          : (c - sinLat * f.sinLatitude) / (std::sqrt(1 - sinLat * sinLat) * f.cosLatitude);
    double w = 1 - cosDelta * cosDelta;
    if (w <= 0 || std::fabs(sinLat) >= d.sin75) continue;
    double lat = std::atan(sinLat / std::sqrt(1 - sinLat * sinLat));
    // The arc cosine written with an arc tangent; w > 0 keeps the divisor from being zero.
    double delta = 1.5707963 - std::atan(cosDelta / std::sqrt(w));
    double east = f.longitude + delta, west = f.longitude - delta;
    for (double* lon : {&east, &west}) {
      // One turn is enough, as the longitude lies within pi and delta is below pi: 3.30 becomes
      // about -2.98.
      if (*lon > kPi) *lon -= 6.2831853;
      else if (*lon < -kPi) *lon += 6.2831853;
    }
    MapPoint e = ProjectToScreen(p, lat, east);
    // Checked before the inversion, so no point is drawn that could not be stored for erasing.
    if (d.footprintCount >= kFootprintCapacity) break;
    d.footprintPoints[d.footprintCount++] = e;
    InvertPoint(p, e);
    MapPoint wp{ProjectToScreen(p, lat, west).x, e.y};
    // Where both halves meet in one pixel, a second inversion would remove the point again.
    if (wp.x != e.x) {
      if (d.footprintCount >= kFootprintCapacity) break;
      d.footprintPoints[d.footprintCount++] = wp;
      InvertPoint(p, wp);
    }
  }
}

}  // namespace

void InvertPixel(Program& p, int x, int y) {
  p.platform.Screen().TogglePixel(x, y, p.display.mapColour, p.display.backgroundColour);
}

void DrawStationCross(Program& p, double latitude, double longitude) {
  DisplayState& d = p.display;
  if (std::fabs(std::sin(latitude)) > d.sin75) {
    WriteDosTextAt(p, 6, 18, "Ulkona kartalta");
    return;
  }
  d.stationMarkerDrawn = 1;
  const MapPoint c = ProjectToScreen(p, latitude, longitude);
  const int X = c.x, Y = c.y;
  if (p.variant.IsMirvalo()) {
    for (int x = X - 13; x <= X - 3; x += 2)
      for (int y : {Y, Y - 1}) InvertPixel(p, x, y);
    for (int x = X + 3; x <= X + 15; x += 2)
      for (int y : {Y, Y - 1}) InvertPixel(p, x, y);
    for (int y = Y - 13; y <= Y - 3; y += 2)
      for (int x : {X, X + 1}) InvertPixel(p, x, y);
    for (int y = Y + 3; y <= Y + 13; y += 2)
      for (int x : {X, X + 1}) InvertPixel(p, x, y);
    return;
  }
  const int s = d.pixelScale;
  const bool vga = d.graphicsKind != 2;
  auto horizontal = [&](int x) {
    InvertPixel(p, x, Y - s);
    if (vga) InvertPixel(p, x, Y - s + 1);
  };
  for (int x = X - 17; x <= X - 3; x += 2) horizontal(x);
  for (int x = X + 4; x <= X + 18; x += 2) horizontal(x);
  for (int k = -7; k <= 6; ++k) {
    if (k == -1) continue;  // the horizontal arm passes here
    // The row step follows the vertical scale: Y - 14 to Y + 12 on VGA, Y - 7 to Y + 6 on CGA.
    InvertPixel(p, X, Y + k * s);
    InvertPixel(p, X + 1, Y + k * s);
  }
}

void DrawSubPoint(Program& p, const SubSatelliteFix& fix, bool passKnown) {
  DisplayState& d = p.display;
  d.subPoint = fix;
  const int noteRow = p.variant.IsMirvalo() ? 14 : 24;
  d.subPointOnMap = std::fabs(fix.sinLatitude) <= d.sin75;
  WriteOffMapNote(p, noteRow, d.subPointOnMap ? "      " : "ULKONA");
  const MapPoint c = ProjectToScreen(p, fix.latitude, fix.longitude);
  if (d.subPointOnMap && passKnown) {
    const int t = p.variant.IsMirvalo() ? 2 : d.pixelScale;
    int i = 1;
    // The skipped centre still advances i, so this diagonal ends with i at 12, where the next one
    // starts.
    for (int j = -5; j <= 5; ++j, ++i) {  // upper left to lower right: positions 1-5, 7-11
      if (j == 0) continue;
      d.markerPoints[i] = {c.x + 2 * j, c.y + t * j};
    }
    for (int j = -5; j <= 5; ++j, ++i) {  // upper right to lower left: positions 12-16, 18-22
      if (j == 0) continue;
      d.markerPoints[i] = {c.x - 2 * j, c.y + t * j};
    }
    InvertMarker(p);
    d.markerDrawn = true;
  }
  // A repeated pixel would be inverted back to the map, so the track takes a point only when it
  // has moved.
  if (d.subPointOnMap && !passKnown && c != d.lastTrailPoint) {
    d.lastTrailPoint = c;
    d.trailPoints[d.trailCount++] = c;
    InvertPoint(p, c);
  }
  // The array has one place more than the limit: point 2001 is stored at index 2000, then the
  // whole track is erased before another can overrun it.
  if (d.trailCount > kTrailLimit) EraseTrail(p);
  if (!passKnown) return;
  DrawFootprint(p, fix);
}

void EraseMarkerAndFootprint(Program& p) {
  DisplayState& d = p.display;
  if (d.markerDrawn) InvertMarker(p);
  d.markerDrawn = false;
  for (int i = 0; i < d.footprintCount; ++i) InvertPoint(p, d.footprintPoints[i]);
  d.footprintCount = 0;
}

void EraseTrail(Program& p) {
  DisplayState& d = p.display;
  for (int i = 0; i < d.trailCount; ++i) InvertPoint(p, d.trailPoints[i]);
  d.trailCount = 0;
  // A position outside the screen, so the next track point on the map counts as moved.
  d.lastTrailPoint = {1000, 1000};
}

void ResetSatelliteDisplay(Program& p, double stationLatitude, double stationLongitude) {
  DisplayState& d = p.display;
  if (d.trailCount > 0) EraseTrail(p);
  else d.trailCount = 0;
  WriteDosTextAt(p, 45, 3, std::string(34, ' '));
  if (p.variant.IsOrvela()) {
    WriteDosTextAt(p, 54, 20, std::string(22, ' '));
    WriteDosTextAt(p, 54, 21, std::string(22, ' '));
    ClearMessageRow3(p);
  } else {
    d.footprintCount = 0;
    d.markerDrawn = false;  // the restore below takes the marker away
  }
  // The phase-range table of the transponder schedule is emptied by its owner.
  if (p.variant.IsMirvalo() && !d.mapImage.pixels.empty()) {
    // The kept image was taken before any mark was drawn, so it removes the station cross too,
    // which must be drawn again afterwards.
    RestoreMapImage(p);
    DrawStationCross(p, stationLatitude, stationLongitude);
    ShowMirvaloBanner(p);
  }
}

// For a = 6400, k1 is 0.025 and the step pi / 40, giving 40 rounds and at most 80 points. Starting
// half a step in avoids due north and due south, where the east and west points coincide. The axis
// must be above zero.
void SetFootprintAngles(Program& p, double a) {
  const double k1 = 2 / std::sqrt(a);
  p.display.footprintAngleStep = kPi * k1;
  p.display.footprintStartAngle = kPi * k1 / 2;
}
