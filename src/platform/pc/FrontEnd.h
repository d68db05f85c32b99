// A front end shows the emulated display and delivers keys as DOS codes.
// It never decides anything: the platform asks it to show and to wait.
#pragma once
#include <cstdint>
#include <deque>
#include <string>

#include "platform/pc/DeviceLine.h"
#include "platform/pc/Display.h"

namespace platform {

class FrontEnd {
 public:
  virtual ~FrontEnd() = default;
  // Bring what the operator sees up to date with the display (only changes).
  virtual void Present(const Display& display) = 0;
  // Wait at most timeoutMs for input (0: just look) and append the DOS key
  // codes that arrived (a function key is two codes: 0, scan code).
  virtual void Poll(int timeoutMs, std::deque<uint8_t>& keys) = 0;
  virtual void Bell() {}
  // The attached devices' state, shown outside the emulated screen where
  // there is room (below it in a terminal); never part of the display. A
  // front end of limited width puts the line together for its room
  // (DeviceLine::Fit); the others show it in full.
  virtual void ShowDevices(const DeviceLine& line) { ShowDeviceLine(line.Full()); }
  virtual void ShowDeviceLine(const std::string&) {}
  // The run ends: restore the terminal or window and leave the last screen readable.
  virtual void Close(const Display& finalScreen) = 0;
  // A front end whose waits take no real time (the headless one) answers true;
  // the platform then advances its virtual clock instead of waiting.
  virtual bool Virtual() const { return false; }
  // No more input can ever come (scripted input used up, standard input closed).
  virtual bool InputEnded() const { return false; }
};

// DOS scan codes of the keys the front ends translate.
namespace scan {
constexpr uint8_t F1 = 0x3B, F2 = 0x3C, F3 = 0x3D, F4 = 0x3E, F5 = 0x3F, F6 = 0x40, F7 = 0x41,
                  F8 = 0x42, F9 = 0x43, F10 = 0x44, F11 = 0x85, F12 = 0x86;
constexpr uint8_t Home = 0x47, Up = 0x48, PageUp = 0x49, Left = 0x4B, Right = 0x4D, End = 0x4F,
                  Down = 0x50, PageDown = 0x51, Insert = 0x52, Delete = 0x53;
inline uint8_t FunctionKey(int n) { return n <= 10 ? static_cast<uint8_t>(F1 + n - 1) : n == 11 ? F11 : F12; }
}  // namespace scan

}  // namespace platform
