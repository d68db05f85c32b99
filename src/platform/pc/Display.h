// The emulated display of the DOS PC: the 80 x 25 colour text screen, the
// graphics screens (VGA 640 x 480 x 16, CGA 640 x 200 x 2), the text cursor,
// the console library's text output and the DOS character output, which
// draws in whatever mode is active and records the character of each cell.
// Front ends only read it; the system only writes it through the platform.
#pragma once
#include <array>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/pc/Frame.h"

namespace platform {

enum class ScreenMode { Text, Vga, Cga };

class Display {
 public:
  static constexpr int kColumns = 80;
  static constexpr int kMaxRows = 30;  // VGA graphics has 30 rows of 16-pixel cells

  Display();

  // --- Mode ---
  ScreenMode Mode() const { return mode_; }
  bool InGraphics() const { return mode_ != ScreenMode::Text; }
  int Rows() const;        // text rows of the mode: 25, or 30 on VGA graphics
  int CellHeight() const { return mode_ == ScreenMode::Cga ? 8 : 16; }  // pixel height of a text cell: 16, or 8 on CGA
  void SetTextMode();      // 80 x 25 colour text, cleared, light grey on black

  // --- Console library (text screen) ---
  void ClearScreen();       // blanks in the text attribute, cursor to (1, 1)
  void ClearToEndOfLine();  // from the cursor to column 80, text attribute
  void GotoXY(int col, int row);  // 1-based; outside the screen is ignored
  int WhereX() const { return col_ + 1; }
  int WhereY() const { return row_ + 1; }
  void SetTextColour(int colour);      // 0-15 (+128 blink)
  void SetTextBackground(int colour);  // 0-7 (higher values keep their low 3 bits)
  uint8_t TextAttr() const { return textAttr_; }
  // Write as the console library does: in the text attribute, with BEL, BS,
  // LF and CR acting, wrapping at column 80 and scrolling at the last row.
  // On a graphics screen the console library's output is not visible (it goes
  // to text memory that is not shown): only the cursor moves.
  void ConsoleWrite(std::string_view cp437);

  // --- DOS character output (one character at the text cursor) ---
  // Text mode: the cell keeps its attribute. Graphics: an opaque glyph cell.
  // BEL counts a bell, BS moves left, LF moves down (scrolls at the bottom),
  // CR moves to column 1; every other byte is shown as its glyph.
  void DosPutChar(uint8_t c);
  void DosWrite(std::string_view cp437);

  // --- Reading back (tests, front ends) ---
  // The character a cell shows as text (1-based). On a graphics screen a
  // character is text only while the pixels its glyph wrote still show it:
  // an image put back, a bar or a clear over the cell ends it (a mark
  // crossing it does not), and the cell then reads as a blank, as the
  // pixels alone show it.
  uint8_t CharAt(int col, int row) const;
  uint8_t AttrAt(int col, int row) const;
  std::string RowText(int row) const;      // 80 CP437 bytes of row (1-based)
  std::string ScreenText() const;          // all rows as UTF-8 lines, trailing blanks cut
  uint64_t BellCount() const { return bells_; }
  uint64_t Version() const { return version_; }  // changes with every visible change
  // The record of what changed, for front ends that redraw only that: the
  // version at which the character or a pixel of a text cell (0-based, on
  // the grid of the mode's cells) last changed, and the version of the last
  // change that touched the whole screen (mode, clearing, scrolling, colours).
  uint64_t CellChangedAt(int col0, int row0) const { return cellStamp_[row0 * kColumns + col0]; }
  uint64_t WholeChangedAt() const { return wholeStamp_; }

  // --- Graphics (the operations of the graphics library) ---
  void StartGraphics(ScreenMode mode);  // Vga or Cga; clears to pixel value 0
  void CloseGraphics();                 // back to the 80 x 25 text screen
  int Width() const { return width_; }
  int Height() const { return height_; }
  void SetColour(int colour) { drawColour_ = colour; }
  int Colour() const { return drawColour_; }
  // The background setting: the colour in which pixel value 0 is shown (VGA);
  // on CGA's two-colour mode, the colour in which pixel value 1 is shown.
  void SetBackgroundColour(int colour);
  int BackgroundSetting() const { return backgroundSetting_; }
  void PutPixel(int x, int y, int value);  // outside the screen is ignored
  int GetPixel(int x, int y) const;        // outside the screen reads 0
  // The pixel becomes `to` where it reads `from`, and `from` where it reads
  // anything else: PutPixel(x, y, GetPixel(x, y) == from ? to : from) in one
  // look at the pixel (the marks over the map are drawn and erased so).
  void TogglePixel(int x, int y, int from, int to) {
    if (!InGraphics() || x < 0 || y < 0 || x >= width_ || y >= height_) return;
    uint8_t& px = pixels_[static_cast<size_t>(y) * width_ + x];
    const uint8_t v = static_cast<uint8_t>((px == from ? to : from) & (mode_ == ScreenMode::Cga ? 1 : 15));
    if (px == v) return;
    px = v;
    TouchCell(CellOfPixel(x, y));
  }
  void Line(int x0, int y0, int x1, int y1);  // Bresenham, both ends drawn, drawing colour
  struct Image {
    int width = 0, height = 0;
    std::vector<uint8_t> pixels;
  };
  Image GetImage(int x0, int y0, int x1, int y1) const;  // inclusive corners
  void PutImage(int x, int y, const Image& image);       // copy back
  void OutTextXY(int x, int y, std::string_view cp437);  // 8 x 8 glyphs, drawing colour
  const std::vector<uint8_t>& Pixels() const { return pixels_; }
  // The console colour (0-15) and the 24-bit colour in which a pixel value is
  // shown on this screen.
  int ShownColour(int pixelValue) const;
  uint32_t ShownRgb(int pixelValue) const;
  // The pixel value in which the DOS character output draws its glyphs.
  int DosGlyphColour() const { return dosGlyphColour_; }
  // The graphics screen as it was when it was last left for the text screen
  // (null when there was none): what an end-of-run screenshot shows.
  const Frame* LastGraphicsFrame() const { return lastGraphics_.get(); }
  // The 24-bit colour of a standard console colour index 0-15.
  static uint32_t ConsoleRgb(int colour);

 private:
  void PutCell(uint8_t c, uint8_t attr, bool keepAttr);
  void Advance();
  void LineFeed(uint8_t fillAttr);
  void ScrollUp(uint8_t fillAttr);
  bool DrawCellPixels(int col, int row);  // graphics: the glyph of a recorded cell; whether a pixel changed
  bool GlyphIntact(int col, int row) const;  // graphics: the cell's pixels still show its character
  // Graphics: the cell's pixels are known to show the glyph of its character,
  // untouched since they were drawn or compared (its character is written
  // again: then nothing needs drawing or comparing).
  bool GlyphUntouched(int index) const {
    return glyphStamp_[index] >= cellStamp_[index] && glyphStamp_[index] >= wholeStamp_ && glyphStamp_[index] != 0;
  }
  void TouchCell(int index) { cellStamp_[index] = ++version_; }
  // The text cell a pixel on the screen lies in (x, y >= 0).
  int CellOfPixel(int x, int y) const { return (mode_ == ScreenMode::Cga ? y / 8 : y / 16) * kColumns + x / 8; }
  void TouchAll() { wholeStamp_ = ++version_; }

  ScreenMode mode_ = ScreenMode::Text;
  std::array<uint8_t, kColumns * kMaxRows> chars_{};
  std::array<uint8_t, kColumns * kMaxRows> attrs_{};
  int col_ = 0, row_ = 0;  // 0-based cursor
  uint8_t textAttr_ = 0x07;
  uint64_t bells_ = 0;
  uint64_t version_ = 0;
  uint64_t wholeStamp_ = 0;
  std::array<uint64_t, kColumns * kMaxRows> cellStamp_{};
  std::array<uint64_t, kColumns * kMaxRows> glyphStamp_{};  // version when the cell was last seen showing its glyph
  int width_ = 0, height_ = 0;
  std::vector<uint8_t> pixels_;
  int drawColour_ = 15;
  int backgroundSetting_ = 0;
  int dosGlyphColour_ = 15;  // the colour the DOS output draws glyphs in on graphics screens
  std::shared_ptr<const Frame> lastGraphics_;
};

}  // namespace platform
