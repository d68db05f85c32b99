// Rendering of the emulated display into an indexed image.
#include "platform/pc/Frame.h"

#include "platform/pc/Display.h"
#include "platform/pc/Font.h"

namespace platform {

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
      uint8_t a = d.AttrAt(c, r);
      uint8_t fg = a & 15, bg = (a >> 4) & 7;
      const uint8_t* g = font::Glyph(d.CharAt(c, r), 16);
      for (int y = 0; y < 16; ++y)
        for (int x = 0; x < 8; ++x)
          f.index[static_cast<size_t>((r - 1) * 16 + y) * f.width + (c - 1) * 8 + x] =
              (g[y] & (0x80 >> x)) ? fg : bg;
    }
  return f;
}

}  // namespace platform
