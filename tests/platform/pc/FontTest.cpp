// The glyph tables: every CP437 character has a glyph in both cell sizes,
// and the glyphs drawn in source are the shapes they stand for.
#include <gtest/gtest.h>

#include <map>
#include <string>

#include "platform/pc/Font.h"

namespace {

using platform::font::Glyph;

bool Blank(const uint8_t* rows, int h) {
  for (int y = 0; y < h; ++y)
    if (rows[y]) return false;
  return true;
}

TEST(Font, EveryNonNulCharacterHasAGlyphInBothSizes) {
  for (int h : {16, 8})
    for (int c = 1; c < 256; ++c) {
      bool blankCharacter = c == 0x20 || c == 0xFF;  // the space and the no-break space
      EXPECT_EQ(Blank(Glyph(static_cast<uint8_t>(c), h), h), blankCharacter)
          << "character " << std::hex << c << " in the 8 x " << std::dec << h << " cell";
    }
  EXPECT_TRUE(Blank(Glyph(0, 16), 16));
  EXPECT_TRUE(Blank(Glyph(0, 8), 8));
}

TEST(Font, VisibleCharactersHaveDistinctGlyphs) {
  // A wrong lookup shows up as two characters sharing one glyph.
  for (int h : {16, 8}) {
    std::map<std::string, int> seen;
    for (int c = 1; c < 256; ++c) {
      if (c == 0x20 || c == 0xFF) continue;
      std::string key(reinterpret_cast<const char*>(Glyph(static_cast<uint8_t>(c), h)), h);
      auto [it, fresh] = seen.emplace(key, c);
      EXPECT_TRUE(fresh) << std::hex << c << " looks like " << it->second << " in the 8 x " << std::dec << h << " cell";
    }
  }
}

TEST(Font, BlockCharactersFillTheirPartOfTheCell) {
  struct Case { uint8_t c; uint8_t top, bottom; const char* name; };
  const Case cases[] = {
      {0xDB, 0xFF, 0xFF, "full block"},  {0xDC, 0x00, 0xFF, "lower half"},
      {0xDF, 0xFF, 0x00, "upper half"},  {0xDD, 0xF0, 0xF0, "left half"},
      {0xDE, 0x0F, 0x0F, "right half"},
  };
  for (int h : {16, 8})
    for (const Case& k : cases) {
      const uint8_t* g = Glyph(k.c, h);
      for (int y = 0; y < h; ++y) EXPECT_EQ(g[y], y < h / 2 ? k.top : k.bottom) << k.name << " row " << y << " of " << h;
    }
}

TEST(Font, ArrowsPointUpAndDown) {
  // The rising/falling arrows (24 and 25): the head is the widest row, at the top of 24 and the bottom of 25.
  for (int h : {16, 8}) {
    auto widestRow = [h](uint8_t c) {
      const uint8_t* g = Glyph(c, h);
      int best = 0, bestBits = -1;
      for (int y = 0; y < h; ++y) {
        int bits = __builtin_popcount(g[y]);
        if (bits > bestBits) { bestBits = bits; best = y; }
      }
      return best;
    };
    EXPECT_LT(widestRow(24), h / 2) << h;
    EXPECT_GE(widestRow(25), h / 2 - 1) << h;
    EXPECT_GT(widestRow(25), widestRow(24)) << h;
  }
}

TEST(Font, TheFinnishLettersComeFromTheFont) {
  for (uint8_t c : {0x84, 0x94, 0x8E, 0x99, 0x86, 0x8F})
    for (int h : {16, 8}) EXPECT_TRUE(platform::font::FromFont(c, h)) << std::hex << int(c);
}

}  // namespace
