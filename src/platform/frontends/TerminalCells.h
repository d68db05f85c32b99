// What the terminal front end shows, cell by cell: the emulated display
// composed into terminal cells (character and DOS colours). Pure, so that the
// composition can be tested without a terminal.
#pragma once
#include <cstdint>
#include <vector>

#include "platform/pc/Display.h"

namespace platform {

struct TermCell {
  char32_t ch = U' ';
  uint8_t fg = 7, bg = 0;  // DOS colour indices 0-15
  bool blink = false;
  bool operator==(const TermCell& o) const { return ch == o.ch && fg == o.fg && bg == o.bg && blink == o.blink; }
  bool operator!=(const TermCell& o) const { return !(*this == o); }
};

struct TermGrid {
  int columns = 0, rows = 0;
  std::vector<TermCell> cells;  // row-major
};

// The text screen: one terminal cell per text cell.
TermGrid ComposeText(const Display& display);
// A graphics screen in a terminal of the given size (at least 80 x 25):
// cells that hold text show their character, other cells their pixels.
TermGrid ComposeGraphics(const Display& display, int termColumns, int termRows);
// Brings a grid that was composed when the display was at version `since`
// up to date, composing again only the terminal cells over text cells that
// changed after it (the whole grid when the size differs, the whole screen
// changed, or `since` is 0).
void UpdateGraphicsGrid(const Display& display, int termColumns, int termRows, TermGrid& grid, uint64_t since);

}  // namespace platform
