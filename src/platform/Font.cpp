// Glyph tables from the PSF console fonts, looked up by the Unicode value of
// each CP437 byte, with the missing glyphs drawn in source.
#include "platform/Font.h"

#include <array>
#include <cstddef>

#include "platform/Text.h"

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
    {0xEC, {0x00, 0x00, 0x7E, 0xDB, 0xDB, 0x7E, 0x00, 0x00}},  // infinity
    {0xEF, {0x78, 0xCC, 0xCC, 0xCC, 0xCC, 0xCC, 0xCC, 0x00}},  // intersection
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

const Table<8>& Table8() {
  static const Table<8> t = [] {
    Table<8> t8;
    LoadPsf1(kVga8Psf, kVga8PsfSize, t8);
    for (const Drawn8& g : kDrawn8)
      if (!t8.fromFont[g.code])
        for (int y = 0; y < 8; ++y) t8.rows[g.code][y] = g.rows[y];
    return t8;
  }();
  return t;
}

const Table<16>& Table16() {
  static const Table<16> t = [] {
    Table<16> t16;
    LoadPsf1(kVga16Psf, kVga16PsfSize, t16);
    const Table<8>& t8 = Table8();
    for (int c = 1; c < 256; ++c) {
      if (t16.fromFont[c]) continue;
      if (BlockGlyph(static_cast<uint8_t>(c), 16, t16.rows[c].data())) continue;
      // Otherwise the 8 x 8 glyph with every row doubled.
      for (int y = 0; y < 16; ++y) t16.rows[c][y] = t8.rows[c][y / 2];
    }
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
