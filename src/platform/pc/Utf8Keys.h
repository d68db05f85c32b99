// Characters typed as UTF-8 arrive a byte at a time. A byte that cannot
// continue the character begun is not swallowed: the bytes before it are one
// unknown key (U+FFFD, which no DOS code stands for) and the byte is read
// again as itself. The station data tool reads the names of a description
// through it too, so that both take the same characters as UTF-8.
#pragma once
#include <cstdint>
#include <string>

namespace platform {

constexpr char32_t kUnknownCharacter = 0xFFFD;

class Utf8Assembler {
 public:
  // Appends to out each character that the byte completes or ends. False
  // when that includes the unknown character: the bytes before it were no
  // character, or the byte starts none.
  bool Feed(uint8_t byte, std::u32string& out);
  // A character begun and not yet complete.
  bool Pending() const { return need_ > 0; }

 private:
  int need_ = 0;           // continuation bytes still to come
  char32_t code_ = 0;
  uint8_t low_ = 0x80, high_ = 0xBF;  // the range of the next continuation byte
};

}  // namespace platform
