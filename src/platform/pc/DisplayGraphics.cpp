// The graphics library's operations on the emulated frame buffer.
#include <algorithm>
#include <cstdlib>
#include <cstring>

#include "platform/pc/Display.h"
#include "platform/pc/Font.h"

namespace platform {

uint32_t Display::ConsoleRgb(int colour) {
  static const uint32_t kRgb[16] = {0x000000, 0x0000AA, 0x00AA00, 0x00AAAA, 0xAA0000, 0xAA00AA,
                                    0xAA5500, 0xAAAAAA, 0x555555, 0x5555FF, 0x55FF55, 0x55FFFF,
                                    0xFF5555, 0xFF55FF, 0xFFFF55, 0xFFFFFF};
  return kRgb[colour & 15];
}

// VGA shows pixel value 0 in the background setting and every other value in
// its own colour; CGA's two-colour mode shows 0 black and 1 in the setting.
int Display::ShownColour(int value) const {
  if (mode_ == ScreenMode::Cga) return value ? backgroundSetting_ : 0;
  if (value == 0) return backgroundSetting_;
  return value & 15;
}

uint32_t Display::ShownRgb(int value) const { return ConsoleRgb(ShownColour(value)); }

void Display::StartGraphics(ScreenMode mode) {
  if (mode == ScreenMode::Text) { SetTextMode(); return; }
  mode_ = mode;
  width_ = 640;
  height_ = mode == ScreenMode::Vga ? 480 : 200;
  pixels_.assign(static_cast<size_t>(width_) * height_, 0);
  chars_.fill(' ');
  attrs_.fill(0x07);
  col_ = row_ = 0;
  drawColour_ = mode == ScreenMode::Vga ? 15 : 1;
  backgroundSetting_ = mode == ScreenMode::Vga ? 0 : 15;
  dosGlyphColour_ = mode == ScreenMode::Vga ? 15 : 1;
  TouchAll();
}

void Display::CloseGraphics() {
  if (InGraphics()) SetTextMode();
}

void Display::SetBackgroundColour(int colour) {
  backgroundSetting_ = colour & 15;
  TouchAll();
}

void Display::PutPixel(int x, int y, int value) {
  if (!InGraphics() || x < 0 || y < 0 || x >= width_ || y >= height_) return;
  int mask = mode_ == ScreenMode::Cga ? 1 : 15;
  uint8_t& px = pixels_[static_cast<size_t>(y) * width_ + x];
  const uint8_t v = static_cast<uint8_t>(value & mask);
  if (px == v) return;
  px = v;
  TouchCell(CellOfPixel(x, y));
}

int Display::GetPixel(int x, int y) const {
  if (!InGraphics() || x < 0 || y < 0 || x >= width_ || y >= height_) return 0;
  return pixels_[static_cast<size_t>(y) * width_ + x];
}

void Display::Line(int x0, int y0, int x1, int y1) {
  int dx = std::abs(x1 - x0), sx = x0 < x1 ? 1 : -1;
  int dy = -std::abs(y1 - y0), sy = y0 < y1 ? 1 : -1;
  int err = dx + dy;
  for (;;) {
    PutPixel(x0, y0, drawColour_);
    if (x0 == x1 && y0 == y1) break;
    int e2 = 2 * err;
    if (e2 >= dy) { err += dy; x0 += sx; }
    if (e2 <= dx) { err += dx; y0 += sy; }
  }
}

Display::Image Display::GetImage(int x0, int y0, int x1, int y1) const {
  Image img;
  img.width = std::max(0, x1 - x0 + 1);
  img.height = std::max(0, y1 - y0 + 1);
  img.pixels.resize(static_cast<size_t>(img.width) * img.height);
  for (int y = 0; y < img.height; ++y)
    for (int x = 0; x < img.width; ++x)
      img.pixels[static_cast<size_t>(y) * img.width + x] = static_cast<uint8_t>(GetPixel(x0 + x, y0 + y));
  return img;
}

void Display::PutImage(int x0, int y0, const Image& img) {
  for (int y = 0; y < img.height; ++y)
    for (int x = 0; x < img.width; ++x) PutPixel(x0 + x, y0 + y, img.pixels[static_cast<size_t>(y) * img.width + x]);
}

// The graphics library's text: 8 x 8 glyphs with their top-left corner at
// (x, y), only the glyph's own pixels set, in the drawing colour.
void Display::OutTextXY(int x, int y, std::string_view s) {
  if (!InGraphics()) return;
  for (size_t i = 0; i < s.size(); ++i) {
    const uint8_t* g = font::Glyph(static_cast<uint8_t>(s[i]), 8);
    int left = x + 8 * static_cast<int>(i);
    for (int gy = 0; gy < 8; ++gy)
      for (int gx = 0; gx < 8; ++gx)
        if (g[gy] & (0x80 >> gx)) PutPixel(left + gx, y + gy, drawColour_);
  }
}

namespace {

// The eight pixels of a glyph row as bytes of 0 or 1 in screen order, so that
// a row of a cell is set or compared as one 64-bit word.
struct RowPatterns {
  uint64_t of[256];
  RowPatterns() {
    for (int b = 0; b < 256; ++b) {
      uint8_t bytes[8];
      for (int gx = 0; gx < 8; ++gx) bytes[gx] = (b & (0x80 >> gx)) ? 1 : 0;
      std::memcpy(&of[b], bytes, 8);
    }
  }
};
const RowPatterns kRowPatterns;

}  // namespace

// The DOS output's cell: opaque, the glyph in the DOS glyph colour on pixel
// value 0, so that a blank erases whatever was drawn under it.
bool Display::DrawCellPixels(int col, int row) {
  const int h = CellHeight();
  const uint8_t* g = font::Glyph(chars_[row * kColumns + col], h);
  const uint64_t on = static_cast<uint64_t>(dosGlyphColour_ & (mode_ == ScreenMode::Cga ? 1 : 15));
  bool changed = false;
  for (int gy = 0; gy < h; ++gy) {
    int y = row * h + gy;
    if (y >= height_) break;
    uint8_t* line = &pixels_[static_cast<size_t>(y) * width_ + col * 8];
    const uint64_t want = kRowPatterns.of[g[gy]] * on;  // each byte 0 or on: no carries
    uint64_t have;
    std::memcpy(&have, line, 8);
    if (have != want) {
      std::memcpy(line, &want, 8);
      changed = true;
    }
  }
  return changed;
}

// Whether a cell still shows the character the DOS output drew there: at
// least half of its glyph's pixels in the glyph colour and at least half of
// the rest still blank. A mark crossing the cell leaves the character readable
// in the pixels, and so in the text; an image put back, a clear or a bar
// over it does not.
bool Display::GlyphIntact(int col, int row) const {
  const int h = CellHeight();
  const uint8_t* g = font::Glyph(chars_[row * kColumns + col], h);
  const uint8_t on = static_cast<uint8_t>(dosGlyphColour_ & (mode_ == ScreenMode::Cga ? 1 : 15));
  int lit = 0, litKept = 0, blank = 0, blankKept = 0;
  for (int gy = 0; gy < h; ++gy) {
    const int y = row * h + gy;
    if (y >= height_) break;
    const uint8_t* line = &pixels_[static_cast<size_t>(y) * width_ + col * 8];
    uint64_t have;
    std::memcpy(&have, line, 8);
    const int litInRow = __builtin_popcount(g[gy]);
    lit += litInRow;
    blank += 8 - litInRow;
    if (have == kRowPatterns.of[g[gy]] * on) {  // the whole row as drawn: the usual case
      litKept += litInRow;
      blankKept += 8 - litInRow;
      continue;
    }
    for (int gx = 0; gx < 8; ++gx) {
      if (g[gy] & (0x80 >> gx)) litKept += line[gx] == on;
      else blankKept += line[gx] == 0;
    }
  }
  return 2 * litKept >= lit && 2 * blankKept >= blank;
}

}  // namespace platform
