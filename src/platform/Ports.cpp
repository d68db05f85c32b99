// Routing of port reads and writes to the attached devices.
#include "platform/Ports.h"

namespace platform {

// Hands each port access to the first range that holds the address, as an offset from its base.
// With three ports at 0x378, address 0x37A arrives as offset 2 and 0x37B matches nothing.
// Attaching at a base already in use replaces that range.
void PortSpace::Attach(uint16_t base, int count, std::shared_ptr<PortDevice> device) {
  for (auto it = ranges_.begin(); it != ranges_.end();)
    it = (it->base == base) ? ranges_.erase(it) : it + 1;
  ranges_.push_back({base, count, std::move(device)});
}

PortDevice* PortSpace::DeviceAt(uint16_t address) const {
  for (const Range& r : ranges_)
    if (address >= r.base && address < r.base + r.count) return r.device.get();
  return nullptr;
}

uint8_t PortSpace::In(uint16_t address) {
  for (const Range& r : ranges_)
    if (address >= r.base && address < r.base + r.count) return r.device->In(address - r.base);
  return kEmptyRead;
}

void PortSpace::Out(uint16_t address, uint8_t value) {
  for (const Range& r : ranges_)
    if (address >= r.base && address < r.base + r.count) { r.device->Out(address - r.base, value); return; }
}

}  // namespace platform
