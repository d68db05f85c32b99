// UTF-8 from the keyboard: only well-formed characters (no overlong forms,
// no surrogates, nothing beyond U+10FFFF) become characters.
#include "platform/pc/Utf8Keys.h"

namespace platform {

bool Utf8Assembler::Feed(uint8_t b, std::u32string& out) {
  bool wellFormed = true;
  if (need_ > 0) {
    if (b >= low_ && b <= high_) {
      code_ = (code_ << 6) | (b & 0x3F);
      low_ = 0x80, high_ = 0xBF;
      if (--need_ == 0) out += code_;
      return true;
    }
    // The character ends here, unfinished; the byte stands for itself.
    need_ = 0;
    out += kUnknownCharacter;
    wellFormed = false;
  }
  low_ = 0x80, high_ = 0xBF;
  if (b < 0x80) {
    out += b;
  } else if (b >= 0xC2 && b <= 0xDF) {
    need_ = 1, code_ = b & 0x1F;
  } else if (b >= 0xE0 && b <= 0xEF) {
    need_ = 2, code_ = b & 0x0F;
    if (b == 0xE0) low_ = 0xA0;
    if (b == 0xED) high_ = 0x9F;
  } else if (b >= 0xF0 && b <= 0xF4) {
    need_ = 3, code_ = b & 0x07;
    if (b == 0xF0) low_ = 0x90;
    if (b == 0xF4) high_ = 0x8F;
  } else {
    out += kUnknownCharacter;  // a continuation byte alone, C0h, C1h, F5h-FFh
    wellFormed = false;
  }
  return wellFormed;
}

}  // namespace platform
