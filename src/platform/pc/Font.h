// The CP437 glyphs of the character cells: 8 x 16 for the text screen and
// VGA graphics, 8 x 8 for CGA graphics and text at a pixel position. Built
// from the compiled-in console fonts; the few glyphs they lack are drawn here.
#pragma once
#include <cstdint>

namespace platform::font {

// The rows of the glyph of a CP437 byte, top row first, leftmost pixel in the
// high bit: 16 rows when height is 16, otherwise 8 rows.
const uint8_t* Glyph(uint8_t c, int height);

// Whether the console font itself has a glyph for the byte (the others are
// drawn in source). For tests and for the record.
bool FromFont(uint8_t c, int height);

}  // namespace platform::font
