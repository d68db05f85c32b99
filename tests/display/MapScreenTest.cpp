// The whole map screen: text written over the map, a fixed scene whose
// frame buffer must not change unnoticed, and its screenshots.
#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>

#include "support/PngRead.h"
#include "CoarseWorld.h"
#include "DemoScene.h"
#include "MapFixture.h"
#include "display/MapMarks.h"
#include "display/WorldMap.h"
#include "platform/pc/Frame.h"
#include "platform/pc/Png.h"

using namespace testing_support;

namespace {

constexpr double kDeg = 57.295779;

TEST(MapScreen, DosTextOverTheMapErasesThePixelsOfItsCells) {
  for (const ScreenCase& sc : kScreens) {
    auto run = MapScreen(sc, CoarseWorldRuns());
    Program& p = *run->program;
    platform::Display& d = run->Screen();
    const int h = d.CellHeight();
    // Row 6 column 40 lies over northern Africa / Europe land on every screen.
    const int col = 40, row = p.variant.IsMirvalo() ? 6 : 8;
    int land = 0;
    for (int y = (row - 1) * h; y < row * h; ++y)
      for (int x = (col - 1) * 8; x < col * 8; ++x) land += d.GetPixel(x, y) == p.display.mapColour;
    ASSERT_GT(land, 8 * h / 2) << sc.name << ": the cell is mostly land before";
    d.GotoXY(col, row);
    WriteDosText(p, " A");
    for (int y = (row - 1) * h; y < row * h; ++y)
      for (int x = (col - 1) * 8; x < col * 8; ++x) ASSERT_EQ(d.GetPixel(x, y), 0) << sc.name << " blank cell";
    int glyph = 0;
    for (int y = (row - 1) * h; y < row * h; ++y)
      for (int x = col * 8; x < (col + 1) * 8; ++x) {
        int v = d.GetPixel(x, y);
        ASSERT_TRUE(v == 0 || v == d.DosGlyphColour()) << sc.name;
        glyph += v != 0;
      }
    EXPECT_GT(glyph, 10) << sc.name;
    EXPECT_EQ(d.CharAt(col + 1, row), 'A');
  }
}

uint64_t Fnv1a(const std::vector<uint8_t>& bytes) {
  uint64_t h = 1469598103934665603ull;
  for (uint8_t b : bytes) h = (h ^ b) * 1099511628211ull;
  return h;
}

TEST(MapScreen, FixedSceneFrameBufferChecksum) {
  // Any change of these sums is a change of what the map screen draws:
  // look at the screenshots before accepting a new value.
  const uint64_t expected[3] = {13557525407108113175ull, 11191359874261459927ull, 4494276228875686750ull};
  for (int s = 0; s < 3; ++s) {
    auto run = MapScreen(kScreens[s], CoarseWorldRuns());
    DrawDemoScene(*run->program);
    EXPECT_EQ(Fnv1a(run->Screen().Pixels()), expected[s]) << kScreens[s].name;
  }
}

TEST(MapScreen, ScreenshotShowsWhatTheOperatorSees) {
  const std::string dir = std::string(STATION_BINARY_DIR) + "/screens";
  std::filesystem::create_directories(dir);
  for (const ScreenCase& sc : kScreens) {
    auto run = MapScreen(sc, CoarseWorldRuns());
    DrawDemoScene(*run->program);
    const std::string path = dir + "/map-" + sc.name + ".png";
    std::string error;
    ASSERT_TRUE(run->rig.platform->SaveScreenshot(path, error)) << error;
    DecodedPng png = ReadPng(path);
    ASSERT_TRUE(png.ok);
    const platform::Display& d = run->Screen();
    EXPECT_EQ(png.width, 640);
    EXPECT_EQ(png.height, d.Height());
    EXPECT_EQ(png.bitDepth, d.Mode() == platform::ScreenMode::Cga ? 1 : 4) << sc.name;
    EXPECT_EQ(png.rgb, Appearance(d)) << sc.name;
  }
}

}  // namespace
