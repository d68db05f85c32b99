// The "none" front end of the real programs: shows nothing while the run
// lasts, takes keys from standard input (Esc and a digit is that function
// key, Esc 0 is F10), and prints the last screen as text when the run ends.
#pragma once
#include <string>

#include "platform/pc/FrontEnd.h"
#include "platform/pc/Utf8Keys.h"

namespace platform {

// Translates bytes typed at a terminal or piped in (UTF-8, Esc-digit for the
// function keys, LF or CR for Enter, DEL or BS for backspace) into DOS codes.
// A character without a DOS code, and bytes that are no UTF-8, give no key.
class KeyDecoder {
 public:
  void Feed(uint8_t byte, std::deque<uint8_t>& keys);
  void Flush(std::deque<uint8_t>& keys);  // a lone Esc with nothing after it

 private:
  void Take(char32_t c, std::deque<uint8_t>& keys);
  bool esc_ = false;
  Utf8Assembler utf8_;
};

class StreamFrontEnd : public FrontEnd {
 public:
  void Present(const Display&) override {}
  void Poll(int timeoutMs, std::deque<uint8_t>& keys) override;
  void Close(const Display& finalScreen) override;
  bool InputEnded() const override { return ended_; }

 private:
  bool ended_ = false;
  KeyDecoder decoder_;
};

}  // namespace platform
