// Glyph tables from the PSF console fonts, looked up by the Unicode value of
// each CP437 byte, with the missing glyphs drawn in source.
#include "platform/pc/Font.h"

#include <algorithm>
#include <array>
#include <cstddef>

#include "platform/pc/Text.h"

namespace platform::font {

extern const unsigned char kVga16Psf[];
extern const size_t kVga16PsfSize;
extern const unsigned char kVga8Psf[];
extern const size_t kVga8PsfSize;

namespace {

template <int H>
struct Table {
  std::array<std::array<uint8_t, H>, 256> rows{};
  std::array<bool, 256> fromFont{};
};

// Glyphs the 8 x 8 font lacks, drawn for it (8 rows each).
struct Drawn8 { uint8_t code; uint8_t rows[8]; };
const Drawn8 kDrawn8[] = {
    {0x10, {0x80, 0xE0, 0xF8, 0xFE, 0xF8, 0xE0, 0x80, 0x00}},  // right-pointing triangle
    {0x11, {0x02, 0x0E, 0x3E, 0xFE, 0x3E, 0x0E, 0x02, 0x00}},  // left-pointing triangle
    {0x9E, {0xF8, 0xCC, 0xCC, 0xFA, 0xC6, 0xCF, 0xC6, 0xC7}},  // peseta sign
    {0xA9, {0x00, 0x00, 0xFC, 0xC0, 0xC0, 0x00, 0x00, 0x00}},  // reversed not sign
    {0xF0, {0x00, 0xFC, 0x00, 0xFC, 0x00, 0xFC, 0x00, 0x00}},  // identical to
};

// The block and shade characters follow from their definition at any height.
bool BlockGlyph(uint8_t c, int h, uint8_t* rows) {
  for (int y = 0; y < h; ++y) {
    switch (c) {
      case 0xB0: rows[y] = (y & 1) ? 0x22 : 0x88; break;
      case 0xB1: rows[y] = (y & 1) ? 0x55 : 0xAA; break;
      case 0xB2: rows[y] = (y & 1) ? 0x77 : 0xDD; break;
      case 0xDB: rows[y] = 0xFF; break;
      case 0xDC: rows[y] = y >= h / 2 ? 0xFF : 0x00; break;
      case 0xDD: rows[y] = 0xF0; break;
      case 0xDE: rows[y] = 0x0F; break;
      case 0xDF: rows[y] = y < h / 2 ? 0xFF : 0x00; break;
      default: return false;
    }
  }
  return true;
}

// The box-drawing characters, drawn here at both heights because the
// console fonts show the double lines as single ones. Each is its arms (up,
// down, left, right) and the weight of its vertical and horizontal lines.
struct Box { uint8_t code; bool u, d, l, r; int v, h; };
const Box kBoxes[] = {
    {0xB3, 1, 1, 0, 0, 1, 0}, {0xB4, 1, 1, 1, 0, 1, 1}, {0xB5, 1, 1, 1, 0, 1, 2}, {0xB6, 1, 1, 1, 0, 2, 1},
    {0xB7, 0, 1, 1, 0, 2, 1}, {0xB8, 0, 1, 1, 0, 1, 2}, {0xB9, 1, 1, 1, 0, 2, 2}, {0xBA, 1, 1, 0, 0, 2, 0},
    {0xBB, 0, 1, 1, 0, 2, 2}, {0xBC, 1, 0, 1, 0, 2, 2}, {0xBD, 1, 0, 1, 0, 2, 1}, {0xBE, 1, 0, 1, 0, 1, 2},
    {0xBF, 0, 1, 1, 0, 1, 1}, {0xC0, 1, 0, 0, 1, 1, 1}, {0xC1, 1, 0, 1, 1, 1, 1}, {0xC2, 0, 1, 1, 1, 1, 1},
    {0xC3, 1, 1, 0, 1, 1, 1}, {0xC4, 0, 0, 1, 1, 0, 1}, {0xC5, 1, 1, 1, 1, 1, 1}, {0xC6, 1, 1, 0, 1, 1, 2},
    {0xC7, 1, 1, 0, 1, 2, 1}, {0xC8, 1, 0, 0, 1, 2, 2}, {0xC9, 0, 1, 0, 1, 2, 2}, {0xCA, 1, 0, 1, 1, 2, 2},
    {0xCB, 0, 1, 1, 1, 2, 2}, {0xCC, 1, 1, 0, 1, 2, 2}, {0xCD, 0, 0, 1, 1, 0, 2}, {0xCE, 1, 1, 1, 1, 2, 2},
    {0xCF, 1, 0, 1, 1, 1, 2}, {0xD0, 1, 0, 1, 1, 2, 1}, {0xD1, 0, 1, 1, 1, 1, 2}, {0xD2, 0, 1, 1, 1, 2, 1},
    {0xD3, 1, 0, 0, 1, 2, 1}, {0xD4, 1, 0, 0, 1, 1, 2}, {0xD5, 0, 1, 0, 1, 1, 2}, {0xD6, 0, 1, 0, 1, 2, 1},
    {0xD7, 1, 1, 1, 1, 2, 1}, {0xD8, 1, 1, 1, 1, 1, 2}, {0xD9, 1, 0, 1, 0, 1, 1}, {0xDA, 0, 1, 0, 1, 1, 1},
};

// Vertical strokes are two pixels wide (columns 3-4, or 1-2 and 5-6 when
// double), horizontal ones one pixel high (row m, or m - 1 and m + 1).
// Double lines meeting double lines turn into each other as corners.
void DrawBox(const Box& b, int height, uint8_t* rows) {
  const int m = height == 16 ? 7 : 4, last = height - 1;
  auto fill = [rows](int x0, int x1, int y0, int y1) {
    for (int y = y0; y <= y1; ++y)
      for (int x = x0; x <= x1; ++x) rows[y] |= static_cast<uint8_t>(0x80 >> x);
  };
  const bool through = b.u && b.d, across = b.l && b.r;
  if (b.v == 1) {
    int upEnd = b.d ? m : b.h == 2 ? (across ? m - 1 : m + 1) : m;
    int downStart = b.u ? m : b.h == 2 ? (across ? m + 1 : m - 1) : m;
    if (b.u) fill(3, 4, 0, upEnd);
    if (b.d) fill(3, 4, downStart, last);
  } else if (b.v == 2) {
    for (int side = 0; side < 2; ++side) {
      const int x0 = side ? 5 : 1;
      const bool arm = side ? b.r : b.l;  // the horizontal arm on this stroke's side
      int upEnd = m, downStart = m;
      if (b.h == 2) {
        upEnd = arm ? m - 1 : (b.d ? m : m + 1);
        downStart = arm ? m + 1 : (b.u ? m : m - 1);
      }
      if (b.u) fill(x0, x0 + 1, 0, upEnd);
      if (b.d) fill(x0, x0 + 1, downStart, last);
    }
  }
  if (b.h == 1 || (b.h == 2 && b.v != 2)) {
    // Single lines, and double ones over a single or no vertical line.
    int leftEnd = b.r ? 7 : b.v == 2 ? (through ? 2 : 6) : (through ? 3 : 4);
    int rightStart = b.l ? 0 : b.v == 2 ? (through ? 5 : 1) : (through ? 4 : 3);
    for (int y : b.h == 1 ? std::array<int, 2>{m, m} : std::array<int, 2>{m - 1, m + 1}) {
      if (b.l) fill(0, leftEnd, y, y);
      if (b.r) fill(rightStart, 7, y, y);
    }
  } else if (b.h == 2) {
    // Double over double: the top line meets the up arm, the bottom line the down arm.
    for (int top = 1; top >= 0; --top) {
      const int y = top ? m - 1 : m + 1;
      const bool meets = top ? b.u : b.d;
      if (b.l) fill(0, meets ? 2 : (b.r ? 7 : 6), y, y);
      if (b.r) fill(meets ? 5 : (b.l ? 0 : 1), 7, y, y);
    }
  }
}

// The filled triangles 1E (up) and 1F (down).
void DrawTriangle(bool up, int height, uint8_t* rows) {
  const int n = height == 16 ? 8 : 6, top = height == 16 ? 4 : 1;
  for (int i = 0; i < n; ++i) {
    int k = std::min(3, (i + 1) / 2);
    uint8_t bits = 0;
    for (int x = 3 - k; x <= 4 + k; ++x) bits |= static_cast<uint8_t>(0x80 >> x);
    rows[up ? top + i : top + n - 1 - i] = bits;
  }
}

// The glyphs drawn here whatever the font has.
template <int H>
void DrawOwnGlyphs(Table<H>& t) {
  for (const Box& b : kBoxes) {
    t.rows[b.code].fill(0);
    DrawBox(b, H, t.rows[b.code].data());
    t.fromFont[b.code] = false;
  }
  for (uint8_t c : {uint8_t{0x1E}, uint8_t{0x1F}}) {
    t.rows[c].fill(0);
    DrawTriangle(c == 0x1E, H, t.rows[c].data());
    t.fromFont[c] = false;
  }
}

// A PSF1 font's glyph for each CP437 byte it covers (first glyph listed for
// the byte's Unicode value in the font's table).
template <int H>
void LoadPsf1(const unsigned char* d, size_t size, Table<H>& t) {
  if (size < 4 || d[0] != 0x36 || d[1] != 0x04 || d[3] != H) return;
  const int count = (d[2] & 0x01) ? 512 : 256;
  const size_t glyphs = 4;
  size_t p = glyphs + static_cast<size_t>(count) * H;
  if (!(d[2] & 0x02) || p > size) return;
  for (int g = 0; g < count && p + 1 < size;) {
    unsigned v = d[p] | (d[p + 1] << 8);
    p += 2;
    if (v == 0xFFFF) { ++g; continue; }
    if (v == 0xFFFE) {  // a sequence up to the end of the entry: skip it
      while (p + 1 < size && (d[p] | (d[p + 1] << 8)) != 0xFFFF) p += 2;
      continue;
    }
    for (int c = 1; c < 256; ++c) {
      if (t.fromFont[c] || text::UnicodeOf(static_cast<uint8_t>(c)) != v) continue;
      for (int y = 0; y < H; ++y) t.rows[c][y] = d[glyphs + static_cast<size_t>(g) * H + y];
      t.fromFont[c] = true;
    }
  }
}

// The 8 x 16 font as it is, before the missing glyphs are filled in.
const Table<16>& Font16() {
  static const Table<16> t = [] {
    Table<16> t16;
    LoadPsf1(kVga16Psf, kVga16PsfSize, t16);
    return t16;
  }();
  return t;
}

const Table<8>& Table8() {
  static const Table<8> t = [] {
    Table<8> t8;
    LoadPsf1(kVga8Psf, kVga8PsfSize, t8);
    // The 8 x 8 font stands other glyphs in for the Greek letters and the
    // mathematical signs: they are made from the 8 x 16 ones, two rows in one.
    const Table<16>& f16 = Font16();
    for (int c = 0xE0; c <= 0xEF; ++c) {
      if (!f16.fromFont[c]) continue;
      for (int y = 0; y < 8; ++y) t8.rows[c][y] = f16.rows[c][2 * y] | f16.rows[c][2 * y + 1];
      t8.fromFont[c] = false;
    }
    for (const Drawn8& g : kDrawn8)
      if (!t8.fromFont[g.code])
        for (int y = 0; y < 8; ++y) t8.rows[g.code][y] = g.rows[y];
    DrawOwnGlyphs(t8);
    return t8;
  }();
  return t;
}

const Table<16>& Table16() {
  static const Table<16> t = [] {
    Table<16> t16 = Font16();
    const Table<8>& t8 = Table8();
    for (int c = 1; c < 256; ++c) {
      if (t16.fromFont[c]) continue;
      if (BlockGlyph(static_cast<uint8_t>(c), 16, t16.rows[c].data())) continue;
      // Otherwise the 8 x 8 glyph with every row doubled.
      for (int y = 0; y < 16; ++y) t16.rows[c][y] = t8.rows[c][y / 2];
    }
    DrawOwnGlyphs(t16);
    return t16;
  }();
  return t;
}

}  // namespace

const uint8_t* Glyph(uint8_t c, int height) {
  return height == 16 ? Table16().rows[c].data() : Table8().rows[c].data();
}

bool FromFont(uint8_t c, int height) {
  return height == 16 ? Table16().fromFont[c] : Table8().fromFont[c];
}

}  // namespace platform::font
