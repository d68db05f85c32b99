// PNG screenshots of the emulated display: the picture of each screen mode,
// F12 on demand, and the one written when the run ends.
#include <gtest/gtest.h>

#include <filesystem>

#include "support/PngRead.h"
#include "platform/pc/Font.h"
#include "platform/options/HeadlessRig.h"
#include "platform/pc/Png.h"
#include "support/TestSupport.h"

namespace {

using platform::Display;
using platform::ScreenMode;
using testing_support::DecodedPng;
using testing_support::ReadPng;

// These tests follow a picture from the emulated display to a PNG on disk and back. The first ones
// call the steps themselves: draw on a display, render it to a frame of palette indices, write
// that, decode the file and compare colours, with the frame's indices looked up in its palette.
// The later ones let the platform take the pictures, at a key or at shutdown, so the screenshot
// targets are set before the keys are read or the run ends. The height of the decoded picture then
// tells which screen was saved.
std::vector<uint32_t> Shown(const platform::Frame& f) {
  std::vector<uint32_t> v(f.index.size());
  for (size_t i = 0; i < v.size(); ++i) v[i] = f.palette[f.index[i]];
  return v;
}

TEST(Screenshot, EachModeDecodesToTheColoursShown) {
  // The bit depth follows the number of colours: 4 bits hold the sixteen of text and VGA, 1 bit
  // the two of CGA.
  struct Case { const char* name; ScreenMode mode; int width, height, bitDepth; };
  const Case cases[] = {
      {"text", ScreenMode::Text, 640, 400, 4},
      {"vga", ScreenMode::Vga, 640, 480, 4},
      {"cga", ScreenMode::Cga, 640, 200, 1},
  };
  const std::string dir = testing_support::MakeTempDir("png");
  for (const Case& c : cases) {
    Display d;
    if (c.mode != ScreenMode::Text) {
      d.StartGraphics(c.mode);
      d.SetBackgroundColour(c.mode == ScreenMode::Vga ? 1 : 10);
      d.SetColour(c.mode == ScreenMode::Vga ? 2 : 1);
      // Row 48 lies inside both graphics modes, even the 200 rows of CGA.
      d.Line(20, 48, 620, 48);
    } else {
      d.SetTextColour(14);
      d.SetTextBackground(1);
    }
    d.GotoXY(10, 3);
    d.DosWrite("K\x84ytt\x84");
    const platform::Frame f = platform::RenderFrame(d);
    const std::string path = dir + "/" + c.name + ".png";
    std::string error;
    // Stops the test here, as without a written file the checks below would have nothing to
    // decode.
    ASSERT_TRUE(platform::WritePng(f, path, error)) << error;
    DecodedPng png = ReadPng(path);
    ASSERT_TRUE(png.ok) << c.name;
    EXPECT_EQ(png.width, c.width) << c.name;
    EXPECT_EQ(png.height, c.height) << c.name;
    EXPECT_EQ(png.bitDepth, c.bitDepth) << c.name;
    EXPECT_EQ(png.colourType, 3) << c.name << ": palette";
    // Compares colours, not indices, so the palette stored in the file is checked along with the
    // pixels.
    EXPECT_EQ(png.rgb, Shown(f)) << c.name;
  }
}

TEST(Screenshot, TextScreenIsDrawnWithTheCellColours) {
  Display d;
  d.SetTextColour(14);
  d.SetTextBackground(1);
  d.GotoXY(1, 1);
  // DBh fills its whole cell with the text colour, and the blank beside it shows only the
  // background.
  d.ConsoleWrite("\xDB ");
  const platform::Frame f = platform::RenderFrame(d);
  EXPECT_EQ(f.RgbAt(0, 0), Display::ConsoleRgb(14));   // the full block
  // The last pixel of the first 8 by 16 cell; x = 8 already belongs to the blank.
  EXPECT_EQ(f.RgbAt(7, 15), Display::ConsoleRgb(14));
  EXPECT_EQ(f.RgbAt(8, 0), Display::ConsoleRgb(1));    // the blank in its background
  // This pixel is in column 3, row 2, where nothing was written. The background colour set above
  // applies to characters written after it, not to the rest of the screen.
  EXPECT_EQ(f.RgbAt(20, 20), Display::ConsoleRgb(0));  // the cleared screen
}

TEST(Screenshot, UnwritableFileIsReportedNotFatal) {
  Display d;
  std::string error;
  EXPECT_FALSE(platform::WritePng(platform::RenderFrame(d), "/nonexistent-dir/x.png", error));
  EXPECT_NE(error.find("/nonexistent-dir/x.png"), std::string::npos);
}

TEST(Screenshot, F12SavesOnDemandAndIsNotAKeyOfTheSystem) {
  const std::string dir = testing_support::MakeTempDir("f12");
  const std::string shots = dir + "/shots";
  std::filesystem::create_directory(shots);
  auto rig = platform::MakeHeadless(dir);
  rig.platform->SetProgramName("orvela");
  // The first argument is the file for the end of the run, the second the directory for pictures
  // taken with F12.
  rig.platform->SetScreenshots("", shots);
  rig.platform->Screen().StartGraphics(ScreenMode::Vga);
  rig.keys->Press(platform::scan::F12);
  rig.keys->Type("x");
  rig.keys->Press(platform::scan::F12);
  rig.keys->Press(platform::scan::F5);
  // The first F12 stands before the x in the queue, yet x is the first key read. The second is
  // passed over in the same way before the 0 of F5, so both pictures are on disk once these reads
  // are done.
  EXPECT_EQ(rig.platform->ReadKey(), 'x');
  EXPECT_EQ(rig.platform->ReadKey(), 0);
  EXPECT_EQ(rig.platform->ReadKey(), platform::scan::F5);
  // Named by program and the time of the platform's clock; a second one in
  // the same second gets a number.
  DecodedPng first = ReadPng(shots + "/orvela-20261222-120000.png");
  DecodedPng second = ReadPng(shots + "/orvela-20261222-120000-2.png");
  EXPECT_TRUE(first.ok);
  EXPECT_TRUE(second.ok);
  // 480 rows mean the graphics screen; a text screen would give 400.
  EXPECT_EQ(first.height, 480);
}

TEST(Screenshot, EndOfRunShowsTheMapTheEndScreenReplaced) {
  const std::string dir = testing_support::MakeTempDir("end");
  const std::string path = dir + "/end.png";
  {
    auto rig = platform::MakeHeadless(dir);
    rig.platform->SetScreenshots(path, "");
    Display& d = rig.platform->Screen();
    d.StartGraphics(ScreenMode::Vga);
    d.SetColour(2);
    d.Line(20, 48, 620, 48);
    // From here the display is in text mode, so a picture of its state at shutdown alone would
    // show the text below and not the line.
    d.CloseGraphics();  // the end screen
    d.ClearScreen();
    d.GotoXY(12, 12);
    d.ConsoleWrite("O L I S I T P A S");
    rig.platform->Shutdown();
    EXPECT_EQ(rig.platform->LastScreenshot(), path);
  }
  DecodedPng png = ReadPng(path);
  ASSERT_TRUE(png.ok);
  EXPECT_EQ(png.height, 480);
  // Pixels are stored row by row, 640 to a row, so this is x = 100 on row 48, a point of the line
  // drawn from x = 20 to 620.
  EXPECT_EQ(png.rgb[48 * 640 + 100], Display::ConsoleRgb(2));
}

TEST(Screenshot, EndOfRunWithoutGraphicsShowsTheTextScreen) {
  const std::string dir = testing_support::MakeTempDir("endtext");
  const std::string path = dir + "/end.png";
  auto rig = platform::MakeHeadless(dir);
  rig.platform->SetScreenshots(path, "");
  // No graphics screen was ever opened, so there is no earlier picture to prefer and the 400-row
  // text screen is written.
  rig.platform->Shutdown();
  DecodedPng png = ReadPng(path);
  ASSERT_TRUE(png.ok);
  EXPECT_EQ(png.height, 400);
}

}  // namespace
