// Scripted keys on a virtual clock.
#include "platform/frontends/HeadlessFrontEnd.h"

#include "platform/pc/Text.h"

namespace platform {

// Keys are queued in call order, not sorted by time.
void HeadlessFrontEnd::TypeAt(int64_t atMs, std::string_view utf8) {
  for (char c : text::Dos(utf8)) script_.push_back({atMs, static_cast<uint8_t>(c)});
}

void HeadlessFrontEnd::PressAt(int64_t atMs, uint8_t scanCode) {
  // The zero prefix and the scan code share one instant, so the same Poll releases both.
  script_.push_back({atMs, 0});
  script_.push_back({atMs, scanCode});
}

void HeadlessFrontEnd::Poll(int timeoutMs, std::deque<uint8_t>& keys) {
  (void)timeoutMs;
  // Only the front is tested: a key at 0 queued behind one at 500 waits until 500.
  while (!script_.empty() && script_.front().atMs <= clock_.MonotonicMs()) {
    keys.push_back(script_.front().code);
    script_.pop_front();
  }
}

void HeadlessFrontEnd::Close(const Display& finalScreen) {
  closed_ = true;
  finalScreen_ = finalScreen.ScreenText();
}

}  // namespace platform
