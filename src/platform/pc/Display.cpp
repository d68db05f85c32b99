// Text cells, cursor and the two character outputs of the emulated display.
#include "platform/pc/Display.h"

#include "platform/pc/Text.h"

namespace platform {

// Keeps the characters, attributes and cursor of the text grid and, on a graphics screen, draws
// the recorded characters into the pixels. Printable bytes of both outputs go through PutCell,
// which writes the cell and then advances the cursor, wrapping and scrolling as needed; console
// output on a graphics screen takes only the cursor step. Changes to the picture raise a shared
// version counter, stamped on one cell or on the whole screen, and cursor moves alone do not.
// Reading back on a graphics screen checks the pixels as well as the recorded characters.
Display::Display() { SetTextMode(); }

int Display::Rows() const { return mode_ == ScreenMode::Vga ? 30 : 25; }

void Display::SetTextMode() {
  // The frame must be rendered before the mode changes and the pixels are dropped, since it is
  // made from this object's present state.
  if (InGraphics()) lastGraphics_ = std::make_shared<Frame>(RenderFrame(*this));
  mode_ = ScreenMode::Text;
  pixels_.clear();
  width_ = height_ = 0;
  textAttr_ = 0x07;
  chars_.fill(' ');
  attrs_.fill(0x07);
  col_ = row_ = 0;
  TouchAll();
}

void Display::ClearScreen() {
  // Covers all 30 rows whatever the mode, so no old text stays in rows 26 to 30.
  for (int i = 0; i < kColumns * kMaxRows; ++i) {
    chars_[i] = ' ';
    attrs_[i] = textAttr_;
  }
  if (InGraphics()) std::fill(pixels_.begin(), pixels_.end(), 0);
  col_ = row_ = 0;
  TouchAll();
}

void Display::ClearToEndOfLine() {
  for (int c = col_; c < kColumns; ++c) {
    chars_[row_ * kColumns + c] = ' ';
    attrs_[row_ * kColumns + c] = textAttr_;
    if (InGraphics()) DrawCellPixels(c, row_);
    TouchCell(row_ * kColumns + c);
  }
}

void Display::GotoXY(int col, int row) {
  // One coordinate out of range drops the whole move; the cursor is not clamped.
  if (col < 1 || col > kColumns || row < 1 || row > Rows()) return;
  col_ = col - 1;
  row_ = row - 1;
}

void Display::SetTextColour(int colour) {
  // Keeps the background bits 4 to 6 and replaces the low four bits and the blink bit: attribute
  // 0x17 with colour 14 becomes 0x1E.
  textAttr_ = static_cast<uint8_t>((textAttr_ & 0x70) | (colour & 0x8F));
}

void Display::SetTextBackground(int colour) {
  textAttr_ = static_cast<uint8_t>((textAttr_ & 0x8F) | ((colour & 0x07) << 4));
}

void Display::ScrollUp(uint8_t fillAttr) {
  int rows = Rows();
  // Rows are copied from the top down, so each is read before it is overwritten.
  for (int r = 1; r < rows; ++r)
    for (int c = 0; c < kColumns; ++c) {
      chars_[(r - 1) * kColumns + c] = chars_[r * kColumns + c];
      attrs_[(r - 1) * kColumns + c] = attrs_[r * kColumns + c];
    }
  for (int c = 0; c < kColumns; ++c) {
    chars_[(rows - 1) * kColumns + c] = ' ';
    attrs_[(rows - 1) * kColumns + c] = fillAttr;
  }
  if (InGraphics()) {
    // The pixels move up by one cell height, 16 lines on VGA or 8 on CGA, to stay in step with the
    // characters.
    int h = CellHeight();
    int shown = rows * h;
    for (int y = 0; y + h < shown; ++y)
      std::copy(pixels_.begin() + (y + h) * width_, pixels_.begin() + (y + h + 1) * width_,
                pixels_.begin() + y * width_);
    std::fill(pixels_.begin() + (shown - h) * width_, pixels_.begin() + shown * width_, 0);
  }
  TouchAll();
}

void Display::LineFeed(uint8_t fillAttr) {
  if (row_ + 1 >= Rows()) ScrollUp(fillAttr);
  else ++row_;
}

void Display::Advance() {
  if (++col_ >= kColumns) {
    col_ = 0;
    // A wrap that scrolls fills the new row with the attribute of the last cell of the row being
    // left, so row_ must be read before LineFeed changes it.
    LineFeed(attrs_[row_ * kColumns + kColumns - 1]);
  }
}

// A cell written with what it already shows changes nothing on the screen
// and is not recorded as a change.
void Display::PutCell(uint8_t c, uint8_t attr, bool keepAttr) {
  int i = row_ * kColumns + col_;
  // Compared before the cell is overwritten, as the result also decides whether drawing can be
  // skipped.
  const bool sameChar = chars_[i] == c;
  bool changed = !sameChar || (!keepAttr && attrs_[i] != attr);
  chars_[i] = c;
  if (!keepAttr) attrs_[i] = attr;
  if (InGraphics()) {
    // DrawCellPixels reads the character from chars_, so it must already be stored. A repeated
    // character is redrawn if its pixels may have been touched since.
    if (!(sameChar && GlyphUntouched(i)) && DrawCellPixels(col_, row_)) changed = true;
    if (changed) TouchCell(i);
    // Stamped after TouchCell so that the glyph stamp is not older than the cell stamp; a later
    // pixel change in the cell raises the cell stamp above it and ends the shortcut.
    glyphStamp_[i] = version_;
  } else if (changed) {
    TouchCell(i);
  }
  Advance();
}

void Display::ConsoleWrite(std::string_view s) {
  for (char ch : s) {
    uint8_t c = static_cast<uint8_t>(ch);
    switch (c) {
      case 7: ++bells_; break;
      case 8: if (col_ > 0) --col_; break;
      case 10: LineFeed(textAttr_); break;
      case 13: col_ = 0; break;
      default:
        if (InGraphics()) Advance();  // text memory is not shown on a graphics screen
        else PutCell(c, textAttr_, false);
    }
  }
}

void Display::DosPutChar(uint8_t c) {
  switch (c) {
    case 7: ++bells_; break;
    case 8: if (col_ > 0) --col_; break;
    // The row that a scroll brings in takes the attribute under the cursor, not the text attribute
    // that ConsoleWrite uses.
    case 10: LineFeed(attrs_[row_ * kColumns + col_]); break;
    case 13: col_ = 0; break;
    default: PutCell(c, 0, true);
  }
}

void Display::DosWrite(std::string_view s) {
  for (char ch : s) DosPutChar(static_cast<uint8_t>(ch));
}

uint8_t Display::CharAt(int col, int row) const {
  if (col < 1 || col > kColumns || row < 1 || row > kMaxRows) return ' ';
  const uint8_t c = chars_[(row - 1) * kColumns + col - 1];
  // A blank reads as a blank whether or not its pixels are intact, so the pixel comparison is left
  // out.
  if (c == ' ' || !InGraphics()) return c;
  return GlyphIntact(col - 1, row - 1) ? c : ' ';
}

uint8_t Display::AttrAt(int col, int row) const {
  if (col < 1 || col > kColumns || row < 1 || row > kMaxRows) return 0;
  return attrs_[(row - 1) * kColumns + col - 1];
}

std::string Display::RowText(int row) const {
  std::string s(kColumns, ' ');
  for (int c = 1; c <= kColumns; ++c) s[c - 1] = static_cast<char>(CharAt(c, row));
  return s;
}

std::string Display::ScreenText() const {
  std::string out;
  for (int r = 1; r <= Rows(); ++r) {
    std::string row = RowText(r);
    while (!row.empty() && (row.back() == ' ' || row.back() == 0)) row.pop_back();
    out += text::ToUtf8(row);
    out += '\n';
  }
  return out;
}

}  // namespace platform
