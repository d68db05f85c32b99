// Composition of the emulated display into terminal cells.
#include "platform/frontends/TerminalCells.h"

#include <algorithm>

#include "platform/pc/Text.h"

namespace platform {

TermGrid ComposeText(const Display& d) {
  TermGrid g;
  g.columns = Display::kColumns;
  g.rows = 25;
  g.cells.resize(g.columns * g.rows);
  for (int r = 1; r <= 25; ++r)
    for (int c = 1; c <= 80; ++c) {
      uint8_t a = d.AttrAt(c, r);
      uint8_t ch = d.CharAt(c, r);
      TermCell& t = g.cells[(r - 1) * 80 + c - 1];
      t.ch = ch == 0 ? U' ' : text::UnicodeOf(ch);
      t.fg = a & 15;
      t.bg = (a >> 4) & 7;
      t.blink = (a & 0x80) != 0;
    }
  return g;
}

namespace {

// A cell holds text when the DOS output has put a visible character in it;
// blanks show the (erased) pixels under them like any other cell.
bool HoldsText(uint8_t ch) { return ch != ' ' && ch != 0 && ch != 0xFF; }

// Braille dot bits by (column, row) of the 2 x 4 dot cell.
constexpr uint8_t kDot[4][2] = {{0x01, 0x08}, {0x02, 0x10}, {0x04, 0x20}, {0x40, 0x80}};

// The scale of a graphics screen in a terminal: k x k terminal cells a text cell.
int GraphicsScale(int termColumns, int termRows) {
  int k = std::min(termColumns / Display::kColumns, termRows / 25);
  return std::max(1, std::min(k, 4));
}

// Pixel range [from, to) of dot i of n across a length.
void Span(int i, int n, int length, int& from, int& to) {
  from = i * length / n;
  to = std::max(from + 1, (i + 1) * length / n);
}

// One terminal cell from its block of pixels.
void ComposePixelCell(const Display& d, TermGrid& g, int tc, int tr, int x0, int x1, int y0, int y1) {
  const int width = d.Width(), height = 25 * d.CellHeight();
  const int dotsX = g.columns * 2, dotsY = g.rows * 4;
  const auto& px = d.Pixels();
  auto shown = [&](int x, int y) { return d.ShownColour(px[static_cast<size_t>(y) * width + x]); };
  int count[16] = {};
  for (int y = y0; y < y1; ++y)
    for (int x = x0; x < x1; ++x) ++count[shown(x, y)];
  int bg = 0, fg = -1;
  for (int c = 1; c < 16; ++c)
    if (count[c] > count[bg]) bg = c;
  for (int c = 0; c < 16; ++c)
    if (c != bg && count[c] > 0 && (fg < 0 || count[c] > count[fg])) fg = c;
  TermCell& t = g.cells[static_cast<size_t>(tr) * g.columns + tc];
  t = TermCell();
  t.bg = static_cast<uint8_t>(bg);
  t.fg = static_cast<uint8_t>(fg < 0 ? bg : fg);
  if (fg < 0) return;  // one colour: a blank cell
  uint8_t bits = 0;
  for (int dy = 0; dy < 4; ++dy)
    for (int dx = 0; dx < 2; ++dx) {
      int ax, bx, ay, by;
      Span(tc * 2 + dx, dotsX, width, ax, bx);
      Span(tr * 4 + dy, dotsY, height, ay, by);
      bool lit = false;
      for (int y = ay; y < by && !lit; ++y)
        for (int x = ax; x < bx && !lit; ++x) lit = shown(x, y) != bg;
      if (lit) bits |= kDot[dy][dx];
    }
  t.ch = bits ? static_cast<char32_t>(0x2800 + bits) : U' ';
}

}  // namespace

// Each terminal cell shows a block of pixels as a braille pattern of 2 x 4
// dots in two colours: the block's commonest colour as the background, the
// next commonest as the dots, a dot lit when any of its pixels differs from
// the background (so one-pixel lines and marks stay visible). A terminal at
// least k times 80 x 25 gives each text cell k x k terminal cells; the text
// of a row then stands compacted at the start of each of its words.
TermGrid ComposeGraphics(const Display& d, int termColumns, int termRows) {
  TermGrid g;
  UpdateGraphicsGrid(d, termColumns, termRows, g, 0);
  return g;
}

void UpdateGraphicsGrid(const Display& d, int termColumns, int termRows, TermGrid& g, uint64_t since) {
  const int k = GraphicsScale(termColumns, termRows);
  const bool whole = g.columns != Display::kColumns * k || g.rows != 25 * k || since == 0 ||
                     d.WholeChangedAt() > since;
  if (whole) {
    g.columns = Display::kColumns * k;
    g.rows = 25 * k;
    g.cells.assign(static_cast<size_t>(g.columns) * g.rows, TermCell());
  }
  const int width = d.Width(), cellHeight = d.CellHeight(), height = 25 * cellHeight;
  const int dotsX = g.columns * 2, dotsY = g.rows * 4;

  // Pixels: only the terminal cells over text cells that changed.
  for (int tr = 0; tr < g.rows; ++tr) {
    int y0, y1, unused;
    Span(tr * 4, dotsY, height, y0, unused);
    Span(tr * 4 + 3, dotsY, height, unused, y1);
    const int row0 = y0 / cellHeight, row1 = (y1 - 1) / cellHeight;
    for (int tc = 0; tc < g.columns; ++tc) {
      int x0, x1;
      Span(tc * 2, dotsX, width, x0, unused);
      Span(tc * 2 + 1, dotsX, width, unused, x1);
      if (!whole) {
        bool changed = false;
        for (int r = row0; r <= row1 && !changed; ++r)
          for (int c = x0 / 8; c <= (x1 - 1) / 8 && !changed; ++c) changed = d.CellChangedAt(c, r) > since;
        if (!changed) continue;
      }
      ComposePixelCell(d, g, tc, tr, x0, x1, y0, y1);
    }
  }

  // Text cells: their characters, in the DOS output's colours. Every row
  // again, since a word's cells take their place from its first character.
  const uint8_t textFg = static_cast<uint8_t>(d.ShownColour(d.DosGlyphColour()));
  const uint8_t textBg = static_cast<uint8_t>(d.ShownColour(0));
  for (int r = 1; r <= 25; ++r)
    for (int c = 1; c <= Display::kColumns;) {
      if (!HoldsText(d.CharAt(c, r))) { ++c; continue; }
      int end = c;
      while (end <= Display::kColumns && HoldsText(d.CharAt(end, r))) ++end;
      for (int tr = (r - 1) * k; tr < r * k; ++tr)
        for (int tc = (c - 1) * k; tc < (end - 1) * k; ++tc) {
          TermCell& t = g.cells[static_cast<size_t>(tr) * g.columns + tc];
          int i = tc - (c - 1) * k;
          t.ch = tr == (r - 1) * k && i < end - c ? text::UnicodeOf(d.CharAt(c + i, r)) : U' ';
          t.fg = textFg;
          t.bg = textBg;
          t.blink = false;
        }
      c = end;
    }
}

}  // namespace platform
