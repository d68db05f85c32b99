// The PC's I/O port space, routed by address range to devices: printer ports
// at 378h and 278h, serial ports at 3F8h, 2F8h, 3E8h and 2E8h. A port with no
// device attached is "nothing connected": writes vanish and reads return FFh,
// which is what a read of an empty ISA bus address gives.
#pragma once
#include <cstdint>
#include <memory>
#include <vector>

namespace platform {

class PortDevice {
 public:
  virtual ~PortDevice() = default;
  // offset counts from the device's base address
  virtual uint8_t In(int offset) = 0;
  virtual void Out(int offset, uint8_t value) = 0;
};

class PortSpace {
 public:
  static constexpr uint8_t kEmptyRead = 0xFF;
  void Attach(uint16_t base, int count, std::shared_ptr<PortDevice> device);
  uint8_t In(uint16_t address);
  void Out(uint16_t address, uint8_t value);
  PortDevice* DeviceAt(uint16_t address) const;

 private:
  struct Range { uint16_t base; int count; std::shared_ptr<PortDevice> device; };
  std::vector<Range> ranges_;
};

}  // namespace platform
