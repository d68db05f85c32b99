// The headless platform bound to a station directory, its virtual clock (or
// virtual computer clocks) and the simulated unit.
#include "platform/options/HeadlessRig.h"

namespace platform {

SimulatedInterfaceUnit* HeadlessRig::AttachUnit(const InterfaceUnitSettings* settings, uint16_t base) {
  std::shared_ptr<SimulatedInterfaceUnit> u;
  if (settings) u = std::make_shared<SimulatedInterfaceUnit>(platform->ClockSource(), *settings);
  platform->Ports().Attach(base, 3, u);
  if (base == 0x378) unit = u;
  return u.get();
}

namespace {

// The rig on a clock of type C started at the given instant; `kept` is the
// member of the rig that points at that clock.
template <class C>
HeadlessRig MakeOn(C* HeadlessRig::*kept, const std::string& directory, int year, int month, int day, int hour,
                   int minute, int second, int paceMs) {
  auto clock = std::make_unique<C>(year, month, day, hour, minute, second);
  HeadlessRig rig;
  rig.*kept = clock.get();
  auto fe = std::make_unique<HeadlessFrontEnd>(*clock);
  rig.keys = fe.get();
  rig.platform = std::make_unique<Platform>(std::move(fe), std::move(clock), Files(directory), paceMs);
  InterfaceUnitSettings automatic;
  rig.AttachUnit(&automatic);
  return rig;
}

}  // namespace

HeadlessRig MakeHeadless(const std::string& directory, int year, int month, int day, int hour,
                         int minute, int second, int paceMs) {
  return MakeOn(&HeadlessRig::clock, directory, year, month, day, hour, minute, second, paceMs);
}

HeadlessRig MakeHeadlessOnHostClock(const std::string& directory, int year, int month, int day, int hour,
                                    int minute, int second, int paceMs) {
  return MakeOn(&HeadlessRig::hostClock, directory, year, month, day, hour, minute, second, paceMs);
}

}  // namespace platform
