// The PC's I/O port space, routed by address range to devices: printer ports
// at 378h and 278h, serial ports at 3F8h, 2F8h, 3E8h and 2E8h. A port with no
// device attached is "nothing connected": writes vanish and reads return FFh,
// which is what a read of an empty ISA bus address gives. Every access can be
// logged, one line each, for the operator who wires up hardware.
#pragma once
#include <cstdint>
#include <cstdio>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "platform/pc/DeviceLine.h"
#include "platform/pc/OutputLog.h"

namespace platform {

class Clock;

// The printer ports at 378h and 278h. Of their control register (base + 2),
// the lines that must be at rest when the run ends: the strobe (bit 0, set is
// active) and the receiver's tuning inputs, Down (bit 1, set is the pulse) and
// Up (bit 2, clear is the pulse). The select line (bit 3) may stay as it is.
constexpr uint16_t kPrinterPortBases[2] = {0x378, 0x278};
constexpr uint8_t kControlRestMask = 0x07, kControlAtRest = 0x04;

// The station's rotator calibration, handed to the devices that show axis
// positions in degrees (the device line). Counts per degree of 0 cannot be
// converted: the device shows "???" for that axis.
struct AxisCalibration {
  bool known = false;
  double azCountAtRef = 0, azCountsPerDeg = 0, azRefDeg = 0;
  double azCountAtEnd = 0;
  double elCountAtZero = 0, elCountsPerDeg = 0;

  // Counts and degrees convert as the system converts them: the manual
  // position display one way (azimuth less 360 above 360), the rotator
  // commands the other. Only for a known calibration with counts a degree.
  bool Converts() const { return known && azCountsPerDeg != 0 && elCountsPerDeg != 0; }
  double AzimuthDegrees(double count) const;
  double ElevationDegrees(double count) const { return (count - elCountAtZero) / elCountsPerDeg; }
  double AzimuthCount(double degrees) const;
  double ElevationCount(double degrees) const { return elCountAtZero + elCountsPerDeg * degrees; }
};

// The receiver's two tuning inputs on the printer port's control lines: Down
// on bit 1 (pin 14, inverted: the bit set is the pulse), Up on bit 2 (pin 16:
// the bit clear is the pulse). A pulse counts when its line was active at
// least kShortestPulseMs of the run's clock and is then released; a shorter
// glitch (a register write in passing) does not.
class TuningPulses {
 public:
  static constexpr int64_t kShortestPulseMs = 3;
  // A write of the control register; returns the steps the pulses it
  // completed move the receiver (Up +1, Down -1 each).
  int ControlWritten(uint8_t value, int64_t nowMs);
  int Downs() const { return down_.count; }
  int Ups() const { return up_.count; }

 private:
  struct Line {
    bool active = false;
    int64_t sinceMs = 0;
    int count = 0;
    bool Change(bool nowActive, int64_t nowMs);
  };
  Line down_, up_;
};

class PortDevice {
 public:
  virtual ~PortDevice() = default;
  // offset counts from the device's base address
  virtual uint8_t In(int offset) = 0;
  virtual void Out(int offset, uint8_t value) = 0;
  // A short text on the device's state for the line below the screen ("" for none).
  virtual std::string Status() { return ""; }
  // The same facts in fewer characters, for a line without room for Status().
  virtual std::string CompactStatus() { return Status(); }
  virtual void SetAxisCalibration(const AxisCalibration&) {}
  // The station's receiver tuning step per pulse, for devices that tune a radio.
  virtual void SetTuningStepMHz(double) {}
  // Where the device tells a fault that arises during the run (one line each).
  using Notice = std::function<void(const std::string&)>;
  virtual void SetNotice(Notice) {}
  // Whether an output the operator asked for (a log) could not be written;
  // the run then ends with the exit code of a failure.
  virtual bool OutputFailed() const { return false; }
  // The run ends: give the hardware back (called once, before destruction).
  virtual void Close() {}
  // A turn for a device that lives beside the run (a station daemon): it
  // does what its connection allows now, never waiting. Given at each clock
  // reading and wait of the platform, whether or not the port is used.
  virtual void Service() {}
};

class PortSpace {
 public:
  static constexpr uint8_t kEmptyRead = 0xFF;
  ~PortSpace();
  void Attach(uint16_t base, int count, std::shared_ptr<PortDevice> device);
  uint8_t In(uint16_t address);
  void Out(uint16_t address, uint8_t value);
  PortDevice* DeviceAt(uint16_t address) const;
  // Every device's turn (PortDevice::Service).
  void Service();

  // Logs every access from now on as "ms in|out address value" (hexadecimal,
  // milliseconds of the clock since the log was opened). False when the
  // file cannot be written, with the reason in error. A write that fails
  // later is told once (the notice), ends the log, and counts as a failed output.
  bool OpenLog(const std::string& path, Clock& clock, std::string& error);
  // A log or device output failed in this run (known for certain once the
  // devices are closed).
  bool OutputFailed() const { return outputFailed_ || (log_ && log_->Failed()); }
  // The devices' status texts (the device line), and the line in full.
  DeviceLine Devices() const;
  std::string StatusLine() const { return Devices().Full(); }
  void SetAxisCalibration(const AxisCalibration& c);
  void SetTuningStepMHz(double step);
  // Given to every device attached, now or later.
  void SetNotice(const PortDevice::Notice& notice);
  // Closes every device and the log; the port space then has nothing
  // connected. First the control lines of each printer port are put at rest
  // (a run may end in the middle of a tuning pulse or a strobe), so that no
  // input of the receiver or the interface unit stays asserted.
  void CloseDevices();

 private:
  struct Range { uint16_t base; int count; std::shared_ptr<PortDevice> device; };
  const Range* Find(uint16_t address) const;
  std::vector<Range> ranges_;
  PortDevice::Notice notice_;
  std::unique_ptr<OutputLog> log_;
  bool outputFailed_ = false;
  // The control register last written on each printer port (none: at rest).
  int lastControl_[2] = {-1, -1};
};

}  // namespace platform
