// The headless front end of tests and scripted runs: nothing is shown, keys
// come from a script released at chosen instants of a virtual clock, and the
// bells and the final screen are kept for inspection.
#pragma once
#include <cstdint>
#include <deque>
#include <functional>
#include <string>
#include <string_view>

#include "platform/pc/Clock.h"
#include "platform/pc/FrontEnd.h"

namespace platform {

class HeadlessFrontEnd : public FrontEnd {
 public:
  explicit HeadlessFrontEnd(Clock& clock) : clock_(clock) {}
  // Keys typed once every key before them has been read ("\r" is Enter).
  void Type(std::string_view utf8) { TypeAt(0, utf8); }
  // Keys that become available when the virtual clock reaches atMs.
  void TypeAt(int64_t atMs, std::string_view utf8);
  void Press(uint8_t scanCode) { PressAt(0, scanCode); }
  void PressAt(int64_t atMs, uint8_t scanCode);

  void Present(const Display& d) override {
    if (observer) observer(d, clock_.MonotonicMs());
  }
  // Sees every screen the run presents (tests take snapshots with it).
  std::function<void(const Display&, int64_t atMs)> observer;
  void Poll(int timeoutMs, std::deque<uint8_t>& keys) override;
  void Bell() override { ++bells_; }
  void ShowDeviceLine(const std::string& line) override { deviceLine_ = line; }
  const std::string& DeviceLine() const { return deviceLine_; }
  void Close(const Display& finalScreen) override;
  bool Virtual() const override { return true; }
  bool InputEnded() const override { return script_.empty(); }

  int Bells() const { return bells_; }
  bool Closed() const { return closed_; }
  const std::string& FinalScreen() const { return finalScreen_; }
  size_t KeysLeft() const { return script_.size(); }

 private:
  struct Key { int64_t atMs; uint8_t code; };
  Clock& clock_;
  std::deque<Key> script_;
  int bells_ = 0;
  bool closed_ = false;
  std::string finalScreen_;
  std::string deviceLine_;
};

}  // namespace platform
