// The graphics operations of the emulated display: lines, images, text at a
// pixel position, and the DOS output's opaque glyph cells.
#include <gtest/gtest.h>

#include <functional>
#include <set>
#include <string>

#include "platform/pc/Display.h"
#include "platform/pc/Font.h"

namespace {

using platform::Display;
using platform::ScreenMode;
using Pixels = std::set<std::pair<int, int>>;

// Collects the pixels whose value is not 0. Comparing the whole set catches stray pixels as well
// as missing ones, but tells nothing of their colour.
Pixels Lit(const Display& d) {
  Pixels s;
  for (int y = 0; y < d.Height(); ++y)
    for (int x = 0; x < d.Width(); ++x)
      if (d.GetPixel(x, y)) s.insert({x, y});
  return s;
}

TEST(Line, ClassicRasterWithBothEndsDrawn) {
  struct Case { int x0, y0, x1, y1; Pixels expected; const char* why; };
  const Case cases[] = {
      {3, 4, 3, 4, {{3, 4}}, "a single point"},
      {10, 5, 14, 5, {{10, 5}, {11, 5}, {12, 5}, {13, 5}, {14, 5}}, "horizontal"},
      {14, 5, 10, 5, {{10, 5}, {11, 5}, {12, 5}, {13, 5}, {14, 5}}, "horizontal drawn backwards"},
      {7, 2, 7, 5, {{7, 2}, {7, 3}, {7, 4}, {7, 5}}, "vertical"},
      {0, 0, 3, 3, {{0, 0}, {1, 1}, {2, 2}, {3, 3}}, "diagonal"},
      {0, 0, 5, 2, {{0, 0}, {1, 0}, {2, 1}, {3, 1}, {4, 2}, {5, 2}}, "shallow: one pixel a column"},
      {0, 0, 2, 5, {{0, 0}, {0, 1}, {1, 2}, {1, 3}, {2, 4}, {2, 5}}, "steep: one pixel a row"},
      {636, 10, 645, 10, {{636, 10}, {637, 10}, {638, 10}, {639, 10}}, "clipped at the screen's edge"},
  };
  // For the shallow line y is x * 2 / 5 rounded to nearest: 0, 0.4, 0.8, 1.2, 1.6, 2 become 0, 0,
  // 1, 1, 2, 2. The steep case is the same with x and y exchanged.
  for (const Case& c : cases) {
    Display d;
    d.StartGraphics(ScreenMode::Vga);
    d.SetColour(5);
    d.Line(c.x0, c.y0, c.x1, c.y1);
    EXPECT_EQ(Lit(d), c.expected) << c.why;
    // Lit only knows lit from unlit, so the colour is checked here.
    for (auto [x, y] : c.expected) EXPECT_EQ(d.GetPixel(x, y), 5) << c.why;
  }
}

TEST(Image, CopiedRectangleComesBackInPlace) {
  Display d;
  d.StartGraphics(ScreenMode::Vga);
  d.PutPixel(20, 48, 3);
  d.PutPixel(620, 204, 4);
  d.PutPixel(19, 48, 6);  // outside the rectangle
  Display::Image img = d.GetImage(20, 48, 620, 204);
  // Both corners belong to the image: 620 - 20 + 1 = 601 wide and 204 - 48 + 1 = 157 high.
  EXPECT_EQ(img.width, 601);
  EXPECT_EQ(img.height, 157);
  d.SetColour(9);
  // Draws over the rectangle and some rows above and below it, so that what PutImage restores
  // differs from what it finds.
  for (int y = 40; y < 210; ++y) d.Line(0, y, 639, y);
  d.PutImage(20, 48, img);
  EXPECT_EQ(d.GetPixel(20, 48), 3);
  EXPECT_EQ(d.GetPixel(620, 204), 4);
  // Pixels of value 0 are put back too; the image replaces what lies under it and is not
  // transparent.
  EXPECT_EQ(d.GetPixel(100, 100), 0);
  EXPECT_EQ(d.GetPixel(19, 48), 9);  // outside: left as drawn over
}

TEST(PixelValues, ArePlanesOfTheMode) {
  Display d;
  d.StartGraphics(ScreenMode::Cga);
  d.PutPixel(1, 1, 3);
  EXPECT_EQ(d.GetPixel(1, 1), 1) << "CGA two-colour pixels hold one bit";
  d.StartGraphics(ScreenMode::Vga);
  d.PutPixel(1, 1, 0x1C);
  // VGA keeps the low four bits: 0x1C becomes 0x0C. Reading outside the screen, as below, gives 0.
  EXPECT_EQ(d.GetPixel(1, 1), 0x0C);
  EXPECT_EQ(d.GetPixel(-1, 0), 0);
  EXPECT_EQ(d.GetPixel(640, 0), 0);
}

TEST(Colours, BackgroundSettingShowsPixelValueZeroOrCgaOne) {
  Display d;
  d.StartGraphics(ScreenMode::Vga);
  d.SetBackgroundColour(1);
  // The pixel values stay as they are; the setting only changes the colour a value is shown in. In
  // VGA that is value 0, in CGA value 1, while CGA's 0 stays black.
  EXPECT_EQ(d.ShownColour(0), 1);
  EXPECT_EQ(d.ShownColour(2), 2);
  d.StartGraphics(ScreenMode::Cga);
  d.SetBackgroundColour(2);
  EXPECT_EQ(d.ShownColour(0), 0);
  EXPECT_EQ(d.ShownColour(1), 2);
}

TEST(OutTextXY, DrawsOnlyTheGlyphPixelsInTheDrawingColour) {
  Display d;
  d.StartGraphics(ScreenMode::Vga);
  d.SetColour(7);
  // Row 35 is row 3 of the text drawn at y 32. The strip begins four pixels left of the text and
  // ends four pixels right of its 40, so spilling over the sides would show.
  for (int x = 296; x < 344; ++x) d.PutPixel(x, 35, 4);  // under the text
  d.OutTextXY(300, 32, "QRX !");
  const uint8_t* q = platform::font::Glyph('Q', 8);
  for (int y = 0; y < 8; ++y)
    for (int x = 0; x < 8; ++x) {
      // The top bit of a glyph row is its leftmost pixel.
      bool on = q[y] & (0x80 >> x);
      int v = d.GetPixel(300 + x, 32 + y);
      if (on) EXPECT_EQ(v, 7);
      else EXPECT_EQ(v, y == 3 ? 4 : 0) << "transparent where the glyph has no pixel";
    }
  EXPECT_EQ(d.GetPixel(296, 35), 4);
  // Pixel (300, 32) lies in the cell of column 38, row 3, which covers x 296-303 and y 32-47.
  EXPECT_EQ(d.CharAt(38, 3), ' ') << "graphics text is not recorded as a text cell";
}

TEST(DosOutput, DrawsOpaqueCellsOfTheModesHeight) {
  struct Case { ScreenMode mode; int height; int glyphValue; };
  // The drawing colour set below is 2 in VGA, yet the glyph is expected in 15: DOS output does not
  // use the drawing colour.
  for (const Case& c : {Case{ScreenMode::Vga, 16, 15}, Case{ScreenMode::Cga, 8, 1}}) {
    Display d;
    d.StartGraphics(c.mode);
    d.SetColour(c.mode == ScreenMode::Cga ? 1 : 2);
    for (int y = 0; y < 40; ++y) d.Line(0, y, 639, y);  // everything lit under rows 1-2
    // Column 3, row 2 starts at pixel x 16 and y one cell height down, 16 in VGA and 8 in CGA. The
    // space after the letter takes x 24-31.
    d.GotoXY(3, 2);
    d.DosWrite("\x84 ");
    const uint8_t* g = platform::font::Glyph(0x84, c.height);
    for (int y = 0; y < c.height; ++y)
      for (int x = 0; x < 8; ++x) {
        EXPECT_EQ(d.GetPixel(16 + x, c.height + y), (g[y] & (0x80 >> x)) ? c.glyphValue : 0);
        EXPECT_EQ(d.GetPixel(24 + x, c.height + y), 0) << "a blank erases its cell";
      }
    EXPECT_NE(d.GetPixel(32, c.height), 0) << "the next cell is untouched";
    EXPECT_NE(d.GetPixel(16, c.height - 1), 0) << "the row above is untouched";
    EXPECT_EQ(d.CharAt(3, 2), 0x84);
    EXPECT_EQ(d.WhereX(), 5);
  }
}

// Writing a cell's character again is no change, unless something was
// drawn over its pixels since: then its glyph is drawn again.
TEST(DosOutput, TheSameCharacterAgainRedrawsOnlyWhatWasDrawnOver) {
  struct Case { const char* why; void (*over)(Display&); bool redrawn; };
  const Case cases[] = {
      {"nothing drawn over it", [](Display&) {}, false},
      {"a pixel set", [](Display& d) { d.PutPixel(16, 16, 9); }, true},
      {"a pixel toggled", [](Display& d) { d.TogglePixel(16, 16, 0, 2); }, true},
      {"a line through it", [](Display& d) { d.Line(0, 24, 100, 24); }, true},
      {"graphics text over it", [](Display& d) { d.OutTextXY(12, 18, "W"); }, true},
      {"an image put back over it", [](Display& d) { d.PutImage(16, 16, d.GetImage(200, 200, 207, 215)); }, true},
      {"a pixel set to what it shows", [](Display& d) { d.PutPixel(16, 16, d.GetPixel(16, 16)); }, false},
      {"a pixel of the next cell", [](Display& d) { d.PutPixel(24, 20, 15); }, false},
  };
  // The cell under test is column 3, row 2: pixels x 16-23 and y 16-31. The rows marked as redrawn
  // touch that area and change it; the pixel at x 24 is just outside.
  const uint8_t* g = platform::font::Glyph('#', 16);
  for (const Case& c : cases) {
    Display d;
    d.StartGraphics(ScreenMode::Vga);
    d.SetColour(3);
    // The line runs corner to corner of the area that the image case copies; without it that case
    // would put back a blank image.
    d.Line(200, 200, 207, 215);  // the image source is not blank
    d.GotoXY(3, 2);
    d.DosWrite("#");
    c.over(d);
    // CellChangedAt counts from 0, so (2, 1) is the cell that GotoXY calls (3, 2). The mark is
    // read after the drawing over, so only the second write can move it.
    const uint64_t before = d.CellChangedAt(2, 1);
    d.GotoXY(3, 2);
    d.DosWrite("#");
    for (int y = 0; y < 16; ++y)
      for (int x = 0; x < 8; ++x)
        ASSERT_EQ(d.GetPixel(16 + x, 16 + y), (g[y] & (0x80 >> x)) ? 15 : 0) << c.why;
    // The pixels come out right in both outcomes; the change mark alone tells whether the glyph
    // was drawn again.
    EXPECT_EQ(d.CellChangedAt(2, 1) != before, c.redrawn) << c.why;
  }
}

TEST(DosOutput, VgaGraphicsHasThirtyRowsAndScrollsThePixels) {
  Display d;
  d.StartGraphics(ScreenMode::Vga);
  // 480 pixel rows in cells of 16 give 30 text rows.
  EXPECT_EQ(d.Rows(), 30);
  d.GotoXY(1, 30);
  d.DosWrite("A");
  d.GotoXY(80, 30);
  d.DosWrite("B");  // wraps at column 80 on the last row: the screen scrolls
  EXPECT_EQ(d.CharAt(1, 29), 'A');
  EXPECT_EQ(d.CharAt(80, 29), 'B');
  const uint8_t* a = platform::font::Glyph('A', 16);
  // After the scroll A is in row 29, which starts at pixel row 28 * 16 = 448. Mask 0x40 is the
  // second pixel from the left, hence x = 1.
  for (int y = 0; y < 16; ++y) EXPECT_EQ(d.GetPixel(1, 28 * 16 + y), (a[y] & 0x40) ? 15 : 0);
  // The bottom pixel row must be cleared by the scroll and not keep a copy of what was there.
  for (int x = 0; x < 640; ++x) ASSERT_EQ(d.GetPixel(x, 479), 0);
}

// A character is text while the pixels still show it: what covers the cell
// decides whether the cell (and its row) still reads as that character.
TEST(DosOutput, TextEndsWhenThePixelsNoLongerShowIt) {
  // A cover gets two images of the same area, one taken before the text was written and one after.
  // The last member says whether the cells should still read as text.
  struct Case {
    const char* why;
    std::function<void(Display&, const Display::Image& saved, const Display::Image& text)> cover;
    bool text;
  };
  const Case cases[] = {
      {"nothing over it", [](Display&, const auto&, const auto&) {}, true},
      {"an image of the map put back", [](Display& d, const auto& saved, const auto&) { d.PutImage(0, 0, saved); },
       false},
      {"an image that holds the same glyph", [](Display& d, const auto&, const auto& text) { d.PutImage(0, 0, text); },
       true},
      {"a mark of two pixels", [](Display& d, const auto&, const auto&) { d.PutPixel(17, 5, 2); d.PutPixel(18, 5, 2); },
       true},
      {"a line through it", [](Display& d, const auto&, const auto&) { d.SetColour(2); d.Line(0, 6, 639, 6); }, true},
      {"a bar of the drawing colour", [](Display& d, const auto&, const auto&) {
         d.SetColour(1);
         // Sixteen rows hide the whole cell in both modes. Unlike the single line above, this
         // leaves no trace of the glyph's shape.
         for (int y = 0; y < 16; ++y) d.Line(0, y, 639, y);
       }, false},
      {"most of the glyph's own pixels in another colour", [](Display& d, const auto&, const auto&) {
         // CellHeight fits the loop to 16 or 8 rows, and x 8-23 spans both letters. A CGA pixel
         // holds one bit, so value 2 is stored as 0 there and the letters are erased, not
         // recoloured.
         for (int y = 0; y < d.CellHeight(); ++y)
           for (int x = 8; x < 24; ++x)
             if (d.GetPixel(x, y) != 0) d.PutPixel(x, y, 2);
       }, false},
  };
  for (ScreenMode mode : {ScreenMode::Vga, ScreenMode::Cga})
    for (const Case& c : cases) {
      SCOPED_TRACE(std::string(mode == ScreenMode::Vga ? "VGA: " : "CGA: ") + c.why);
      Display d;
      d.StartGraphics(mode);
      d.SetColour(1);
      // Lines three pixels apart leave lit and unlit pixels in the cells, so the saved map cannot
      // pass for a blank or for a glyph.
      for (int x = 0; x < 640; x += 3) d.Line(x, 0, x, 40);  // a map under the text
      const Display::Image saved = d.GetImage(0, 0, 639, 40);
      d.GotoXY(2, 1);
      d.DosWrite("AB");
      const Display::Image text = d.GetImage(0, 0, 639, 40);
      c.cover(d, saved, text);
      EXPECT_EQ(d.CharAt(3, 1), c.text ? 'B' : ' ');
      EXPECT_EQ(d.RowText(1).substr(1, 2), c.text ? "AB" : "  ") << "the row reads as the cells do";
      d.GotoXY(3, 1);
      // The write must bring the character back even where the cover left other pixels, so the
      // cell may not be skipped as already holding a B.
      d.DosWrite("B");
      EXPECT_EQ(d.CharAt(3, 1), 'B') << "written again, the character is text again";
    }
}

}  // namespace
