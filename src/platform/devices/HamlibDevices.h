// Today's station hardware behind the printer port: a rotator controller and
// a receiver driven by the station's network daemons. Toward the system they
// behave like the interface unit and a receiver on the tuning lines; the
// system's own rotator and tuning logic is unchanged.
#pragma once
#include <cstdint>
#include <functional>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "platform/devices/DaemonLog.h"
#include "platform/devices/HamlibLink.h"
#include "platform/pc/Ports.h"
#include "platform/pc/RigDaemon.h"

namespace platform {

// The ports the station daemons listen on unless told otherwise.
constexpr int kRotctldPort = 4533, kRigctldPort = 4532;

// What a station can mean: a rotator position (degrees; azimuth beyond a full
// turn either way for rotators that overlap) and a radio frequency. A reply
// outside is an error reply, and a command outside is not sent.
constexpr double kLowestAzimuth = -360, kHighestAzimuth = 720;
constexpr double kLowestElevation = -90, kHighestElevation = 180;
bool PlausiblePosition(double az, double el);
bool PlausibleFrequency(double hz);

// The faults of one daemon in a run (a connection dropped or refused, an
// error reply, a command not sent): each kind is told once, in one line; the
// device line counts them all.
class DaemonFaults {
 public:
  // `line` is told when this is the first fault of its `kind`.
  void Add(const std::string& kind, const std::string& line, const PortDevice::Notice& notice);
  int Count() const { return count_; }
  // "12 faults" for the device line once there is more than one ("" before).
  std::string CountText() const;
  // The link's failures since the last look, each handed to `fault` with its
  // kind: a connection that dropped with `detail` + `lost` to tell, an
  // attempt that failed while the daemon is away with no line (only counted).
  template <class Fault>
  void TakeLinkFailures(const HamlibLink& link, const std::string& lost, Fault fault) {
    for (; failuresSeen_ < link.Failures(); ++failuresSeen_) {
      const bool drop = failuresSeen_ + 1 == link.Failures() && link.LastFailureDropped();
      fault(link.LastError(), drop ? link.LastError() + lost : std::string());
    }
  }

 private:
  std::set<std::string> told_;
  int count_ = 0;
  int failuresSeen_ = 0;
};

// The rotator controller behind the rotator daemon, in place of the interface
// unit: the latched count of each axis goes to the daemon in degrees once it
// has stayed unchanged for a settling time; the comparison line answers from
// the last position read back. Manual control is never reported.
class RotctldUnit : public PortDevice {
 public:
  static constexpr int kSettleMs = 200;  // of the run's clock: longer than a ramp step
  // Of real time: position reads at most four a second.
  static constexpr int kPollMs = 250;
  static constexpr int kRampStepMs = 20;  // a ramp latches its next count at once or 1 ms later

  RotctldUnit(DaemonAddress address, std::function<int64_t()> runClockMs,
              std::function<int64_t()> realClockMs = {});
  // Connects and reads the position once before the run (so that the
  // start-up check finds the axes); false with the reason in error.
  bool Open(std::string& error);

  uint8_t In(int offset) override;
  void Out(int offset, uint8_t value) override;
  // Sends a settled position, reads the position back, follows the connection.
  void Service() override;
  std::string Status() override;
  std::string CompactStatus() override;  // "rotctld localhost 180/45": its port only when not the usual one
  void SetAxisCalibration(const AxisCalibration& c) override { calibration_ = c; }
  HamlibLink& Link() { return link_; }
  // Each kind of fault is told once (the device line counts them).
  void SetNotice(Notice notice) override { notice_ = std::move(notice); }
  void SetLog(std::shared_ptr<DaemonLog> log);
  void Close() override;
  bool OutputFailed() const override { return log_ && log_->Failed(); }
  int Latched(int axis) const { return latched_[axis]; }
  const std::string& LastCommand() const { return lastCommand_; }
  // Every position sent, with the run's clock when it was sent.
  struct Move { int64_t runMs; double az, el; };
  const std::vector<Move>& Moves() const { return moves_; }

 private:
  enum class Asked { Nothing, Position, Move };
  struct Ramp { bool on = false; int next = 0; int64_t atMs = 0; };
  bool OpenBeforeTheRun(std::string& error);
  void TakeReply();
  void Latch(int axis, uint8_t value);
  bool PositionMatches(int axis) const;
  void Fault(const std::string& kind, const std::string& detail);

  HamlibLink link_;
  std::function<int64_t()> runMs_;
  AxisCalibration calibration_;
  uint8_t data_ = 0, control_ = 0x0C;
  int latched_[2] = {0, 0};
  int64_t latchedAt_[2] = {0, 0};
  Ramp ramp_[2];
  int sent_[2] = {0, 0};  // the power-on latch is no command
  bool positionKnown_ = false;
  double positionDeg_[2] = {0, 0};
  bool errorReply_ = false;
  Asked asked_ = Asked::Nothing;
  int64_t lastPollRealMs_ = -1000000;
  std::string lastCommand_;
  std::vector<Move> moves_;
  int pendingCounts_[2] = {0, 0};
  bool opening_ = false;
  DaemonFaults faults_;
  std::function<void(const std::string&)> notice_;
  std::shared_ptr<DaemonLog> log_;
};

// A receiver behind the radio daemon, on the tuning lines of the printer
// port: every Down or Up pulse of valid length moves it by the station's
// tuning step, from the frequency read back while no pulse waits (so a pass
// starts where the radio stands, also after a turn of its dial). The
// programs also set its frequency and send it commands of their own.
class RigctldReceiver : public RigDaemon {
 public:
  static constexpr int kReadBackMs = 2000;  // of real time, while no pulse waits
  static constexpr int kRetryReadMs = 250;  // a read the pulses wait for, after an error reply

  RigctldReceiver(DaemonAddress address, std::function<int64_t()> runClockMs,
                  std::function<int64_t()> realClockMs = {});
  bool Open(std::string& error);
  void SetTuningStepMHz(double step) { stepHz_ = step * 1e6; }
  // A write of the printer port's control register (the tuning lines).
  void ControlWritten(uint8_t value);
  // Sends what waits (a frequency), reads the frequency back every
  // kReadBackMs, follows the connection.
  void Service();
  void SetFrequency(double hz) override;
  bool Command(const std::string& line) override;
  // The frequency to the tuning step's resolution: "rigctld localhost:4532
  // 436.7950 MHz  down 2 up 0  last F 436794500"; the compact form keeps the
  // count of faults: "rigctld localhost 436.7950 ↓2↑0 3 faults".
  std::string Status();
  std::string CompactStatus();
  HamlibLink& Link() { return link_; }
  void SetNotice(PortDevice::Notice notice) { notice_ = std::move(notice); }
  void SetLog(std::shared_ptr<DaemonLog> log);
  const std::shared_ptr<DaemonLog>& Log() const { return log_; }
  int Pulses(int direction) const { return direction < 0 ? pulses_.Downs() : pulses_.Ups(); }
  double ReadBackHz() const { return readHz_; }
  const std::string& LastCommand() const { return lastCommand_; }
  int Faults() const { return faults_.Count(); }

 private:
  enum class Asked { Nothing, Frequency, Set, Command };
  void TakeReply();
  void Fault(const std::string& kind, const std::string& detail);
  // Waits (at most the reply time and a little more) until nothing is under
  // way and the frequency set has been sent.
  void Settle();
  std::string FrequencyText() const;

  HamlibLink link_;
  std::function<int64_t()> runMs_;
  double stepHz_ = 0;
  TuningPulses pulses_;
  int pendingSteps_ = 0;  // pulses not yet sent to the radio
  bool targetKnown_ = false;
  double targetHz_ = 0, sentHz_ = -1, readHz_ = 0;
  bool readKnown_ = false;
  Asked asked_ = Asked::Nothing;
  int64_t lastReadRealMs_ = -1000000;
  bool errorReply_ = false;
  bool commandGood_ = false;
  std::string lastCommand_;
  std::string lastSet_;  // the last command other than the read-back, for the device line
  DaemonFaults faults_;
  std::function<void(const std::string&)> notice_;
  std::shared_ptr<DaemonLog> log_;
};

// What is on a printer port (the interface unit, a parallel port, the
// daemon's rotator, nothing) with the daemon's receiver listening to its
// control register; the device behind still sees every access.
class TuningTap : public PortDevice {
 public:
  // showReceiver: this port's status carries the receiver's (one port does).
  TuningTap(std::shared_ptr<PortDevice> inner, std::shared_ptr<RigctldReceiver> receiver, bool showReceiver)
      : inner_(std::move(inner)), receiver_(std::move(receiver)), showReceiver_(showReceiver) {}
  uint8_t In(int offset) override;
  void Out(int offset, uint8_t value) override;
  std::string Status() override;
  std::string CompactStatus() override;
  void SetAxisCalibration(const AxisCalibration& c) override {
    if (inner_) inner_->SetAxisCalibration(c);
  }
  void SetTuningStepMHz(double step) override;
  void SetNotice(Notice notice) override;
  void Service() override;
  void Close() override;
  bool OutputFailed() const override;
  PortDevice* Inner() const { return inner_.get(); }

 private:
  std::shared_ptr<PortDevice> inner_;
  std::shared_ptr<RigctldReceiver> receiver_;
  bool showReceiver_;
};

}  // namespace platform
