// The graphics screen composed into terminal cells: text cells as their
// characters, the other cells as braille dots in the screen's colours, and
// finer dots when the terminal is larger.
#include <gtest/gtest.h>

#include <functional>

#include "platform/frontends/TerminalCells.h"

namespace {

using platform::Display;
using platform::ScreenMode;
using platform::TermCell;
using platform::TermGrid;

const TermCell& At(const TermGrid& g, int col, int row) { return g.cells[static_cast<size_t>(row) * g.columns + col]; }

Display MapLike(ScreenMode mode) {
  Display d;
  d.StartGraphics(mode);
  d.SetBackgroundColour(mode == ScreenMode::Vga ? 1 : 2);  // sea shows blue on VGA; CGA's lit pixels green
  return d;
}

TEST(ComposeGraphics, CellsShowTextOrThePixelsAsBraille) {
  Display d = MapLike(ScreenMode::Vga);
  d.SetColour(2);
  for (int x = 0; x < 640; ++x) d.PutPixel(x, 16 * 4 + 5, 2);  // a line through dot row 1 of text row 5
  for (int y = 16 * 9; y < 16 * 10; ++y) d.Line(8 * 20, y, 8 * 21 - 1, y);  // a cell of land
  d.PutPixel(8 * 30 + 6, 16 * 9 + 15, 2);  // one pixel in the last dot of a cell
  d.GotoXY(5, 2);
  d.DosWrite("ULKONA");
  TermGrid g = platform::ComposeGraphics(d, 80, 25);
  ASSERT_EQ(g.columns, 80);
  ASSERT_EQ(g.rows, 25);
  EXPECT_EQ(At(g, 4, 1).ch, U'U');
  EXPECT_EQ(At(g, 9, 1).ch, U'A');
  EXPECT_EQ(At(g, 4, 1).fg, 15) << "the DOS output's glyph colour";
  EXPECT_EQ(At(g, 4, 1).bg, 1) << "pixel value 0 as the background setting shows it";
  EXPECT_EQ(At(g, 10, 4).ch, char32_t{0x2800 + 0x02 + 0x10}) << "both dots of the second dot row";
  EXPECT_EQ(At(g, 10, 4).fg, 2);
  EXPECT_EQ(At(g, 10, 4).bg, 1);
  EXPECT_EQ(At(g, 20, 9).ch, U' ') << "one colour: a blank in it";
  EXPECT_EQ(At(g, 20, 9).bg, 2);
  EXPECT_EQ(At(g, 30, 9).ch, char32_t{0x2800 + 0x80}) << "a single pixel still lights its dot";
  EXPECT_EQ(At(g, 0, 20).ch, U' ');
  EXPECT_EQ(At(g, 0, 20).bg, 1);

  // An image put back over the first three letters: they show its pixels
  // (a cell of land copied over them), as a screenshot of the screen does.
  const Display::Image land = d.GetImage(8 * 20, 16 * 9, 8 * 21 - 1, 16 * 10 - 1);
  for (int col = 4; col <= 6; ++col) d.PutImage(8 * col, 16, land);
  g = platform::ComposeGraphics(d, 80, 25);
  EXPECT_EQ(At(g, 4, 1).ch, U' ') << "land, not the U";
  EXPECT_EQ(At(g, 4, 1).bg, 2);
  EXPECT_EQ(At(g, 6, 1).bg, 2);
  EXPECT_EQ(At(g, 7, 1).ch, U'O') << "the rest of the word is still text";
  EXPECT_EQ(d.RowText(2).substr(4, 6), "   ONA");
}

TEST(ComposeGraphics, CgaCellsAreEightPixelsHigh) {
  Display d = MapLike(ScreenMode::Cga);
  d.SetColour(1);
  d.Line(0, 8 * 3 + 7, 639, 8 * 3 + 7);  // the last pixel row of text row 4
  TermGrid g = platform::ComposeGraphics(d, 80, 25);
  EXPECT_EQ(At(g, 0, 3).ch, char32_t{0x2800 + 0x40 + 0x80});
  EXPECT_EQ(At(g, 0, 3).fg, 2) << "lit CGA pixels in the background setting's colour";
  EXPECT_EQ(At(g, 0, 3).bg, 0);
}

TEST(ComposeGraphics, LargerTerminalGivesFinerDotsAndKeepsTextTogether) {
  Display d = MapLike(ScreenMode::Vga);
  d.SetColour(2);
  d.Line(0, 5, 639, 5);
  d.GotoXY(30, 3);
  d.DosWrite("QRX !");
  struct Case { int cols, rows, k; };
  for (const Case& c : {Case{160, 50, 2}, Case{200, 60, 2}, Case{159, 60, 1}, Case{400, 100, 4}}) {
    TermGrid g = platform::ComposeGraphics(d, c.cols, c.rows);
    EXPECT_EQ(g.columns, 80 * c.k) << c.cols << "x" << c.rows;
    EXPECT_EQ(g.rows, 25 * c.k);
    const int r = 2 * c.k, col = 29 * c.k;
    EXPECT_EQ(At(g, col, r).ch, U'Q');
    EXPECT_EQ(At(g, col + 1, r).ch, U'R');
    EXPECT_EQ(At(g, col + 2, r).ch, U'X');
    EXPECT_EQ(At(g, 33 * c.k, r).ch, U'!') << "each word starts at its own place";
    EXPECT_EQ(At(g, col + 3, r).ch, U' ');
  }
  // Dots of 2 x 2 pixels: row 5 is the third dot row of the first terminal row.
  EXPECT_EQ(At(platform::ComposeGraphics(d, 160, 50), 0, 0).ch, char32_t{0x2800 + 0x04 + 0x20});
  // Dots of single pixels: row 5 is the second dot row of the second terminal row.
  EXPECT_EQ(At(platform::ComposeGraphics(d, 320, 100), 0, 1).ch, char32_t{0x2800 + 0x02 + 0x10});
}

// The terminal composes again only the cells that changed since it last
// drew: after every kind of change the kept grid must equal a grid composed
// from nothing, in every size of terminal and on both screens.
TEST(UpdateGraphicsGrid, ComposingOnlyTheChangedCellsGivesTheWholeComposition) {
  struct Size { int cols, rows; };
  for (ScreenMode mode : {ScreenMode::Vga, ScreenMode::Cga})
    for (Size size : {Size{80, 25}, Size{160, 50}, Size{250, 80}}) {
      SCOPED_TRACE(testing::Message() << (mode == ScreenMode::Vga ? "VGA " : "CGA ") << size.cols << "x" << size.rows);
      Display d = MapLike(mode);
      TermGrid kept;
      uint64_t since = 0;
      unsigned seed = 12345;
      auto random = [&seed](int n) {
        seed = seed * 1103515245u + 12345u;
        return static_cast<int>((seed >> 16) % static_cast<unsigned>(n));
      };
      const std::function<void()> changes[] = {
          [&] { d.PutPixel(random(640), random(d.Height()), random(16)); },  // a mark inverted
          [&] { d.SetColour(2); d.Line(random(640), random(d.Height()), random(640), random(d.Height())); },
          [&] { d.GotoXY(1 + random(75), 1 + random(25)); d.DosWrite(random(2) ? "AB" : "  "); },  // words join and part
          [&] { d.GotoXY(5, 3); d.DosWrite(random(2) ? "El= 0 25.01. UTC 2353" : "El= 0 25.01. UTC 2354"); },
          [&] { d.GotoXY(5, 3); d.DosWrite("                     "); },
          [] {},  // nothing changed
          [&] { d.SetBackgroundColour(random(2) ? 1 : 3); },
          [&] { d.PutImage(8 * random(75), d.CellHeight() * random(25), d.GetImage(0, 0, 39, 2 * d.CellHeight())); },
      };
      for (int step = 0; step < 120; ++step) {
        int n = random(100);
        changes[n < 40 ? 0 : n < 50 ? 1 : n < 75 ? 2 : n < 85 ? 3 : n < 92 ? 4 : n < 96 ? 5 : n < 98 ? 6 : 7]();
        platform::UpdateGraphicsGrid(d, size.cols, size.rows, kept, since);
        since = d.Version();
        TermGrid whole = platform::ComposeGraphics(d, size.cols, size.rows);
        ASSERT_EQ(kept.columns, whole.columns);
        ASSERT_TRUE(kept.cells == whole.cells) << "after step " << step;
      }
    }
}

}  // namespace
