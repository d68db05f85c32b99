// Keys from standard input; the last screen to standard output.
#include "platform/StreamFrontEnd.h"

#include <poll.h>
#include <unistd.h>

#include <cstdio>

#include "platform/Text.h"

namespace platform {

// Decodes standard input bytes into key codes. The decoder keeps its state between reads, so a
// UTF-8 character or an Esc pair split across two reads still comes out whole.
void KeyDecoder::Feed(uint8_t b, std::deque<uint8_t>& keys) {
  if (need_ > 0) {
    utf8_ += static_cast<char>(b);
    if (--need_ == 0) {
      std::string cp = text::Dos(utf8_);
      utf8_.clear();
      // A typed question mark is a single byte and never gets here, so '?' marks a character
      // without a usable code, which is dropped.
      if (!cp.empty() && cp[0] != '?') keys.push_back(static_cast<uint8_t>(cp[0]));
    }
    return;
  }
  if (esc_) {
    esc_ = false;
    if (b >= '0' && b <= '9') {
      keys.push_back(0);
      keys.push_back(scan::FunctionKey(b == '0' ? 10 : b - '0'));
      return;
    }
    // Esc was a key of its own; b is then decoded as usual.
    keys.push_back(27);
  }
  if (b == 27) { esc_ = true; return; }
  if (b >= 0xC0) {
    utf8_ = std::string(1, static_cast<char>(b));
    need_ = b >= 0xF0 ? 3 : b >= 0xE0 ? 2 : 1;
    return;
  }
  if (b >= 0x80) return;
  if (b == '\n' || b == '\r') keys.push_back(13);
  else if (b == 0x7F || b == 8) keys.push_back(8);
  else keys.push_back(b);
}

void KeyDecoder::Flush(std::deque<uint8_t>& keys) {
  if (esc_) { esc_ = false; keys.push_back(27); }
}

void StreamFrontEnd::Poll(int timeoutMs, std::deque<uint8_t>& keys) {
  // Sleeping out the timeout keeps a polling caller from spinning after the end of input.
  if (ended_) { if (timeoutMs > 0) usleep(timeoutMs * 1000); return; }
  pollfd p{0, POLLIN, 0};
  // No byte followed in time, so a held Esc is delivered as itself.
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
