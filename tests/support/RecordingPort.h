// A port device for tests that records every access with the platform clock's
// milliseconds, and answers reads with a chosen value.
#pragma once
#include <cstdint>
#include <vector>

#include "platform/pc/Clock.h"
#include "platform/pc/Ports.h"

namespace testing_support {

struct PortAccess {
  int64_t ms;
  int offset;  // from the device's base
  uint8_t value;
  bool write;
  bool operator==(const PortAccess& o) const {
    return offset == o.offset && value == o.value && write == o.write;
  }
};

class RecordingPort : public platform::PortDevice {
 public:
  RecordingPort(platform::Clock& clock, uint8_t readValue) : clock_(clock), readValue_(readValue) {}
  uint8_t In(int offset) override {
    accesses.push_back({clock_.MonotonicMs(), offset, readValue_, false});
    return readValue_;
  }
  void Out(int offset, uint8_t value) override { accesses.push_back({clock_.MonotonicMs(), offset, value, true}); }
  std::vector<PortAccess> Writes() const {
    std::vector<PortAccess> w;
    for (const PortAccess& a : accesses)
      if (a.write) w.push_back(a);
    return w;
  }
  std::vector<PortAccess> accesses;

 private:
  platform::Clock& clock_;
  uint8_t readValue_;
};

}  // namespace testing_support
