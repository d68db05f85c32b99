// Scripted keys on a virtual clock.
#include "platform/Headless.h"

#include "platform/Text.h"

namespace platform {

// Replays a queue of timed key codes against a virtual clock. TypeAt and PressAt append to the
// queue, Poll releases the entries at its front that are due, and Close keeps the last screen as
// text. Entries must be queued in time order, because Poll stops at the first one not yet due: a
// key for 500 ms queued behind one for 2000 ms comes out at 2000.
void HeadlessFrontEnd::TypeAt(int64_t atMs, std::string_view utf8) {
  for (char c : text::Dos(utf8)) script_.push_back({atMs, static_cast<uint8_t>(c)});
}

void HeadlessFrontEnd::PressAt(int64_t atMs, uint8_t scanCode) {
  script_.push_back({atMs, 0});
  script_.push_back({atMs, scanCode});
}

void HeadlessFrontEnd::Poll(int timeoutMs, std::deque<uint8_t>& keys) {
  (void)timeoutMs;
  while (!script_.empty() && script_.front().atMs <= clock_.MonotonicMs()) {
    keys.push_back(script_.front().code);
    script_.pop_front();
  }
}

void HeadlessFrontEnd::Close(const Display& finalScreen) {
  closed_ = true;
  finalScreen_ = finalScreen.ScreenText();
}

SimulatedInterfaceUnit* HeadlessRig::AttachUnit(const InterfaceUnitSettings* settings, uint16_t base) {
  std::shared_ptr<SimulatedInterfaceUnit> u;
  if (settings) u = std::make_shared<SimulatedInterfaceUnit>(*clock, *settings);
  platform->Ports().Attach(base, 3, u);
  if (base == 0x378) unit = u;
  return u.get();
}

HeadlessRig MakeHeadless(const std::string& directory, int year, int month, int day, int hour,
                         int minute, int second, int paceMs) {
  auto clock = std::make_unique<VirtualClock>(year, month, day, hour, minute, second);
  HeadlessRig rig;
  // The raw pointers are taken before ownership moves into the platform; AttachUnit below still
  // needs this clock.
  rig.clock = clock.get();
  auto fe = std::make_unique<HeadlessFrontEnd>(*clock);
  rig.keys = fe.get();
  rig.platform = std::make_unique<Platform>(std::move(fe), std::move(clock), Files(directory), paceMs);
  InterfaceUnitSettings automatic;
  rig.AttachUnit(&automatic);
  return rig;
}

}  // namespace platform
