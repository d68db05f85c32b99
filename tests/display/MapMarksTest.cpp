// The marks over the map: pixel inversion, the station cross, the marker,
// the footprint and the ground track, their erasing, and the reset for
// another satellite.
#include <gtest/gtest.h>

#include <cmath>
#include <set>

#include "CoarseWorld.h"
#include "MapFixture.h"
#include "display/MapMarks.h"
#include "display/WorldMap.h"

using namespace testing_support;

namespace {

// Degrees in a radian: the program takes positions in radians, while the tests state them in
// degrees.
constexpr double kDeg = 57.295779;
using PixelSet = std::set<std::pair<int, int>>;

// Compares raw pixel values, so a sea pixel that went from 0 to 1 counts as changed even if it
// looks the same. The index gives the position back: with a width of 640, index 96200 is column
// 200 on row 150.
PixelSet Changed(const std::vector<uint8_t>& before, const platform::Display& d) {
  PixelSet s;
  for (size_t i = 0; i < before.size(); ++i)
    if (before[i] != d.Pixels()[i]) s.insert({static_cast<int>(i % d.Width()), static_cast<int>(i / d.Width())});
  return s;
}

// A satellite at a = 7000 km over the given point.
SubSatelliteFix Fix(double latDeg, double lonDeg, double a = 7000) {
  SubSatelliteFix f;
  f.latitude = latDeg / kDeg;
  f.longitude = lonDeg / kDeg;
  f.sinLatitude = std::sin(f.latitude);
  // The surplus over 1 keeps the root positive at the poles, where the squared sine reaches 1.
  f.cosLatitude = std::sqrt(1.00001 - f.sinLatitude * f.sinLatitude);
  // For a = 7000 this is 0.911, the cosine of a horizon circle of about 24.3 degrees; the
  // footprint tests rely on that angle.
  f.horizonCos = 6378.16 / a;
  f.horizonSin = std::sqrt(1 - f.horizonCos * f.horizonCos);
  return f;
}

// Inversion asks only whether a pixel has the land colour. On ORVELA VGA an untouched sea pixel
// thus goes 0, 2, 1, 2 and never returns to 0, which is why tests of erasing compare appearance
// instead of pixel values.
TEST(InvertPixel, SwapsLandAndSeaOnEachScreen) {
  struct Case { int screen, before, after; const char* why; };
  const Case cases[] = {
      {0, 0, 2, "ORVELA VGA: the sea is pixel value 0 and still counts as sea"},
      {0, 2, 1, "ORVELA VGA: land becomes the sea colour 1"},
      {0, 1, 2, "ORVELA VGA: a restored sea pixel"},
      {0, 15, 2, "any colour other than land becomes land"},
      {1, 0, 1, "CGA: a mark over the sea sets value 1 and shows in the land colour"},
      {1, 1, 0, "CGA: over land it sets value 0 and shows as sea"},
      {2, 1, 2, "MIRVALO: the filled sea"},
      {2, 2, 1, "MIRVALO: land"},
  };
  for (const Case& c : cases) {
    auto run = MapScreen(kScreens[c.screen], {});
    run->Screen().PutPixel(200, 150, c.before);
    InvertPixel(*run->program, 200, 150);
    EXPECT_EQ(run->Screen().GetPixel(200, 150), c.after) << c.why;
  }
}

// Station cross arms: columns (from, to, step) on rows, rows (from, to, step) on columns.
struct Arm { int from, to, step; std::vector<int> across; bool horizontal; };

// Steps along each arm with v and across its thickness with w. An arm of {-17, -3, 2, {-2, -1}}
// gives 8 columns on 2 rows, 16 pixels.
PixelSet ArmPixels(const std::vector<Arm>& arms, int X, int Y) {
  PixelSet s;
  for (const Arm& a : arms)
    for (int v = a.from; v <= a.to; v += a.step)
      for (int w : a.across) s.insert(a.horizontal ? std::make_pair(X + v, Y + w) : std::make_pair(X + w, Y + v));
  return s;
}

TEST(StationCross, PixelsOfEachProgramAndScreen) {
  // Station at 30 N, 60 W: over the sea, away from the frame lines.
  const MapPoint centre[3] = {{224, 140}, {224, 70}, {224, 94}};
  // The arms are not mirror images about the centre: on ORVELA VGA the left one ends 3 columns
  // short of it and the right one starts 4 columns past it. On CGA the vertical arms are about
  // half as long and use each row instead of every second one.
  const std::vector<Arm> arms[3] = {
      {{-17, -3, 2, {-2, -1}, true}, {4, 18, 2, {-2, -1}, true}, {-14, -4, 2, {0, 1}, false},
       {0, 12, 2, {0, 1}, false}},
      {{-17, -3, 2, {-1}, true}, {4, 18, 2, {-1}, true}, {-7, -2, 1, {0, 1}, false}, {0, 6, 1, {0, 1}, false}},
      {{-13, -3, 2, {0, -1}, true}, {3, 15, 2, {0, -1}, true}, {-13, -3, 2, {0, 1}, false},
       {3, 13, 2, {0, 1}, false}},
  };
  // For ORVELA VGA the arms add up to 16 + 16 + 12 + 14 = 58. As the pixels are held in a set, the
  // count also shows that no two arms overlap.
  const size_t count[3] = {58, 42, 50};
  for (int s = 0; s < 3; ++s) {
    auto run = MapScreen(kScreens[s], {});
    Program& p = *run->program;
    // 60 degrees west lies 96 columns left of the middle column 320, so the map has 1.6 columns to
    // a degree.
    EXPECT_EQ(ProjectToScreen(p, 30 / kDeg, -60 / kDeg), centre[s]);
    const auto before = run->Screen().Pixels();
    DrawStationCross(p, 30 / kDeg, -60 / kDeg);
    PixelSet got = Changed(before, run->Screen());
    EXPECT_EQ(got, ArmPixels(arms[s], centre[s].x, centre[s].y)) << kScreens[s].name;
    EXPECT_EQ(got.size(), count[s]) << kScreens[s].name;
    EXPECT_EQ(p.display.stationMarkerDrawn, 1);
    // The map here has no land, so each inverted pixel must take the land colour.
    for (auto [x, y] : got) EXPECT_EQ(run->Screen().GetPixel(x, y), p.display.mapColour);
  }
}

TEST(StationCross, StationBeyondTheMapGetsTheNoteInstead) {
  for (const ScreenCase& sc : kScreens) {
    auto run = MapScreen(sc, {});
    Program& p = *run->program;
    const auto before = run->Screen().Pixels();
    // 76 degrees is just past the map's limit of 75. The note takes the place of the cross, and
    // the drawn flag stays 0 so that it does not claim a mark that is not there.
    DrawStationCross(p, 76 / kDeg, 25 / kDeg);
    EXPECT_EQ(run->TextAt(6, 18, 15), "Ulkona kartalta") << sc.name;
    EXPECT_EQ(p.display.stationMarkerDrawn, 0);
    // Only the cells of the note changed.
    const int h = run->Screen().CellHeight();
    // Text cells count from 1 and pixels from 0: column 6 starts at pixel 5 * 8 = 40, the 15
    // characters end before pixel 160, and text row 18 is cell row 17.
    for (auto [x, y] : Changed(before, run->Screen())) {
      EXPECT_GE(x, 5 * 8);
      EXPECT_LT(x, 20 * 8);
      EXPECT_EQ(y / h, 17) << sc.name;
    }
  }
}

TEST(Marker, TwentyPixelsOnTwoDiagonalsWithoutTheCentre) {
  // Rows moved for each step of j, while columns always move by 2. CGA uses 1 row where the other
  // two screens use 2.
  const int slope[3] = {2, 1, 2};
  for (int s = 0; s < 3; ++s) {
    auto run = MapScreen(kScreens[s], {});
    Program& p = *run->program;
    p.display.footprintStartAngle = 4;  // no footprint: the marker alone
    const auto before = run->Screen().Pixels();
    DrawSubPoint(p, Fix(20, -40), true);
    const MapPoint c = ProjectToScreen(p, 20 / kDeg, -40 / kDeg);
    PixelSet expected;
    for (int j = -5; j <= 5; ++j)
      if (j != 0) {
        expected.insert({c.x + 2 * j, c.y + slope[s] * j});
        expected.insert({c.x - 2 * j, c.y + slope[s] * j});
      }
    EXPECT_EQ(expected.size(), 20u);
    EXPECT_EQ(Changed(before, run->Screen()), expected) << kScreens[s].name;
    EXPECT_TRUE(p.display.subPointOnMap);
    // The first diagonal starts at index 1 and the second at 12. That leaves eleven places for the
    // first, one more than the ten pixels it shows.
    EXPECT_EQ(p.display.markerPoints[1], (MapPoint{c.x - 10, c.y - 5 * slope[s]}));  // upper left
    EXPECT_EQ(p.display.markerPoints[12], (MapPoint{c.x + 10, c.y - 5 * slope[s]}));  // upper right
  }
}

TEST(Marker, DrawingTwiceOrErasingRestoresTheMap) {
  for (const ScreenCase& sc : kScreens) {
    // The coarse world puts land and sea under the marks, so inversion is tried in both
    // directions.
    auto run = MapScreen(sc, CoarseWorldRuns());
    Program& p = *run->program;
    SetFootprintAngles(p, 7000);
    const auto map = Appearance(run->Screen());
    const SubSatelliteFix over = Fix(48, 5);  // over the coast of Europe
    DrawSubPoint(p, over, true);
    EXPECT_NE(Appearance(run->Screen()), map);
    EXPECT_GT(p.display.footprintCount, 0);
    // Drawing does not erase an earlier marker by itself. Here it inverts the same pixels again,
    // which removes the marks only because the point has not moved.
    DrawSubPoint(p, over, true);
    EXPECT_EQ(Appearance(run->Screen()), map) << sc.name << ": marker and footprint drawn twice";
    DrawSubPoint(p, over, true);
    // The third draw put the marks back. Erasing takes no position from the caller, so it has to
    // work from what the last draw stored.
    EraseMarkerAndFootprint(p);
    EXPECT_EQ(Appearance(run->Screen()), map) << sc.name << ": erased";
    EXPECT_EQ(p.display.footprintCount, 0);
  }
}

TEST(Footprint, SymmetricAboutTheSubSatelliteMeridian) {
  for (const ScreenCase& sc : kScreens) {
    auto run = MapScreen(sc, {});
    Program& p = *run->program;
    SetFootprintAngles(p, 7000);
    DrawSubPoint(p, Fix(10, 20), true);
    const DisplayState& d = p.display;
    const MapPoint c = ProjectToScreen(p, 10 / kDeg, 20 / kDeg);
    // 42 rounds for a = 7000 km, each an east point and (unless it coincides) a west one.
    EXPECT_GT(d.footprintCount, 42);
    // One point a round gives 42 and two give 84; a count above 42 means that some rounds gave
    // both.
    EXPECT_LE(d.footprintCount, 84);
    std::multiset<std::pair<int, int>> east, west;
    for (int i = 0; i < d.footprintCount; ++i) {
      const MapPoint& pt = d.footprintPoints[i];
      (pt.x >= c.x ? east : west).insert({pt.y, pt.x - c.x});
    }
    for (auto [y, dx] : west) {
      // Each side is rounded to whole pixels on its own, so the mirror may be one column off: a
      // west point at -20 is matched by an east one at 19, 20 or 21.
      bool mirrored = east.count({y, -dx}) || east.count({y, -dx - 1}) || east.count({y, -dx + 1});
      EXPECT_TRUE(mirrored) << sc.name << " west point " << dx << " on row " << y;
    }
    // The footprint spans about 24 degrees of latitude each way.
    int top = 1000, bottom = -1;
    for (int i = 0; i < d.footprintCount; ++i) {
      top = std::min(top, d.footprintPoints[i].y);
      bottom = std::max(bottom, d.footprintPoints[i].y);
    }
    // Rows divided by latScale are radians, and kDeg turns them into degrees. The expected 24.3 is
    // the angle whose cosine is 6378.16 / 7000; the tolerance of one degree allows for whole rows.
    EXPECT_NEAR((c.y - top) / d.latScale * kDeg, 24.3, 1.0) << sc.name;
    EXPECT_NEAR((bottom - c.y) / d.latScale * kDeg, 24.3, 1.0) << sc.name;
  }
}

TEST(Footprint, CrossingTheDateLineIsDrawnOnBothEdges) {
  auto run = MapScreen(kScreens[0], {});
  Program& p = *run->program;
  SetFootprintAngles(p, 7000);
  // The circle reaches 170 + 24.3 = 194.3 degrees east, which is 165.7 west. Those points must
  // wrap to about column 55 instead of running past column 608, the 180 degree edge.
  DrawSubPoint(p, Fix(0, 170), true);
  int left = 0, right = 0;
  for (int i = 0; i < p.display.footprintCount; ++i) {
    int x = p.display.footprintPoints[i].x;
    EXPECT_GE(x, 32);
    EXPECT_LE(x, 608);
    if (x < 100) ++left;
    if (x > 500) ++right;
  }
  EXPECT_GT(left, 0);
  EXPECT_GT(right, 0);
}

TEST(SubPoint, LatitudeLimitIsInclusiveForThePointAndExclusiveForTheFootprint) {
  // A horizon circle of zero radius puts every footprint point at the
  // sub-satellite latitude itself.
  struct Case { double sinLat; bool onMap; bool footprint; const char* why; };
  auto run0 = ScreenRun(kScreens[0]);
  // The limit is taken from the program itself, so the first case equals it to the last bit and
  // the other two are the nearest doubles on either side.
  const double sin75 = run0->program->display.sin75;
  const Case cases[] = {
      {sin75, true, false, "exactly 75 degrees: the point is on the map, its footprint points are not"},
      {std::nextafter(sin75, 0.0), true, true, "just inside: both"},
      {std::nextafter(sin75, 1.0), false, false, "just outside: neither"},
  };
  for (const ScreenCase& sc : kScreens)
    for (const Case& c : cases) {
      auto run = MapScreen(sc, {});
      Program& p = *run->program;
      SetFootprintAngles(p, 7000);
      SubSatelliteFix f;
      // The sine is set directly, since taking the sine of the arcsine could move it by a bit and
      // cross the limit under test.
      f.sinLatitude = c.sinLat;
      f.latitude = std::asin(c.sinLat);
      f.longitude = 0.5;
      f.horizonCos = 1;
      f.horizonSin = 0;
      f.cosLatitude = 2 * std::sqrt(1 - c.sinLat * c.sinLat);  // keeps the east-west angle defined
      const auto before = run->Screen().Pixels();
      DrawSubPoint(p, f, true);
      EXPECT_EQ(p.display.subPointOnMap, c.onMap) << sc.name << ": " << c.why;
      EXPECT_EQ(p.display.footprintCount > 0, c.footprint) << sc.name << ": " << c.why;
      // The two programs put the note on different text rows. On the map the same six cells must
      // be blank.
      const int row = p.variant.IsMirvalo() ? 14 : 24;
      EXPECT_EQ(run->TextAt(6, row, 6), c.onMap ? "      " : "ULKONA") << sc.name;
      // Outside the map the marker is not drawn: no pixel changes but the note's.
      if (!c.onMap) {
        for (auto [x, y] : Changed(before, run->Screen())) EXPECT_EQ(y / run->Screen().CellHeight(), row - 1);
      }
    }
}

TEST(SubPoint, FootprintIsStillDrawnWhenThePointIsOffTheMap) {
  auto run = MapScreen(kScreens[0], {});
  Program& p = *run->program;
  SetFootprintAngles(p, 7000);
  const auto before = run->Screen().Pixels();
  // The point is 3 degrees beyond the limit, but its circle reaches down to about 78 - 24.3 = 53.7
  // north, so part of it is on the map.
  DrawSubPoint(p, Fix(78, 0), true);
  // Every changed map pixel is a footprint point below 75 N (row 50); the
  // marker would have stood around row 44.
  for (auto [x, y] : Changed(before, run->Screen()))
    if (y < 23 * 16) {
      // Pixel rows from 23 * 16 = 368 on are left out because the note on text row 24 changes
      // them. Row 50 itself is not allowed, as footprint points exactly at 75 degrees are refused.
      EXPECT_GT(y, 50) << x << "," << y;
    }
  EXPECT_FALSE(p.display.subPointOnMap);
  EXPECT_GT(p.display.footprintCount, 0);
  EXPECT_FALSE(p.display.markerDrawn);
}

TEST(SubPoint, NoFootprintBeforeTheFootprintAnglesAreSet) {
  // A zero angle step would never leave the footprint loop.
  auto run = MapScreen(kScreens[0], {});
  // MapScreen does not set the footprint angles, so this draw meets them as they are at the start.
  // The marker must appear all the same.
  DrawSubPoint(*run->program, Fix(10, 10), true);
  EXPECT_EQ(run->program->display.footprintCount, 0);
  EXPECT_TRUE(run->program->display.markerDrawn);
}

TEST(Trail, GrowsInTrackModeAndIsErasedBeyondTwoThousandPoints) {
  for (const ScreenCase& sc : kScreens) {
    auto run = MapScreen(sc, CoarseWorldRuns());
    Program& p = *run->program;
    const DisplayState& d = p.display;
    const auto map = Appearance(run->Screen());
    const auto before = run->Screen().Pixels();
    // Distinct pixels on a grid of map points.
    auto point = [&](int i) {
      // Each row holds 280 points 2 columns apart, and rows are 3 apart: point 279 is at column
      // 598 and point 280 is back at column 40, one row of points lower. This spacing keeps points
      // from sharing pixels even where each sets two.
      double x = 40 + 2 * (i % 280), y = (d.latRowBase - 60 * d.latScale / kDeg) + (i / 280) * 3;
      // Undoes the map projection, turning a wanted pixel into the latitude and longitude that
      // land on it.
      return Fix((d.latRowBase - y) / d.latScale * kDeg, (x - 320) / d.lonScale * kDeg);
    };
    DrawSubPoint(p, point(0), false);
    DrawSubPoint(p, point(0), false);  // the same pixel again adds nothing
    EXPECT_EQ(d.trailCount, 1) << sc.name;
    EXPECT_EQ(d.footprintCount, 0);
    DrawSubPoint(p, Fix(80, 10), false);  // off the map: no point
    EXPECT_EQ(d.trailCount, 1);
    for (int i = 1; i < kTrailLimit; ++i) DrawSubPoint(p, point(i), false);
    EXPECT_EQ(d.trailCount, kTrailLimit) << sc.name;
    // A track point is two pixels on MIRVALO and with graphicsKind 1, otherwise one. The exact
    // count also requires that the note from the off-map point above has been blanked again by
    // later draws.
    EXPECT_EQ(Changed(before, run->Screen()).size(), static_cast<size_t>(p.variant.IsMirvalo() || d.graphicsKind == 1 ? 2 * kTrailLimit : kTrailLimit))
        << sc.name;
    // The point that goes over the limit is not kept as the start of a new track: the count falls
    // to 0, not 1.
    DrawSubPoint(p, point(kTrailLimit), false);  // one more erases the whole track
    EXPECT_EQ(d.trailCount, 0) << sc.name;
    // This position is outside the screen, so the next point cannot be mistaken for a repeat of
    // the last one and skipped.
    EXPECT_EQ(d.lastTrailPoint, (MapPoint{1000, 1000}));
    EXPECT_EQ(Appearance(run->Screen()), map) << sc.name;
  }
}

TEST(ResetSatelliteDisplay, ErasesTheTrackAndBlanksTheValueLines) {
  for (const ScreenCase& sc : kScreens) {
    auto run = MapScreen(sc, CoarseWorldRuns());
    Program& p = *run->program;
    p.console.messageRow3 = 3;
    const double lat = 60.2 / kDeg, lon = 24.9 / kDeg;
    DrawStationCross(p, lat, lon);
    // Taken before the rows are filled and the marks drawn, so it holds the state that MIRVALO
    // must bring back.
    const auto withCross = Appearance(run->Screen());
    // The rows are filled with x so that blanked cells can be told from cells never written.
    for (int row : {3, 20, 21}) {
      p.platform.Screen().GotoXY(1, row);
      WriteDosText(p, std::string(79, 'x'));
    }
    SetFootprintAngles(p, 7000);
    for (int i = 0; i < 30; ++i) DrawSubPoint(p, Fix(-30 + 2 * i, -100 + 3 * i), false);
    DrawSubPoint(p, Fix(10, 10), true);
    // The station position is passed in because MIRVALO must show the cross again after restoring
    // the map.
    ResetSatelliteDisplay(p, lat, lon);
    EXPECT_EQ(p.display.trailCount, 0) << sc.name;
    EXPECT_EQ(run->TextAt(45, 3, 34), std::string(34, ' ')) << sc.name;
    if (p.variant.IsOrvela()) {
      EXPECT_EQ(run->TextAt(1, 3, 79), std::string(79, ' ')) << "message row 3 cleared";
      EXPECT_EQ(run->TextAt(54, 20, 22), std::string(22, ' '));
      EXPECT_EQ(run->TextAt(54, 21, 22), std::string(22, ' '));
      // Blanking starts exactly at column 54; the cell to its left must keep its text.
      EXPECT_EQ(run->TextAt(53, 20, 1), "x");
      EXPECT_GT(p.display.footprintCount, 0) << "the marker stays for the loop to erase";
    } else {
      // The map image is back with the cross and the banner: every mark is gone.
      EXPECT_EQ(p.display.footprintCount, 0);
      EXPECT_EQ(run->TextAt(54, 13, 16), "MIRVALO 04.05.92");
      auto now = Appearance(run->Screen());
      const platform::Display& d = run->Screen();
      // Only the map area is compared, since the text rows filled above lie outside it and need
      // not match.
      for (int y = 48; y <= 204; ++y)
        for (int x = 20; x <= 620; ++x) {
          size_t i = static_cast<size_t>(y) * d.Width() + x;
          ASSERT_EQ(now[i], withCross[i]) << "pixel " << x << "," << y;
        }
    }
  }
}

}  // namespace
