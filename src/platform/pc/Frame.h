// A picture of the emulated display as an indexed image: the pixels of a
// graphics screen, or the text screen drawn with the 8 x 16 glyphs. The
// window front end and the PNG screenshots are made from it.
#pragma once
#include <array>
#include <cstddef>
#include <cstdint>
#include <vector>

namespace platform {

class Display;

struct Frame {
  int width = 0, height = 0;
  int colours = 16;                    // 2 on CGA's two-colour screen
  std::array<uint32_t, 16> palette{};  // 0xRRGGBB of each index
  std::vector<uint8_t> index;          // one palette index per pixel, row by row
  uint32_t RgbAt(int x, int y) const { return palette[index[static_cast<size_t>(y) * width + x]]; }
};

// Text screen: 640 x 400, every cell its glyph in its attribute's colours
// (blinking shown steady). VGA: 640 x 480 in 16 colours as the background
// setting shows them. CGA: 640 x 200 in 2 colours.
Frame RenderFrame(const Display& display);

// The size RenderFrame gives the display's screen.
void FrameSize(const Display& display, int& width, int& height);
// One text cell of that frame (0-based column and row on the grid of the
// mode's cells) as 0xRRGGBB values: the cell's top left into rgb, the rows
// of the frame `stride` values apart. A front end that redraws only the
// cells that changed takes them so.
void RenderCellRgb(const Display& display, int col0, int row0, uint32_t* rgb, int stride);

}  // namespace platform
