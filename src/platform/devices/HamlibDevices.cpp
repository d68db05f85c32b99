// The rotator and receiver of the station daemons behind the printer port.
#include "platform/devices/HamlibDevices.h"

#include <time.h>

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <vector>

namespace platform {

namespace {

bool ParseReal(const std::string& s, double& out) {
  char* end = nullptr;
  double v = std::strtod(s.c_str(), &end);
  if (end == s.c_str()) return false;
  while (*end == ' ' || *end == '\t') ++end;
  if (*end || !std::isfinite(v)) return false;
  out = v;
  return true;
}

std::string Fixed(double v, int decimals) {
  char b[48];
  std::snprintf(b, sizeof b, "%.*f", decimals, v);
  return b;
}

// A daemon's address for the compact device line: the port only when it is
// not the one the daemon listens on unless told otherwise.
std::string CompactAddress(const DaemonAddress& a, int usualPort) {
  return a.port == usualPort ? a.host : a.Text();
}

// Register offsets and bits of the printer port as the interface unit uses them.
constexpr int kData = 0, kStatus = 1, kControl = 2;
constexpr uint8_t kStrobe = 0x01, kSelectAzimuth = 0x08;
constexpr uint8_t kReached = 0x10, kConnected = 0x80;  // never the manual line: no hand control

// The first connection, waited for before the run starts; false with a line
// naming the daemon and the reason.
bool ConnectBeforeTheRun(HamlibLink& link, const char* what, std::string& error) {
  if (link.ConnectNow(HamlibLink::kConnectTimeoutMs)) return true;
  error = what + link.Address().Text() + ": " + link.LastError();
  return false;
}

}  // namespace

// --- Rotator ---

RotctldUnit::RotctldUnit(DaemonAddress address, std::function<int64_t()> runClockMs,
                         std::function<int64_t()> realClockMs)
    : link_(std::move(address), realClockMs), runMs_(std::move(runClockMs)) {}

bool RotctldUnit::Open(std::string& error) {
  if (!ConnectBeforeTheRun(link_, "rotator daemon ", error)) return false;
  // The position before the run: the start-up check compares against it.
  if (link_.Send("p", 2)) asked_ = Asked::Position;
  int64_t end = link_.Now() + HamlibLink::kReplyTimeoutMs;
  while (asked_ != Asked::Nothing && link_.Now() < end && link_.Connected()) {
    Service();
    if (asked_ != Asked::Nothing) {
      struct timespec ts{0, 5000000};
      nanosleep(&ts, nullptr);
    }
  }
  if (!positionKnown_) {
    error = "rotator daemon " + link_.Address().Text() + ": no position read (" +
            (link_.LastError().empty() ? std::string("error reply") : link_.LastError()) + ")";
    return false;
  }
  return true;
}

bool RotctldUnit::PositionMatches(int axis) const {
  if (!positionKnown_ || !calibration_.Converts()) return false;
  double count = axis == 0 ? calibration_.AzimuthCount(positionDeg_[0]) : calibration_.ElevationCount(positionDeg_[1]);
  return std::fabs(count - latched_[axis]) <= 1.0;
}

void RotctldUnit::Latch(int axis, uint8_t value) {
  // The start-up and manual-position ramps step the latch 0, 1, 2, ... : the
  // value a ramp leaves behind is not a position to go to.
  // A ramp steps at once or a millisecond apart; a later count one above the
  // last is a position to go to.
  Ramp& r = ramp_[axis];
  const int64_t now = runMs_();
  if (value == 0) {
    r.on = true;
    r.next = 1;
  } else if (r.on && value == r.next && now - r.atMs <= kRampStepMs) {
    ++r.next;
  } else {
    r.on = false;
  }
  r.atMs = now;
  if (latched_[axis] != value) latchedAt_[axis] = now;
  latched_[axis] = value;
}

void RotctldUnit::Service() {
  link_.Poll();
  std::vector<std::string> lines;
  if (link_.TakeReply(lines)) {
    bool good = !lines.empty() && lines[0].rfind("RPRT", 0) != 0;
    if (asked_ == Asked::Position) {
      double az = 0, el = 0;
      good = good && lines.size() >= 2 && ParseReal(lines[0], az) && ParseReal(lines[1], el);
      if (good) {
        positionDeg_[0] = az;
        positionDeg_[1] = el;
        positionKnown_ = true;
      }
    } else if (asked_ == Asked::Move) {
      good = !lines.empty() && lines[0] == "RPRT 0";
      if (good) {
        sent_[0] = pendingCounts_[0];
        sent_[1] = pendingCounts_[1];
      }
    }
    errorReply_ = !good;
    asked_ = Asked::Nothing;
  }
  if (!link_.Connected()) {
    if (wasConnected_ && notice_) notice_("rotator daemon " + link_.Address().Text() + ": " + link_.LastError() +
                                        "; no control until it is back (tried again)");
    wasConnected_ = false;
    asked_ = Asked::Nothing;
    positionKnown_ = false;
    return;
  }
  wasConnected_ = true;
  if (link_.GetState() != HamlibLink::State::Ready) return;

  // A settled latch that is a position to go to, not yet sent, and not where
  // the rotator already stands.
  int64_t now = runMs_();
  bool settled = now - latchedAt_[0] >= kSettleMs && now - latchedAt_[1] >= kSettleMs;
  bool isTarget = (!ramp_[0].on || ramp_[0].next <= 1) && (!ramp_[1].on || ramp_[1].next <= 1);
  bool changed = latched_[0] != sent_[0] || latched_[1] != sent_[1];
  bool away = !(PositionMatches(0) && PositionMatches(1));
  if (settled && isTarget && changed && away && calibration_.Converts()) {
    double az = calibration_.AzimuthDegrees(latched_[0]);
    double el = calibration_.ElevationDegrees(latched_[1]);
    std::string cmd = "P " + Fixed(az, 1) + " " + Fixed(el, 1);
    if (link_.Send(cmd, 1)) {
      asked_ = Asked::Move;
      pendingCounts_[0] = latched_[0];
      pendingCounts_[1] = latched_[1];
      lastCommand_ = cmd;
      moves_.push_back({now, az, el});
    }
    return;
  }
  if (settled && changed && !away) {  // already there: nothing to send
    sent_[0] = latched_[0];
    sent_[1] = latched_[1];
  }
  if (link_.Now() - lastPollRealMs_ >= kPollMs && link_.Send("p", 2)) {
    asked_ = Asked::Position;
    lastPollRealMs_ = link_.Now();
  }
}

uint8_t RotctldUnit::In(int offset) {
  Service();
  if (offset == kData) return data_;
  if (offset == kControl) return control_;
  if (offset != kStatus) return 0xFF;
  int axis = (control_ & kSelectAzimuth) ? 0 : 1;
  uint8_t status = 0;
  if (link_.Connected() && !errorReply_) {
    status |= kConnected;
    if (PositionMatches(axis)) status |= kReached;
  }
  return status;
}

void RotctldUnit::Out(int offset, uint8_t value) {
  if (offset == kData) {
    data_ = value;
  } else if (offset == kControl) {
    bool strobe = (value & kStrobe) && !(control_ & kStrobe);
    control_ = value;
    if (strobe) Latch((control_ & kSelectAzimuth) ? 0 : 1, data_);
  }
  Service();
}

std::string RotctldUnit::Status() {
  std::string s = "rotctld " + link_.Address().Text();
  if (!link_.Connected() || errorReply_) {
    std::string why = errorReply_ && link_.Connected() ? std::string("error reply") : link_.LastError();
    return s + " not connected" + (why.empty() ? "" : " (" + why + ")");
  }
  if (positionKnown_) s += " az " + Fixed(positionDeg_[0], 1) + " el " + Fixed(positionDeg_[1], 1);
  if (!lastCommand_.empty()) s += "  last " + lastCommand_;
  if (!calibration_.Converts()) s += "  (no calibration)";
  return s;
}

std::string RotctldUnit::CompactStatus() {
  std::string s = "rotctld " + CompactAddress(link_.Address(), kRotctldPort);
  if (!link_.Connected() || errorReply_) return s + " not connected";
  if (positionKnown_) s += " " + Fixed(positionDeg_[0], 0) + "/" + Fixed(positionDeg_[1], 0);
  if (!calibration_.Converts()) s += " no calibration";
  return s;
}

// --- Receiver ---

RigctldReceiver::RigctldReceiver(DaemonAddress address, std::function<int64_t()> runClockMs,
                                 std::function<int64_t()> realClockMs)
    : link_(std::move(address), realClockMs), runMs_(std::move(runClockMs)) {}

bool RigctldReceiver::Open(std::string& error) { return ConnectBeforeTheRun(link_, "radio daemon ", error); }

void RigctldReceiver::ControlWritten(uint8_t value) {
  pendingSteps_ += pulses_.ControlWritten(value, runMs_());
  Service();
}

void RigctldReceiver::Service() {
  link_.Poll();
  std::vector<std::string> lines;
  if (link_.TakeReply(lines)) {
    double hz = 0;
    if (asked_ == Asked::Frequency && !lines.empty() && ParseReal(lines[0], hz)) {
      readHz_ = hz;
      readKnown_ = true;
      if (!targetKnown_ || pendingSteps_ == 0) {
        targetHz_ = hz;  // the radio's own frequency (also after a turn of its dial)
        sentHz_ = hz;
        targetKnown_ = true;
      }
    } else if (asked_ == Asked::Set) {
      lastReadRealMs_ = -1000000;  // the read-back that follows confirms it
    }
    asked_ = Asked::Nothing;
  }
  if (!link_.Connected()) {
    // Pulses while the daemon is away are lost, not queued; the frequency is
    // read afresh when it is back.
    if (wasConnected_ && notice_) notice_("radio daemon " + link_.Address().Text() + ": " + link_.LastError() +
                                        "; no tuning until it is back (tried again)");
    wasConnected_ = false;
    asked_ = Asked::Nothing;
    pendingSteps_ = 0;
    targetKnown_ = false;
    readKnown_ = false;
    return;
  }
  wasConnected_ = true;
  if (link_.GetState() != HamlibLink::State::Ready) return;
  if (pendingSteps_ != 0 && stepHz_ > 0) {
    if (!targetKnown_) {
      if (link_.Send("f", 1)) asked_ = Asked::Frequency;
      return;
    }
    targetHz_ += pendingSteps_ * stepHz_;
    pendingSteps_ = 0;
  }
  if (targetKnown_ && targetHz_ != sentHz_) {
    char cmd[48];
    std::snprintf(cmd, sizeof cmd, "F %.0f", targetHz_);
    if (link_.Send(cmd, 1)) {
      asked_ = Asked::Set;
      sentHz_ = targetHz_;
    }
    return;
  }
  if (link_.Now() - lastReadRealMs_ >= kReadBackMs && link_.Send("f", 1)) {
    asked_ = Asked::Frequency;
    lastReadRealMs_ = link_.Now();
  }
}

std::string RigctldReceiver::Status() {
  std::string s = "rigctld " + link_.Address().Text();
  if (!link_.Connected()) {
    const std::string& why = link_.LastError();
    return s + " not connected" + (why.empty() ? "" : " (" + why + ")");
  }
  if (readKnown_) s += " " + Fixed(readHz_ / 1e6, 6) + " MHz";
  s += "  down " + std::to_string(pulses_.Downs()) + " up " + std::to_string(pulses_.Ups());
  if (stepHz_ <= 0) s += "  (no tuning step)";
  return s;
}

std::string RigctldReceiver::CompactStatus() {
  std::string s = "rigctld " + CompactAddress(link_.Address(), kRigctldPort);
  if (!link_.Connected()) return s + " not connected";
  if (readKnown_) s += " " + Fixed(readHz_ / 1e6, 3);
  s += " \u2193" + std::to_string(pulses_.Downs()) + "\u2191" + std::to_string(pulses_.Ups());
  if (stepHz_ <= 0) s += " no step";
  return s;
}

uint8_t TuningTap::In(int offset) {
  receiver_->Service();
  return inner_ ? inner_->In(offset) : 0xFF;
}

void TuningTap::Out(int offset, uint8_t value) {
  if (inner_) inner_->Out(offset, value);
  if (offset == kControl) receiver_->ControlWritten(value);
}

std::string TuningTap::Status() {
  std::string s = inner_ ? inner_->Status() : std::string();
  if (!showReceiver_) return s;
  std::string r = receiver_->Status();
  return s.empty() ? r : s + "  |  " + r;
}

std::string TuningTap::CompactStatus() {
  std::string s = inner_ ? inner_->CompactStatus() : std::string();
  if (!showReceiver_) return s;
  std::string r = receiver_->CompactStatus();
  return s.empty() ? r : s + " | " + r;
}

void TuningTap::SetNotice(Notice notice) {
  if (showReceiver_) receiver_->SetNotice(notice);
  if (inner_) inner_->SetNotice(std::move(notice));
}

void TuningTap::SetTuningStepMHz(double step) {
  receiver_->SetTuningStepMHz(step);
  if (inner_) inner_->SetTuningStepMHz(step);
}

}  // namespace platform
