// Loading and drawing of the world map, and the projection.
#include "display/WorldMap.h"

#include <algorithm>

#include "program/Program.h"
#include "datafiles/RecordFile.h"
#include "display/Graphics.h"
#include "platform/pc/ProgramExit.h"
#include "platform/pc/Text.h"

MapPoint ProjectToScreen(const Program& p, double latitude, double longitude) {
  const DisplayState& d = p.display;
  // A position far off the map stays far off it, on the same side, with room
  // for the marks drawn around it.
  constexpr long kFarOff = 1L << 24;
  auto pixel = [&](double x) { return static_cast<int>(std::clamp(RoundToInteger(p.variant, x), -kFarOff, kFarOff)); };
  return {pixel(d.lonColBase + d.lonScale * longitude), pixel(d.latRowBase - d.latScale * latitude)};
}

std::pair<int, int> MapRowScreenRows(const Program& p, int mapRow) {
  if (p.variant.IsMirvalo()) return {mapRow + 24, mapRow + 24};
  if (p.display.graphicsKind == 2) return {mapRow, mapRow};
  return {2 * mapRow, 2 * mapRow + 1};
}

namespace {

[[noreturn]] void MapFileMissing(Program& p) {
  platform::Display& s = p.platform.Screen();
  s.ClearScreen();
  Colour(p, 12);
  At(p, 10, 12);
  Write(p, "\aKarttatiedosto KARPISTE.DTA puuttuu");
  At(p, 1, 24);
  Colour(p, 14);
  throw ProgramExit{1, ""};
}

// Reads records 0, 1, 2, ... until the end record (row 0) has been stored.
// A file that ends first: MIRVALO stops as for a missing file, ORVELA keeps
// the runs read. The table holds at most its capacity of runs.
void LoadMap(Program& p) {
  DisplayState& d = p.display;
  RecordFile file;
  if (!file.Open(p.platform.FileSystem(), "KARPISTE.DTA", kMapRecordSize)) MapFileMissing(p);
  d.mapRuns.clear();
  RecordBuffer b;
  bool ended = false;
  for (int n = 0; static_cast<int>(d.mapRuns.size()) < kMapRunCapacity; ++n) {
    if (!file.Read(n, b)) break;
    MapRun r{ReadInt16(b, 0), ReadInt16(b, 2), ReadInt16(b, 4), ReadInt16(b, 6)};
    d.mapRuns.push_back(r);
    if (r.row == 0) { ended = true; break; }
  }
  file.Close();
  if (!ended && static_cast<int>(d.mapRuns.size()) < kMapRunCapacity && p.variant.IsMirvalo()) {
    d.mapRuns.clear();
    MapFileMissing(p);
  }
  d.mapPointCount = static_cast<int>(d.mapRuns.size()) - (ended ? 1 : 0);
}

}  // namespace

void ShowWorldMap(Program& p) {
  DisplayState& d = p.display;
  if (d.mapPointCount == 0) LoadMap(p);
  StartGraphics(p);
  platform::Display& s = p.platform.Screen();
  const bool mirvalo = p.variant.IsMirvalo();
  if (mirvalo) {
    s.SetColour(1);
    for (int y = 48; y <= 200; ++y) s.Line(31, y, 609, y);
    s.SetColour(p.setup.setupMapColour);
  }
  for (int i = 0; i < d.mapPointCount; ++i) {
    const MapRun& r = d.mapRuns[i];
    auto [first, second] = MapRowScreenRows(p, r.row);
    s.Line(r.startX, first, r.endX, first);
    if (second != first) s.Line(r.startX, second, r.endX, second);
  }
  if (mirvalo) {
    DrawMapFrame(p);
    d.mapImage = s.GetImage(20, 48, 620, 204);
    ShowMirvaloBanner(p);
  }
}

void DrawMapFrame(Program& p) {
  // Rows of the frame: top, inner bottom, outer bottom and the equator.
  int top, inner, outer, equator;
  if (p.variant.IsMirvalo()) { top = 48; inner = 200; outer = 204; equator = 124; }
  else if (p.display.graphicsKind == 2) { top = 24; inner = 176; outer = 180; equator = 100; }
  else { top = 48; inner = 352; outer = 364; equator = 200; }
  platform::Display& s = p.platform.Screen();
  s.Line(20, top, 620, top);
  s.Line(620, top, 620, outer);
  s.Line(620, outer, 20, outer);
  s.Line(20, outer, 20, top);
  s.Line(610, top, 610, inner);
  s.Line(610, inner, 30, inner);
  s.Line(30, inner, 30, top);
  s.Line(320, top, 320, inner);
  s.Line(30, equator, 340, equator);
  s.Line(360, equator, 610, equator);
}

void RestoreMapImage(Program& p) {
  if (p.display.mapImage.pixels.empty()) return;
  p.platform.Screen().PutImage(20, 48, p.display.mapImage);
}

void ShowMirvaloBanner(Program& p) {
  if (p.clock.timeStep > 0) WriteDosTextAt(p, 48, 13, "TEST");
  WriteDosTextAt(p, 54, 13, std::string(p.variant.name) + " " + p.variant.versionText);
}
