// Routing of port reads and writes to the attached devices, and the port log.
#include "platform/pc/Ports.h"

#include "platform/pc/Clock.h"

namespace platform {

// With count 100 at 180 degrees and 10 counts a degree, count 2500 gives 240 + 180 = 420, shown as
// 60. Exactly 360 stays 360.
double AxisCalibration::AzimuthDegrees(double count) const {
  double deg = (count - azCountAtRef) / azCountsPerDeg + azRefDeg;
  if (deg > 360) deg -= 360;
  return deg;
}

// The reverse way: with the same calibration, 60 degrees is -120 from the reference, wrapped to
// 240, so count 2500.
double AxisCalibration::AzimuthCount(double degrees) const {
  double rel = degrees - azRefDeg;
  if (rel < 0) rel += 360;
  if (rel > 360) rel -= 360;
  double count = azCountAtRef + azCountsPerDeg * rel;
  if (count > azCountAtEnd) count -= azCountAtEnd - azCountAtRef;
  return count;
}

// True only on the release that completes a long enough pulse. Writing the same level again leaves
// sinceMs alone: active at 100, repeated at 102 and released at 103 is 3 ms and counts.
bool TuningPulses::Line::Change(bool nowActive, int64_t nowMs) {
  if (nowActive == active) return false;
  active = nowActive;
  if (active) {
    sinceMs = nowMs;
    return false;
  }
  if (nowMs - sinceMs < kShortestPulseMs) return false;
  ++count;
  return true;
}

// 06h then 04h 5 ms later returns -1; 00h then 04h returns +1. If one write releases both lines,
// the steps cancel to 0 but both counts rise.
int TuningPulses::ControlWritten(uint8_t value, int64_t nowMs) {
  int steps = 0;
  if (down_.Change((value & 0x02) != 0, nowMs)) --steps;
  if (up_.Change((value & 0x04) == 0, nowMs)) ++steps;
  return steps;
}

PortSpace::~PortSpace() { CloseDevices(); }

// A device already at this base is replaced; a null device just removes it.
void PortSpace::Attach(uint16_t base, int count, std::shared_ptr<PortDevice> device) {
  for (auto it = ranges_.begin(); it != ranges_.end();)
    it = (it->base == base) ? ranges_.erase(it) : it + 1;
  if (!device) return;
  if (notice_) device->SetNotice(notice_);
  ranges_.push_back({base, count, std::move(device)});
}

// The first range attached wins an overlap. The pointer holds only until ranges_ changes.
const PortSpace::Range* PortSpace::Find(uint16_t address) const {
  for (const Range& r : ranges_)
    if (address >= r.base && address < r.base + r.count) return &r;
  return nullptr;
}

PortDevice* PortSpace::DeviceAt(uint16_t address) const {
  const Range* r = Find(address);
  return r ? r->device.get() : nullptr;
}

void PortSpace::Service() {
  for (const Range& r : ranges_) r.device->Service();
}

uint8_t PortSpace::In(uint16_t address) {
  const Range* r = Find(address);
  uint8_t v = r ? r->device->In(address - r->base) : kEmptyRead;
  if (log_) log_->Line("in %x %02x", address, v);
  return v;
}

void PortSpace::Out(uint16_t address, uint8_t value) {
  if (log_) log_->Line("out %x %02x", address, value);
  // Remembered even with no device there, for CloseDevices.
  for (int i = 0; i < 2; ++i)
    if (address == kPrinterPortBases[i] + 2) lastControl_[i] = value;
  if (const Range* r = Find(address)) r->device->Out(address - r->base, value);
}

bool PortSpace::OpenLog(const std::string& path, Clock& clock, std::string& error) {
  log_.reset();
  // The log keeps a reference to the clock, which must outlive its use.
  log_ = OutputLog::Open("the port log", path, [&clock] { return clock.MonotonicMs(); }, false, error);
  if (!log_) return false;
  log_->SetNotice([this](const std::string& line) {
    // notice_ is looked up when the fault occurs, so one set after OpenLog still gets it.
    if (notice_) notice_(line);
  });
  return true;
}

DeviceLine PortSpace::Devices() const {
  DeviceLine line;
  for (const Range& r : ranges_) {
    std::string s = r.device->Status();
    if (s.empty()) continue;
    line.parts.push_back({s, r.device->CompactStatus()});
  }
  return line;
}

// Reaches only the devices attached now; unlike the notice, it is not kept for later ones.
void PortSpace::SetAxisCalibration(const AxisCalibration& c) {
  for (const Range& r : ranges_) r.device->SetAxisCalibration(c);
}

void PortSpace::SetTuningStepMHz(double step) {
  for (const Range& r : ranges_) r.device->SetTuningStepMHz(step);
}

void PortSpace::SetNotice(const PortDevice::Notice& notice) {
  notice_ = notice;
  for (const Range& r : ranges_) r.device->SetNotice(notice);
}

void PortSpace::CloseDevices() {
  for (int i = 0; i < 2; ++i) {
    const int last = lastControl_[i];
    // -1 means never written. A last value of 0Bh has rest bits 3, so 0Ch is written: bit 3 is
    // kept. This goes through Out while the devices and the log are still open.
    if (last >= 0 && (last & kControlRestMask) != kControlAtRest && Find(kPrinterPortBases[i]))
      Out(kPrinterPortBases[i] + 2, static_cast<uint8_t>((last & ~kControlRestMask) | kControlAtRest));
  }
  for (const Range& r : ranges_) {
    r.device->Close();
    // Asked after Close, because closing can bring out a failure.
    outputFailed_ = outputFailed_ || r.device->OutputFailed();
  }
  // With no ranges left, a second call, as from the destructor, writes to no port and closes no
  // device again.
  ranges_.clear();
  // What is still buffered in the port log is written now: a failure shows here.
  if (log_) log_->Close();
}

}  // namespace platform
