// Composition of the emulated display into terminal cells.
#include "platform/TerminalCells.h"

#include "platform/Text.h"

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

TermGrid ComposeGraphics(const Display& d, int, int) {
  // Text cells only, until the pixel rendering of the graphics screen arrives.
  TermGrid g;
  g.columns = Display::kColumns;
  g.rows = 25;
  g.cells.resize(g.columns * g.rows);
  for (int r = 1; r <= 25; ++r)
    for (int c = 1; c <= 80; ++c) {
      uint8_t ch = d.CharAt(c, r);
      TermCell& t = g.cells[(r - 1) * 80 + c - 1];
      t.ch = ch == 0 ? U' ' : text::UnicodeOf(ch);
      t.fg = 15;
      t.bg = 0;
    }
  return g;
}

}  // namespace platform
