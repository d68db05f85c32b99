// Today's station hardware behind the printer port: a rotator controller and
// a receiver driven by the station's network daemons. Toward the system they
// behave like the interface unit and a receiver on the tuning lines; the
// system's own rotator and tuning logic is unchanged.
#pragma once
#include <cstdint>
#include <functional>
#include <memory>
#include <string>

#include "platform/HamlibLink.h"
#include "platform/Ports.h"

namespace platform {

// The station's rotator calibration and tuning step as plain numbers, for the
// devices that speak degrees and hertz. Counts and degrees convert as the
// system converts them (the manual-position display and the rotator commands).
struct StationScales {
  bool calibrationKnown = false;
  double azCountAtRef = 0, azCountAtEnd = 0, azCountsPerDeg = 0, azRefDeg = 0;
  double elCountAtZero = 0, elCountsPerDeg = 0;
  double tuningStepHz = 0;  // 0: not known

  bool Usable() const { return calibrationKnown && azCountsPerDeg != 0 && elCountsPerDeg != 0; }
  double AzimuthDegrees(double count) const;
  double ElevationDegrees(double count) const;
  double AzimuthCount(double degrees) const;
  double ElevationCount(double degrees) const;
};

// A pulse on one tuning line: active for at least kMinPulseMs of the run's
// clock, then released. Shorter glitches (a register write in passing) do not count.
class PulseLine {
 public:
  static constexpr int kMinPulseMs = 3;
  // Returns true when this change of the line completes a pulse.
  bool Change(bool active, int64_t nowMs);

 private:
  bool active_ = false;
  int64_t since_ = 0;
};

// The rotator controller behind the rotator daemon, in place of the interface
// unit: the latched count of each axis goes to the daemon in degrees once it
// has stayed unchanged for a settling time; the comparison line answers from
// the last position read back. Manual control is never reported.
class RotctldUnit : public PortDevice {
 public:
  static constexpr int kSettleMs = 600;  // of the run's clock
  static constexpr int kPollMs = 250;    // of real time: position reads at most four a second

  RotctldUnit(DaemonAddress address, std::function<int64_t()> runClockMs,
              std::function<int64_t()> realClockMs = {});
  void SetScales(const StationScales& scales) { scales_ = scales; }
  // Connects and reads the position once before the run (so that the
  // start-up check finds the axes); false with the reason in error.
  bool Open(std::string& error);

  uint8_t In(int offset) override;
  void Out(int offset, uint8_t value) override;
  std::string StatusText();
  HamlibLink& Link() { return link_; }
  int Latched(int axis) const { return latched_[axis]; }
  const std::string& LastCommand() const { return lastCommand_; }

 private:
  enum class Asked { Nothing, Position, Move };
  struct Ramp { bool on = false; int next = 0; };
  void Service();
  void Latch(int axis, uint8_t value);
  bool PositionMatches(int axis) const;

  HamlibLink link_;
  std::function<int64_t()> runMs_, realMs_;
  StationScales scales_;
  uint8_t data_ = 0, control_ = 0x0C;
  int latched_[2] = {0, 0};
  int64_t latchedAt_[2] = {0, 0};
  Ramp ramp_[2];
  int sent_[2] = {-1, -1};
  bool positionKnown_ = false;
  double positionDeg_[2] = {0, 0};
  bool errorReply_ = false;
  Asked asked_ = Asked::Nothing;
  int64_t lastPollRealMs_ = -1000000;
  std::string lastCommand_;
  int pendingCounts_[2] = {0, 0};
};

// A receiver behind the radio daemon, watching the tuning lines of the
// printer port it is attached to: every Down or Up pulse of valid length moves
// it by the station's tuning step, from the frequency read back when the
// pulses begin. Wraps whatever else is on that port (the interface unit, a
// parallel port, nothing), which still sees every access.
class RigctldReceiver : public PortDevice {
 public:
  static constexpr int kReadBackMs = 2000;  // of real time, while no pulse waits

  RigctldReceiver(std::shared_ptr<PortDevice> inner, std::shared_ptr<HamlibLink> link,
                  std::function<int64_t()> runClockMs, std::function<int64_t()> realClockMs = {});
  void SetScales(const StationScales& scales) { stepHz_ = scales.tuningStepHz; }
  bool Open(std::string& error);

  uint8_t In(int offset) override;
  void Out(int offset, uint8_t value) override;
  std::string StatusText();
  PortDevice* Inner() { return inner_.get(); }
  int Pulses(int direction) const { return direction < 0 ? downs_ : ups_; }
  double TargetHz() const { return targetHz_; }
  double ReadBackHz() const { return readHz_; }

 private:
  enum class Asked { Nothing, Frequency, Set };
  void Service();

  std::shared_ptr<PortDevice> inner_;
  std::shared_ptr<HamlibLink> link_;
  std::function<int64_t()> runMs_, realMs_;
  double stepHz_ = 0;
  PulseLine down_, up_;
  int downs_ = 0, ups_ = 0;
  int pendingSteps_ = 0;  // steps taken by pulses whose frequency is not yet known
  bool targetKnown_ = false;
  double targetHz_ = 0, sentHz_ = -1, readHz_ = 0;
  bool readKnown_ = false;
  Asked asked_ = Asked::Nothing;
  int64_t lastReadRealMs_ = -1000000;
};

}  // namespace platform
