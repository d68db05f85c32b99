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

HeadlessRig MakeOn(const std::string& directory, std::unique_ptr<Clock> clock, int paceMs) {
  HeadlessRig rig;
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
  HeadlessRig rig =
      MakeOn(directory, std::make_unique<VirtualClock>(year, month, day, hour, minute, second), paceMs);
  rig.clock = static_cast<VirtualClock*>(&rig.platform->ClockSource());
  return rig;
}

HeadlessRig MakeHeadlessOnHostClock(const std::string& directory, int year, int month, int day, int hour,
                                    int minute, int second, int paceMs) {
  HeadlessRig rig =
      MakeOn(directory, std::make_unique<VirtualHostClock>(year, month, day, hour, minute, second), paceMs);
  rig.hostClock = static_cast<VirtualHostClock*>(&rig.platform->ClockSource());
  return rig;
}

}  // namespace platform
