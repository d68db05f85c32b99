// Fields of the screen and map kept in the program state: the screen type,
// scale values and colour roles, the loaded map runs, and the marks drawn
// over the map (station cross, marker, footprint, ground track).
#pragma once
#include <cstdint>
#include <array>
#include <vector>

#include "platform/pc/Display.h"

struct MapPoint {
  int x = 0, y = 0;
  bool operator==(const MapPoint& o) const { return x == o.x && y == o.y; }
  bool operator!=(const MapPoint& o) const { return !(*this == o); }
};

// One horizontal run of land of KARPISTE.DTA.
struct MapRun {
  int tag = 0;     // not used by the system
  int row = 0;     // map row: one a degree, 100 at the equator, growing southwards; 0 ends the file
  int startX = 0;  // pixel columns of the run
  int endX = 0;
};

// The sub-satellite point and horizon circle the marker and footprint are
// drawn from (the orbit computation's values for the instant).
struct SubSatelliteFix {
  double latitude = 0;     // radians, north positive
  double longitude = 0;    // radians, east positive, -pi < value <= pi
  double sinLatitude = 0;  // the sine the latitude was derived from
  double cosLatitude = 1;  // sqrt(1.00001 - sin^2): kept away from 0
  double horizonCos = 1;   // cosine and sine of the earth-central angle to the horizon
  double horizonSin = 0;
};

constexpr int kMapRunCapacity = 800;
constexpr int kMarkerPointCount = 22;  // positions 6 and 17 unused
constexpr int kFootprintCapacity = 500;
constexpr int kTrailLimit = 2000;  // one point more erases the track

struct DisplayState {
  // Screen type, scale values and colour roles.
  int graphicsKind = 0;  // 0 not identified, 1 VGA, 2 CGA
  int pixelScale = 0;
  int backgroundColour = 0;  // the sea
  int mapColour = 0;         // the land
  double latScale = 0, latRowBase = 0;
  double lonScale = 0, lonColBase = 0;
  double sin75 = 0;

  // The world map.
  int mapPointCount = 0;        // runs before the end record; 0: not loaded
  std::vector<MapRun> mapRuns;  // the runs, end record included when it was read
  platform::Display::Image mapImage;  // MIRVALO's copy of the map for RestoreMapImage

  // Marks.
  int stationMarkerDrawn = 0;
  bool subPointOnMap = false;
  // The off-map note as last written: its text and the display's version
  // then, so that it is written again only when that would change the screen.
  const char* offMapNoteText = nullptr;
  uint64_t offMapNoteVersion = 0;
  bool markerDrawn = false;  // the marker of the last DrawSubPoint is on the map
  std::array<MapPoint, kMarkerPointCount + 1> markerPoints{};  // 1-based
  std::array<MapPoint, kFootprintCapacity> footprintPoints{};
  int footprintCount = 0;
  std::array<MapPoint, kTrailLimit + 1> trailPoints{};
  int trailCount = 0;
  MapPoint lastTrailPoint{1000, 1000};
  double footprintStartAngle = 0, footprintAngleStep = 0;
  SubSatelliteFix subPoint;  // of the last DrawSubPoint: the panel shows its latitude and longitude
};
