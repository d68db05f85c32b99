// A headless run for tests and scripted runs: the headless front end and a
// virtual clock bound to a platform in a station directory, with the
// simulated interface unit on the first printer port.
#pragma once
#include <cstdint>
#include <memory>
#include <string>

#include "platform/devices/InterfaceUnit.h"
#include "platform/frontends/HeadlessFrontEnd.h"
#include "platform/pc/Platform.h"

namespace platform {

// A headless platform in a station directory, its virtual clock started at a
// local wall-clock instant, with the simulated interface unit on printer port
// 1 (378h; its axes in automatic control) and nothing on port 2. Keep the
// returned pointers to script and inspect; Attach another device to change it.
struct HeadlessRig {
  std::unique_ptr<Platform> platform;
  HeadlessFrontEnd* keys = nullptr;
  VirtualClock* clock = nullptr;
  VirtualHostClock* hostClock = nullptr;  // instead of `clock` in a run on the computer's clocks
  std::shared_ptr<SimulatedInterfaceUnit> unit;
  // Replaces the unit at 378h by one with these settings (null: nothing connected).
  SimulatedInterfaceUnit* AttachUnit(const InterfaceUnitSettings* settings, uint16_t base = 0x378);
};
HeadlessRig MakeHeadless(const std::string& directory, int year = 2026, int month = 12, int day = 22,
                         int hour = 12, int minute = 0, int second = 0, int paceMs = 100);
// The same with the PC clock kept from the computer's real-time clock, which
// starts at an instant of UTC (the set-up's difference is added once the
// program hands it over).
HeadlessRig MakeHeadlessOnHostClock(const std::string& directory, int year, int month, int day, int hour,
                                    int minute, int second, int paceMs = 100);

}  // namespace platform
