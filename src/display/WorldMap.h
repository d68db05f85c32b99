// The world map: KARPISTE.DTA's runs of land in a plate carree projection
// between 75 degrees north and south, the frame, the Greenwich meridian and
// the equator, and the projection that places every mark on it.
#pragma once
#include <utility>

#include "display/DisplayState.h"

struct Program;

constexpr int kMapRecordSize = 8;

// Screen pixel of a latitude and longitude in radians, by the screen's scale
// values, rounded by the program's rule for exact halves.
MapPoint ProjectToScreen(const Program& p, double latitude, double longitude);
// The screen rows a map row is drawn on (the same row twice except on ORVELA VGA).
std::pair<int, int> MapRowScreenRows(const Program& p, int mapRow);

// Loads the map when it is not loaded, starts the graphics screen and draws
// the land (MIRVALO also the sea, the frame, the kept copy and the banner).
// Ends the run with the map file's own message when KARPISTE.DTA is missing
// (MIRVALO also when it ends before its end record).
void ShowWorldMap(Program& p);
// The frame lines, the Greenwich meridian and the equator, in the drawing colour.
void DrawMapFrame(Program& p);
// MIRVALO: the kept map image back at its place, every mark erased.
void RestoreMapImage(Program& p);
// MIRVALO's banner under the map ("TEST" in test mode, name and version).
void ShowMirvaloBanner(Program& p);
