// Adapter detection and screen values, the projection, the drawing of the
// map and its frame, and the map file's failures.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "MapFixture.h"
#include "display/Graphics.h"
#include "display/MapMarks.h"
#include "display/WorldMap.h"
#include "platform/pc/Text.h"

using namespace testing_support;

namespace {

// Follows the map from adapter detection through projection to drawn pixels. Detection and
// start-up fill the display state with scales, base rows and colours; the projection turns radians
// into pixels with them, and ShowWorldMap reads KARPISTE.DTA and draws its runs with the frame.
// Expected values held in arrays of three stand in the order of kScreens: ORVELA on VGA, ORVELA on
// CGA, MIRVALO, so the index s must keep that order. The tests build fresh runs, so a case does
// not inherit the screen of the one before.
constexpr double kDeg = 57.295779;

// One adapter under one program. When ends is true, detection must leave through the program exit,
// and of the numbers just kind is compared; the scales and colours of such a row are not checked.
// firstCol is the column of the first text row, and later rows start at column 1.
struct DetectCase {
  const char* name;
  const Variant* variant;
  platform::Adapter adapter;
  bool ends;
  int kind, pixelScale, background, land;
  double latScale, latRowBase;
  std::vector<std::pair<int, const char*>> rows;  // row and the text starting there
  int firstCol;
};
void PrintTo(const DetectCase& c, std::ostream* os) { *os << c.name; }

// latScale is screen rows per radian and latRowBase the equator's row. ORVELA on VGA has two rows
// a degree, so its scale is twice that of CGA and its equator lies at 200 instead of 100.
const DetectCase kDetect[] = {
    {"OrvelaVga", &kOrvela, platform::Adapter::Vga, false, 1, 2, 1, 2, 2 * 57.295779, 200,
     {{3, "Ohjelma on todennut mikron grafiikan olevan VGA"}}, 1},
    {"OrvelaCga", &kOrvela, platform::Adapter::Cga, false, 2, 1, 0, 1, 57.295779, 100,
     {{3, "Ohjelma on todennut mikron grafiikan olevan CGA"}}, 1},
    {"OrvelaNone", &kOrvela, platform::Adapter::None, true, 0, 0, 0, 0, 0, 0,
     {{3, "Ohjelma ei ole pystynyt tunnistamaan mikrosi grafiikkaa."},
      {5, "    Tämä ohjelma ei valitettavasti toimi  nyt käyttämälläsi mikrolla."},
      {7, "    Ohjelma KELVANTO todennäköisesti toimii. Käytä sen lisänä apuoh-"},
      {8, "    jelmaa HGCSHIM.EXE, jos mikron grafiikka on HERCULES"}}, 1},
    // MIRVALO's scale and colours are fixed at program start; detection writes nothing.
    {"MirvaloVga", &kMirvalo, platform::Adapter::Vga, false, 1, 0, 1, 2, 57.295779, 124,
     {{3, "edellinen teksti"}}, 1},
    {"MirvaloCga", &kMirvalo, platform::Adapter::Cga, true, 0, 0, 1, 2, 57.295779, 124,
     {{12, "Ohjelma ei ole pystynyt tunnistamaan mikrosi grafiikkaa."},
      {14, "Käytä ohjelmaa ORVELA tai KELVANTO ja sen lisänä apuohjelmaa HGCSHIM,"},
      {15, "jos mikrosi grafiikka on HERCULES."}}, 5},
    {"MirvaloNone", &kMirvalo, platform::Adapter::None, true, 0, 0, 1, 2, 57.295779, 124,
     {{12, "Ohjelma ei ole pystynyt tunnistamaan mikrosi grafiikkaa."}}, 5},
};

class Detect : public ::testing::TestWithParam<DetectCase> {};

TEST_P(Detect, SetsScreenValuesOrEndsWithTheMessage) {
  const DetectCase& c = GetParam();
  auto run = MakeRun(*c.variant, MakeTempDir("detect"));
  Program& p = *run->program;
  // The same setup colour goes into every case, yet the CGA row expects land in colour 1:
  // detection has to override the setting there.
  p.setup.setupMapColour = 2;
  p.platform.SetAdapter(c.adapter);
  InitialiseScreenValues(p);
  // This text is a marker on row 3: ORVELA's message must replace it, while MIRVALO on VGA must
  // leave it standing.
  At(p, 1, 3);
  Write(p, "edellinen teksti");  // MIRVALO detects without clearing the screen
  // ExitCodeOf gives -1 when the call returns normally, which tells a finished detection from an
  // exit with code 1.
  int code = ExitCodeOf([&] { DetectGraphicsAdapter(p); });
  EXPECT_EQ(code, c.ends ? 1 : -1);
  const DisplayState& d = p.display;
  EXPECT_EQ(d.graphicsKind, c.kind);
  if (!c.ends) {
    EXPECT_EQ(d.pixelScale, c.pixelScale);
    EXPECT_EQ(d.backgroundColour, c.background);
    EXPECT_EQ(d.mapColour, c.land);
    EXPECT_DOUBLE_EQ(d.latScale, c.latScale);
    EXPECT_DOUBLE_EQ(d.latRowBase, c.latRowBase);
  } else {
    EXPECT_EQ(run->Screen().WhereX(), 79);
    EXPECT_EQ(run->Screen().WhereY(), 24);
  }
  for (auto [row, text] : c.rows) {
    int col = row == c.rows.front().first ? c.firstCol : 1;
    std::string expected = text;
    // The length is counted after conversion to the DOS character set, where a letter such as ä is
    // one cell; in UTF-8 it takes two bytes, so the plain string size would read too many columns.
    EXPECT_EQ(run->TextAt(col, row, static_cast<int>(text::Dos(expected).size())), expected) << "row " << row;
  }
  EXPECT_FALSE(run->Screen().InGraphics());
}

INSTANTIATE_TEST_SUITE_P(Adapters, Detect, ::testing::ValuesIn(kDetect),
                         [](const auto& info) { return std::string(info.param.name); });

// With 1.6 pixels a degree, 180 degrees is 288 columns, which puts the map's edges at 320 - 288 =
// 32 and 320 + 288 = 608 whatever the adapter.
TEST(ScreenValues, HorizontalScaleAndLatitudeLimitAreTheSameOnEveryScreen) {
  for (const ScreenCase& sc : kScreens) {
    auto run = ScreenRun(sc);
    const DisplayState& d = run->program->display;
    EXPECT_DOUBLE_EQ(d.lonScale, 1.6 * 57.295779) << sc.name;
    EXPECT_DOUBLE_EQ(d.lonColBase, 320) << sc.name;
    EXPECT_NEAR(d.sin75, 0.9659258, 1e-7) << sc.name;
  }
}

struct ProjectionCase {
  double latDeg, lonDeg;
  MapPoint orvelaVga, orvelaCga, mirvalo;
  const char* why;
};

// For 60 N 25 E the column is 320 + 1.6 * 25 = 360. The row is counted upwards from the equator:
// 200 - 2 * 60 = 80 on VGA, 100 - 60 = 40 on CGA and 124 - 60 = 64 in MIRVALO.
const ProjectionCase kProjection[] = {
    {0, 0, {320, 200}, {320, 100}, {320, 124}, "the origin: Greenwich on the equator"},
    {0, 180, {608, 200}, {608, 100}, {608, 124}, "180 degrees east at the right edge"},
    {0, -180, {32, 200}, {32, 100}, {32, 124}, "180 degrees west at the left edge"},
    {75, 0, {320, 50}, {320, 25}, {320, 49}, "the northern limit on map row 25"},
    {-75, 0, {320, 350}, {320, 175}, {320, 199}, "the southern limit on map row 175"},
    {60, 25, {360, 80}, {360, 40}, {360, 64}, "1.6 pixels a degree of longitude, one map row a degree"},
};

TEST(Projection, PlacesLatitudeAndLongitudeOnEachScreen) {
  for (const ProjectionCase& c : kProjection) {
    const MapPoint expected[3] = {c.orvelaVga, c.orvelaCga, c.mirvalo};
    for (int s = 0; s < 3; ++s) {
      auto run = ScreenRun(kScreens[s]);
      // The projection takes radians, so the table's degrees are divided by the same constant that
      // its scales are multiplied by.
      MapPoint got = ProjectToScreen(*run->program, c.latDeg / kDeg, c.lonDeg / kDeg);
      EXPECT_EQ(got, expected[s]) << kScreens[s].name << ": " << c.why << " got " << got.x << "," << got.y;
    }
  }
}

// Only an exact tie separates the two rounding rules: 320.5 becomes 321 in ORVELA and 320 in
// MIRVALO, while a value a hair to either side rounds alike in both.
TEST(Projection, ExactHalfColumnRoundsByTheProgramsRule) {
  auto orvela = ScreenRun(kScreens[0]);
  auto mirvalo = ScreenRun(kScreens[2]);
  const DisplayState& d = orvela->program->display;
  // A longitude whose column is exactly 320.5 in the arithmetic of the projection.
  double lon = 0.5 / d.lonScale;
  // The division above may miss the tie by a rounding error, so the longitude is moved one
  // representable number at a time, towards 1 when the column is too small and towards 0 when it
  // is too large.
  for (int i = 0; i < 64 && d.lonColBase + d.lonScale * lon != 320.5; ++i)
    lon = std::nextafter(lon, d.lonColBase + d.lonScale * lon < 320.5 ? 1.0 : 0.0);
  // Without the exact tie the two expectations below would prove nothing, so the test stops here
  // if the search failed.
  ASSERT_EQ(d.lonColBase + d.lonScale * lon, 320.5);
  EXPECT_EQ(ProjectToScreen(*orvela->program, 0, lon).x, 321) << "ORVELA: away from zero";
  EXPECT_EQ(ProjectToScreen(*mirvalo->program, 0, lon).x, 320) << "MIRVALO: to the even neighbour";
}

// Map row r covers screen rows 2r and 2r + 1 on VGA, row r on CGA and row r + 24 in MIRVALO. Both
// end columns of a run belong to it: 100 and 110 are land, 99 and 111 are not.
TEST(WorldMap, MapRowIsDrawnOnTheScreenRowsOfEachScreen) {
  // A run on map row 25 (75 N): rows 50 and 51 on ORVELA VGA, 25 on CGA, 49 in MIRVALO.
  const std::vector<MapRun> runs = {{7, 25, 100, 110}};
  const std::vector<int> drawn[3] = {{50, 51}, {25}, {49}};
  const int frameTop[3] = {48, 24, 48};
  for (int s = 0; s < 3; ++s) {
    auto run = MapScreen(kScreens[s], runs);
    const platform::Display& d = run->Screen();
    const int land = run->program->display.mapColour;
    EXPECT_EQ(run->program->display.mapPointCount, 1);
    for (int y = drawn[s].front() - 1; y <= drawn[s].back() + 1; ++y) {
      // The frame's top line also crosses these columns and can have the land's colour. It falls
      // inside the tested rows on CGA (24) and MIRVALO (48), where it would pass for a stray row
      // of land.
      if (y == frameTop[s]) continue;
      bool expected = std::find(drawn[s].begin(), drawn[s].end(), y) != drawn[s].end();
      EXPECT_EQ(d.GetPixel(100, y) == land, expected) << kScreens[s].name << " row " << y;
      EXPECT_EQ(d.GetPixel(110, y) == land, expected) << kScreens[s].name << " row " << y;
      EXPECT_NE(d.GetPixel(99, y), land) << kScreens[s].name << " row " << y;
      EXPECT_NE(d.GetPixel(111, y), land) << kScreens[s].name << " row " << y;
    }
  }
}

// Points on (true) and just off (false) the frame, per screen.
struct FrameProbe { int x, y; bool on; };

// The maps are empty, so land cannot light a probe. On VGA the outer box runs from column 20 to
// 620 and the inner lines stand at 30 and 610; the equator is lit at 340, dark from 341 to 359 and
// lit again at 360.
TEST(WorldMap, FrameLinesMeridianAndInterruptedEquator) {
  const std::vector<FrameProbe> probes[3] = {
      {{20, 48, true}, {620, 48, true}, {620, 364, true}, {20, 364, true}, {100, 364, true}, {100, 360, false},
       {610, 352, true}, {30, 352, true}, {30, 100, true}, {320, 100, true}, {320, 353, false},
       {100, 200, true}, {340, 200, true}, {341, 200, false}, {359, 200, false}, {360, 200, true},
       {610, 200, true}, {611, 200, false}, {25, 100, false}},
      {{20, 24, true}, {620, 180, true}, {100, 180, true}, {610, 176, true}, {30, 176, true},
       {320, 150, true}, {340, 100, true}, {350, 100, false}, {360, 100, true}, {100, 101, false}},
      {{20, 48, true}, {620, 204, true}, {610, 200, true}, {30, 200, true}, {320, 150, true},
       {340, 124, true}, {350, 124, false}, {360, 124, true}, {100, 125, false}},
  };
  for (int s = 0; s < 3; ++s) {
    auto run = MapScreen(kScreens[s], {});
    const platform::Display& d = run->Screen();
    // Value 1 counts as a line on CGA alone, because in MIRVALO it is the sea and would make every
    // dark probe there look lit.
    for (const FrameProbe& f : probes[s])
      EXPECT_EQ(d.GetPixel(f.x, f.y) == 2 || (s == 1 && d.GetPixel(f.x, f.y) == 1), f.on)
          << kScreens[s].name << " (" << f.x << "," << f.y << ")";
  }
}

TEST(WorldMap, MirvaloFillsTheSeaAndKeepsAnImageOfTheMap) {
  auto run = MapScreen(kScreens[2], {{0, 100, 200, 220}});
  const platform::Display& d = run->Screen();
  EXPECT_EQ(d.GetPixel(31, 48), 2);   // the frame over the sea
  EXPECT_EQ(d.GetPixel(31, 60), 1);   // the sea
  EXPECT_EQ(d.GetPixel(610, 150), 2);  // inner right frame line
  EXPECT_EQ(d.GetPixel(609, 150), 1);
  EXPECT_EQ(d.GetPixel(210, 124), 2);  // land of map row 100
  EXPECT_EQ(d.GetPixel(210, 125), 1);
  EXPECT_EQ(d.GetPixel(620, 30), 0);  // outside the map
  const auto& img = run->program->display.mapImage;
  // The saved image takes in the outer frame with both edges: columns 20 to 620 are 601, rows 48
  // to 204 are 157.
  EXPECT_EQ(img.width, 601);
  EXPECT_EQ(img.height, 157);
  EXPECT_EQ(run->TextAt(54, 13, 16), "MIRVALO 04.05.92");
}

// These are library settings, not pixel values. MIRVALO's background setting stays 0 because its
// sea is painted as pixels of value 1.
TEST(WorldMap, GraphicsColoursOfTheStart) {
  // Drawing colour and background setting given to the graphics library.
  const int drawing[3] = {2, 1, 2}, background[3] = {1, 2, 0};
  for (int s = 0; s < 3; ++s) {
    auto run = MapScreen(kScreens[s], {});
    EXPECT_EQ(run->Screen().Colour(), drawing[s]) << kScreens[s].name;
    EXPECT_EQ(run->Screen().BackgroundSetting(), background[s]) << kScreens[s].name;
  }
  // ORVELA VGA shows the sea (pixel value 0) in the hue of colour 1.
  auto vga = MapScreen(kScreens[0], {});
  EXPECT_EQ(vga->Screen().ShownRgb(0), platform::Display::ConsoleRgb(1));
}

class MapFile : public ::testing::TestWithParam<ScreenCase> {};

TEST_P(MapFile, EmptyMapDrawsNoLandAndIsReadAgainAtTheNextChoice) {
  auto run = ScreenRun(GetParam());
  Program& p = *run->program;
  const std::string dir = p.platform.FileSystem().Directory();
  // A file holding nothing but its end record is valid: it gives zero runs and no exit.
  WriteFile(dir, "KARPISTE.DTA", MapFileBytes({}));
  ShowWorldMap(p);
  EXPECT_EQ(p.display.mapPointCount, 0);
  EXPECT_TRUE(run->Screen().InGraphics());
  const int land = p.display.mapColour;
  EXPECT_NE(run->Screen().GetPixel(150, MapRowScreenRows(p, 60).first), land);
  // Still not loaded: the next call reads the file and starts the graphics again.
  WriteFile(dir, "KARPISTE.DTA", MapFileBytes({{0, 60, 100, 200}}));
  ShowWorldMap(p);
  EXPECT_EQ(p.display.mapPointCount, 1);
  EXPECT_EQ(run->Screen().GetPixel(150, MapRowScreenRows(p, 60).first), land);
}

TEST_P(MapFile, MissingFileEndsWithItsMessageOnTheTextScreen) {
  auto run = ScreenRun(GetParam());
  // Bells are counted against this starting value, so any rung while the run was set up do not
  // matter.
  uint64_t bells = run->Screen().BellCount();
  int code = ExitCodeOf([&] { ShowWorldMap(*run->program); });
  EXPECT_EQ(code, 1);
  EXPECT_FALSE(run->Screen().InGraphics());
  EXPECT_EQ(run->TextAt(10, 12, 35), "Karttatiedosto KARPISTE.DTA puuttuu");
  EXPECT_EQ(run->Screen().BellCount(), bells + 1);
  EXPECT_EQ(run->Screen().WhereY(), 24);
  // The mask keeps the foreground colour, 12 for light red, and drops the background and blink
  // bits.
  EXPECT_EQ(run->Screen().AttrAt(10, 12) & 15, 12);
}

TEST_P(MapFile, FileWithoutEndRecord) {
  // MIRVALO checks its reads and stops as for a missing file; ORVELA keeps the runs.
  auto run = ScreenRun(GetParam());
  Program& p = *run->program;
  // Both runs are complete and just the end mark is left out, so ORVELA must count 2 of them.
  WriteFile(p.platform.FileSystem().Directory(), "KARPISTE.DTA",
            MapFileBytes({{0, 50, 100, 120}, {0, 51, 100, 121}}, false));
  int code = ExitCodeOf([&] { ShowWorldMap(p); });
  if (p.variant.IsMirvalo()) {
    EXPECT_EQ(code, 1);
    EXPECT_EQ(run->TextAt(10, 12, 35), "Karttatiedosto KARPISTE.DTA puuttuu");
  } else {
    EXPECT_EQ(code, -1);
    EXPECT_EQ(p.display.mapPointCount, 2);
  }
}

TEST_P(MapFile, TableStopsAtItsCapacity) {
  std::vector<MapRun> runs;
  // The 900 runs stay within map rows 25 to 174 and have valid columns, so the table's size is
  // what limits the count. The surplus is dropped without ending the program.
  for (int i = 0; i < 900; ++i) runs.push_back({0, 25 + i % 150, 40 + i % 7, 50 + i % 7});
  auto run = MapScreen(GetParam(), runs);
  EXPECT_EQ(run->program->display.mapPointCount, kMapRunCapacity);
}

INSTANTIATE_TEST_SUITE_P(Screens, MapFile, ::testing::ValuesIn(kScreens),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace

namespace {

// A damaged site's latitude of 1e38 degrees reaches the rounding through the
// station cross: the result saturates instead of overflowing, in both programs.
TEST(Projection, ValuesBeyondTheIntegersSaturate) {
  for (const Variant* v : {&kOrvela, &kMirvalo}) {
    EXPECT_EQ(RoundToInteger(*v, 1e38), std::numeric_limits<long>::max()) << v->name;
    EXPECT_EQ(RoundToInteger(*v, -1e38), std::numeric_limits<long>::min()) << v->name;
    // 9.3e18 lies just above the largest 64-bit integer, about 9.22e18, and so tests the limit
    // closely where 1e38 is far past it.
    EXPECT_EQ(RoundToInteger(*v, 9.3e18), std::numeric_limits<long>::max()) << v->name;
    EXPECT_EQ(RoundToInteger(*v, std::nan("")), 0) << v->name;
    EXPECT_EQ(RoundToInteger(*v, -2.5), v->halvesAwayFromZero ? -3 : -2) << v->name;
  }
  auto mirvalo = ScreenRun(kScreens[2]);
  // Just the direction and a great distance are checked, since the exact saturated coordinates do
  // not matter to the drawing.
  const MapPoint far = ProjectToScreen(*mirvalo->program, 1e38 / kDeg, -1e38 / kDeg);
  EXPECT_LT(far.x, -1000000) << "far west is far left of the map";
  EXPECT_LT(far.y, -1000000) << "far north is far above the map";
  // This is a copy, so drawing the cross cannot alter it along with the screen.
  const std::vector<uint8_t> before = mirvalo->Screen().Pixels();
  DrawStationCross(*mirvalo->program, 1e38 / kDeg, -1e38 / kDeg);
  EXPECT_EQ(mirvalo->Screen().Pixels(), before) << "a cross far off the map changes no pixel";
}

// The rounding is that of the mathematical library's round (ORVELA) and
// nearbyint (MIRVALO): halves, the reals next to them, and the edges of the
// range where every real is an integer.
TEST(Projection, RoundingIsTheLibrarysToTheLastHalf) {
  // From 2^52 on, doubles have no fraction, and just below it they are 0.5 apart, so kWhole - 0.5
  // is the largest value with a half.
  const double kWhole = 4503599627370496.0;  // 2^52
  // 0.49999999999999994 must give 0, though adding 0.5 and cutting off would give 1, as the sum
  // itself rounds up. kWhole - 1.5 ends in 494.5 and parts the rules, 495 against 494; kWhole -
  // 0.5 ends in 495.5 and goes to 496 under both. The last value, -2^63, is the lowest a 64-bit
  // long can hold, so the casts below stay defined.
  const double cases[] = {0.0, -0.0, 0.5, -0.5, 1.5, -1.5, 2.5, -2.5, 0.49999999999999994, -0.49999999999999994,
                          std::nextafter(2.5, 0.0), std::nextafter(2.5, 3.0), 1e-300, -3.4999999, 199.5, 200.5,
                          kWhole - 0.5, -(kWhole - 0.5), kWhole - 1.5, kWhole, kWhole + 1, -kWhole - 2, 1e15 + 0.5,
                          -9223372036854775808.0};
  for (double x : cases) {
    EXPECT_EQ(RoundToInteger(kOrvela, x), static_cast<long>(std::round(x))) << x;
    // nearbyint follows the current rounding mode; the comparison relies on the default, which
    // takes halves to the even neighbour.
    EXPECT_EQ(RoundToInteger(kMirvalo, x), static_cast<long>(std::nearbyint(x))) << x;
  }
}

}  // namespace
