// Keys from standard input; the last screen to standard output.
#include "platform/frontends/StreamFrontEnd.h"

#include <poll.h>
#include <unistd.h>

#include <cstdio>

#include "platform/pc/Text.h"

namespace platform {

void KeyDecoder::Feed(uint8_t b, std::deque<uint8_t>& keys) {
  std::u32string chars;
  utf8_.Feed(b, chars);
  for (char32_t c : chars) Take(c, keys);
}

void KeyDecoder::Take(char32_t c, std::deque<uint8_t>& keys) {
  if (esc_) {
    esc_ = false;
    if (c >= '0' && c <= '9') {
      keys.push_back(0);
      keys.push_back(scan::FunctionKey(c == '0' ? 10 : static_cast<int>(c - '0')));
      return;
    }
    keys.push_back(27);
  }
  if (c == 27) { esc_ = true; return; }
  // A NUL is dropped, as the terminal drops it: passed on, it would be the
  // prefix of a function key and the next key its scan code.
  if (c == 0) return;
  if (c == '\n' || c == '\r') keys.push_back(13);
  else if (c == 0x7F || c == 8) keys.push_back(8);
  else if (c < 0x80) keys.push_back(static_cast<uint8_t>(c));
  else if (int dos = text::Cp437Of(c); dos > 0) keys.push_back(static_cast<uint8_t>(dos));
}

void KeyDecoder::Flush(std::deque<uint8_t>& keys) {
  if (esc_) { esc_ = false; keys.push_back(27); }
}

void StreamFrontEnd::Poll(int timeoutMs, std::deque<uint8_t>& keys) {
  if (ended_) { if (timeoutMs > 0) usleep(timeoutMs * 1000); return; }
  pollfd p{0, POLLIN, 0};
  if (poll(&p, 1, timeoutMs) <= 0) { decoder_.Flush(keys); return; }
  uint8_t buf[256];
  ssize_t n = read(0, buf, sizeof buf);
  if (n <= 0) { ended_ = true; decoder_.Flush(keys); return; }
  for (ssize_t i = 0; i < n; ++i) decoder_.Feed(buf[i], keys);
}

void StreamFrontEnd::Close(const Display& finalScreen) {
  std::fputs(finalScreen.ScreenText().c_str(), stdout);
  std::fflush(stdout);
}

}  // namespace platform
