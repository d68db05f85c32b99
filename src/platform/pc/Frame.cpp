// Rendering of the emulated display into an indexed image.
#include "platform/pc/Frame.h"

#include "platform/pc/Display.h"
#include "platform/pc/Font.h"

namespace platform {

// A graphics screen is copied as its pixels stand; a text screen is drawn cell by cell, with the
// attribute's colour numbers as indexes.
Frame RenderFrame(const Display& d) {
  Frame f;
  if (d.InGraphics()) {
    f.width = d.Width();
    f.height = d.Height();
    f.colours = d.Mode() == ScreenMode::Cga ? 2 : 16;
    for (int v = 0; v < f.colours; ++v) f.palette[v] = d.ShownRgb(v);
    f.index = d.Pixels();
    return f;
  }
  f.width = Display::kColumns * 8;
  f.height = 25 * 16;
  for (int v = 0; v < 16; ++v) f.palette[v] = Display::ConsoleRgb(v);
  f.index.assign(static_cast<size_t>(f.width) * f.height, 0);
  for (int r = 1; r <= 25; ++r)
    for (int c = 1; c <= Display::kColumns; ++c) {
      // Display counts columns and rows from 1, the image from 0.
      uint8_t a = d.AttrAt(c, r);
      // Attribute 0x9F gives foreground 15 and background 1: bit 7 is masked off, so it never
      // reaches the background colour.
      uint8_t fg = a & 15, bg = (a >> 4) & 7;
      const uint8_t* g = font::Glyph(d.CharAt(c, r), 16);
      for (int y = 0; y < 16; ++y)
        for (int x = 0; x < 8; ++x)
          f.index[static_cast<size_t>((r - 1) * 16 + y) * f.width + (c - 1) * 8 + x] =
              (g[y] & (0x80 >> x)) ? fg : bg;
    }
  return f;
}

// Must choose sizes by the same test as RenderFrame, or a buffer made from them would not fit the
// frame.
void FrameSize(const Display& d, int& width, int& height) {
  width = d.InGraphics() ? d.Width() : Display::kColumns * 8;
  height = d.InGraphics() ? d.Height() : 25 * 16;
}

void RenderCellRgb(const Display& d, int col0, int row0, uint32_t* rgb, int stride) {
  if (d.InGraphics()) {
    const int h = d.CellHeight(), colours = d.Mode() == ScreenMode::Cga ? 2 : 16;
    uint32_t palette[16] = {};  // as RenderFrame's
    for (int v = 0; v < colours; ++v) palette[v] = d.ShownRgb(v);
    // With cells 16 high and a width of 640, row 2 and column 3 start at 2 * 16 * 640 + 24 =
    // 20504.
    const uint8_t* px = d.Pixels().data() + static_cast<size_t>(row0) * h * d.Width() + col0 * 8;
    // Source and target advance separately, by the screen's width and by the caller's stride.
    for (int y = 0; y < h; ++y, px += d.Width(), rgb += stride)
      for (int x = 0; x < 8; ++x) rgb[x] = palette[px[x] & 15];
    return;
  }
  const uint8_t a = d.AttrAt(col0 + 1, row0 + 1);
  const uint32_t fg = Display::ConsoleRgb(a & 15), bg = Display::ConsoleRgb((a >> 4) & 7);
  const uint8_t* g = font::Glyph(d.CharAt(col0 + 1, row0 + 1), 16);
  for (int y = 0; y < 16; ++y, rgb += stride)
    for (int x = 0; x < 8; ++x) rgb[x] = (g[y] & (0x80 >> x)) ? fg : bg;
}

}  // namespace platform
