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

// A number as the device line can hold it: fixed decimals while it is of a
// sensible size, four significant digits with an exponent beyond.
std::string Number(double v, int decimals) {
  char b[48];
  if (std::fabs(v) < 1e7) std::snprintf(b, sizeof b, "%.*f", decimals, v);
  else std::snprintf(b, sizeof b, "%.3e", v);
  return b;
}

// The decimals of a frequency in MHz that show one tuning step (436.7950 for
// steps of 0.5 kHz): at least kHz, at most Hz, and Hz without a step.
int StepDecimals(double stepHz) {
  if (!(stepHz > 0)) return 6;
  for (int decimals = 3; decimals < 6; ++decimals) {
    const double units = stepHz / std::pow(10.0, 6 - decimals);
    if (std::fabs(units - std::round(units)) < 1e-6) return decimals;
  }
  return 6;
}

// A frequency in whole hertz for the set command, however large.
std::string WholeHz(double hz) {
  std::vector<char> b(static_cast<size_t>(std::snprintf(nullptr, 0, "%.0f", hz)) + 1);
  std::snprintf(b.data(), b.size(), "%.0f", hz);
  return b.data();
}

// A daemon's reply as a notice may show it: printable characters only, cut short.
std::string Shown(const std::vector<std::string>& lines) {
  std::string s;
  for (const std::string& line : lines) {
    if (!s.empty()) s += " / ";
    s += line;
  }
  if (s.empty()) s = "(empty)";
  for (char& c : s)
    if (c < ' ' || c > '~') c = '?';
  return s.size() > 40 ? s.substr(0, 40) + "..." : s;
}

// A daemon's address for the compact device line: the port only when it is
// not the one the daemon listens on unless told otherwise.
std::string CompactAddress(const DaemonAddress& a, int usualPort) {
  if (a.port != usualPort) return a.Text();
  return a.host.find(':') != std::string::npos ? "[" + a.host + "]" : a.host;
}

// Register offsets and bits of the printer port as the interface unit uses them.
constexpr int kData = 0, kStatus = 1, kControl = 2;
constexpr uint8_t kStrobe = 0x01, kSelectAzimuth = 0x08;
constexpr uint8_t kReached = 0x10, kConnected = 0x80;  // never the manual line: no hand control

// The first connection, waited for before the run starts; false with a line
// naming the daemon and the reason.
bool ConnectBeforeTheRun(HamlibLink& link, const char* what, std::string& error) {
  if (link.ConnectNow(HamlibLink::kConnectTimeoutMs)) return true;
  const bool lookingUp = link.GetState() == HamlibLink::State::Resolving;
  const std::string why = link.GetState() == HamlibLink::State::Waiting ? link.LastError()
                          : lookingUp ? "the host name is still being looked up"
                                      : "no answer within 1.5 s";
  error = what + link.Address().Text() + ": " + why;
  return false;
}

}  // namespace

bool PlausiblePosition(double az, double el) {
  return az >= kLowestAzimuth && az <= kHighestAzimuth && el >= kLowestElevation && el <= kHighestElevation;
}

bool PlausibleFrequency(double hz) { return std::isfinite(hz) && hz > 0; }

void DaemonFaults::Add(const std::string& kind, const std::string& line, const PortDevice::Notice& notice) {
  ++count_;
  if (line.empty() || !told_.insert(kind).second) return;
  if (notice) notice(line);
}

std::string DaemonFaults::CountText() const { return count_ > 1 ? std::to_string(count_) + " faults" : ""; }

// --- Rotator ---

RotctldUnit::RotctldUnit(DaemonAddress address, std::function<int64_t()> runClockMs,
                         std::function<int64_t()> realClockMs)
    : link_(std::move(address), realClockMs), runMs_(std::move(runClockMs)) {}

void RotctldUnit::SetLog(std::shared_ptr<DaemonLog> log) {
  log_ = log;
  link_.SetLog(std::move(log), "rot");
}

void RotctldUnit::Close() {
  if (log_) log_->Close();
}

bool RotctldUnit::Open(std::string& error) {
  // What fails now is told in the line of the start; the faults are counted.
  opening_ = true;
  const bool opened = OpenBeforeTheRun(error);
  opening_ = false;
  return opened;
}

bool RotctldUnit::OpenBeforeTheRun(std::string& error) {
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

void RotctldUnit::Fault(const std::string& kind, const std::string& detail) {
  const bool tell = !detail.empty() && !opening_;
  faults_.Add(kind, tell ? "rotator daemon " + link_.Address().Text() + ": " + detail : "", notice_);
}

void RotctldUnit::TakeReply() {
  std::vector<std::string> lines;
  if (!link_.TakeReply(lines)) return;
  bool good = !lines.empty() && lines[0].rfind("RPRT", 0) != 0;
  if (asked_ == Asked::Position) {
    // A position no rotator can stand at is no position either.
    double az = 0, el = 0;
    good = good && lines.size() >= 2 && ParseReal(lines[0], az) && ParseReal(lines[1], el) &&
           PlausiblePosition(az, el);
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
  if (good) link_.ReplyWasGood();
  else Fault("error reply", "error reply to '" + std::string(asked_ == Asked::Move ? lastCommand_ : "p") + "': " +
                                Shown(lines) + "; no controller until a good reply");
  asked_ = Asked::Nothing;
}

void RotctldUnit::Service() {
  link_.Poll();
  TakeReply();
  faults_.TakeLinkFailures(link_, "; no control until it is back (tried again)",
                           [this](const std::string& kind, const std::string& detail) { Fault(kind, detail); });
  if (!link_.Connected()) {
    asked_ = Asked::Nothing;
    positionKnown_ = false;
    return;
  }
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
    if (!PlausiblePosition(az, el)) {
      // A damaged calibration: degrees no rotator can go to are not sent.
      Fault("position out of range", "the calibration turns counts " + std::to_string(latched_[0]) + " and " +
                                         std::to_string(latched_[1]) + " into az " + Number(az, 1) + " el " +
                                         Number(el, 1) + ", outside what a rotator can go to: not sent");
      sent_[0] = latched_[0];
      sent_[1] = latched_[1];
      return;
    }
    std::string cmd = "P " + Number(az, 1) + " " + Number(el, 1);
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
  const std::string faults = faults_.CountText();
  if (!link_.Connected() || errorReply_) {
    std::string why = errorReply_ && link_.Connected() ? std::string("error reply") : link_.LastError();
    if (!faults.empty()) why += (why.empty() ? "" : "; ") + faults;
    return s + " not connected" + (why.empty() ? "" : " (" + why + ")");
  }
  if (positionKnown_) s += " az " + Number(positionDeg_[0], 1) + " el " + Number(positionDeg_[1], 1);
  if (!lastCommand_.empty()) s += "  last " + lastCommand_;
  if (!calibration_.Converts()) s += "  (no calibration)";
  if (!faults.empty()) s += "  (" + faults + ")";
  return s;
}

std::string RotctldUnit::CompactStatus() {
  std::string s = "rotctld " + CompactAddress(link_.Address(), kRotctldPort);
  if (!link_.Connected() || errorReply_) {
    s += " not connected";
  } else {
    if (positionKnown_) s += " " + Number(positionDeg_[0], 0) + "/" + Number(positionDeg_[1], 0);
    if (!calibration_.Converts()) s += " no calibration";
  }
  const std::string faults = faults_.CountText();
  return faults.empty() ? s : s + " " + faults;
}

// --- Receiver ---

RigctldReceiver::RigctldReceiver(DaemonAddress address, std::function<int64_t()> runClockMs,
                                 std::function<int64_t()> realClockMs)
    : link_(std::move(address), realClockMs), runMs_(std::move(runClockMs)) {}

bool RigctldReceiver::Open(std::string& error) { return ConnectBeforeTheRun(link_, "radio daemon ", error); }

void RigctldReceiver::SetLog(std::shared_ptr<DaemonLog> log) {
  log_ = log;
  link_.SetLog(std::move(log), "rig");
}

void RigctldReceiver::ControlWritten(uint8_t value) {
  pendingSteps_ += pulses_.ControlWritten(value, runMs_());
  Service();
}

void RigctldReceiver::Fault(const std::string& kind, const std::string& detail) {
  faults_.Add(kind, detail.empty() ? "" : "radio daemon " + link_.Address().Text() + ": " + detail, notice_);
}

void RigctldReceiver::TakeReply() {
  std::vector<std::string> lines;
  if (!link_.TakeReply(lines)) return;
  bool good = false;
  if (asked_ == Asked::Frequency) {
    // A frequency that is not above 0 Hz is no frequency a radio stands on.
    double hz = 0;
    good = !lines.empty() && ParseReal(lines[0], hz) && PlausibleFrequency(hz);
    if (good) {
      readHz_ = hz;
      readKnown_ = true;
      // The radio's own frequency (also after a turn of its dial), unless
      // pulses or a frequency set since wait to be sent.
      if (!targetKnown_ || (pendingSteps_ == 0 && targetHz_ == sentHz_)) {
        targetHz_ = hz;
        sentHz_ = hz;
        targetKnown_ = true;
      }
    }
  } else if (asked_ == Asked::Set) {
    good = !lines.empty() && lines[0] == "RPRT 0";
    lastReadRealMs_ = -1000000;  // the read-back that follows confirms it
  } else if (asked_ == Asked::Command) {
    // A command of the programs: refused or not, a reply of the daemon's
    // protocol says that the daemon works.
    commandGood_ = !lines.empty() && lines[0] == "RPRT 0";
    const bool report = !lines.empty() && lines[0].rfind("RPRT ", 0) == 0;
    if (commandGood_ || report) {
      errorReply_ = errorReply_ && !commandGood_;
      link_.ReplyWasGood();
    }
    if (!commandGood_)
      Fault(report ? "command refused" : "command answered",
            "'" + lastCommand_ + "' " + (report ? "refused: " : "answered: ") + Shown(lines) +
                (report ? "" : " (not a set command's RPRT)"));
    lastReadRealMs_ = -1000000;  // the command may have moved the radio: read it again
    asked_ = Asked::Nothing;
    return;
  } else {
    return;
  }
  errorReply_ = !good;
  if (good) link_.ReplyWasGood();
  else Fault("error reply", "error reply to '" + lastCommand_ + "': " + Shown(lines));
  asked_ = Asked::Nothing;
}

void RigctldReceiver::Service() {
  link_.Poll();
  TakeReply();
  faults_.TakeLinkFailures(link_, "; no tuning until it is back (tried again)",
                           [this](const std::string& kind, const std::string& detail) { Fault(kind, detail); });
  if (!link_.Connected()) {
    // Pulses while the daemon is away are lost, not queued; the frequency is
    // read afresh when it is back.
    asked_ = Asked::Nothing;
    pendingSteps_ = 0;
    targetKnown_ = false;
    readKnown_ = false;
    return;
  }
  if (link_.GetState() != HamlibLink::State::Ready) return;
  auto send = [this](const std::string& command, Asked asked) {
    if (!link_.Send(command, 1)) return false;
    asked_ = asked;
    lastCommand_ = command;
    if (asked == Asked::Set) lastSet_ = command;
    return true;
  };
  if (pendingSteps_ != 0 && stepHz_ > 0) {
    if (!targetKnown_) {
      // After an error reply, the next read waits a little.
      if (link_.Now() - lastReadRealMs_ >= kRetryReadMs && send("f", Asked::Frequency)) lastReadRealMs_ = link_.Now();
      return;
    }
    targetHz_ += pendingSteps_ * stepHz_;
    pendingSteps_ = 0;
  }
  if (targetKnown_ && targetHz_ != sentHz_) {
    if (!PlausibleFrequency(targetHz_)) {
      Fault("frequency out of range",
            "tuning to " + Number(targetHz_ / 1e6, 6) + " MHz, not a frequency above 0: not sent");
      targetHz_ = sentHz_;
      return;
    }
    if (send("F " + WholeHz(targetHz_), Asked::Set)) sentHz_ = targetHz_;
    return;
  }
  if (link_.Now() - lastReadRealMs_ >= kReadBackMs && send("f", Asked::Frequency)) lastReadRealMs_ = link_.Now();
}

void RigctldReceiver::SetFrequency(double hz) {
  hz = std::round(hz);
  if (!PlausibleFrequency(hz)) {
    Fault("frequency out of range", "the frequency " + Number(hz / 1e6, 6) + " MHz is not above 0: not sent");
    return;
  }
  // Pulses not yet sent were counted from where the radio stood: the new
  // frequency replaces them.
  Service();
  if (!link_.Connected()) return;  // nothing queues up while the daemon is away
  pendingSteps_ = 0;
  targetHz_ = hz;
  targetKnown_ = true;
  if (sentHz_ == hz) sentHz_ = -1;  // sent again: the dial may have been turned since
  Service();
}

void RigctldReceiver::Settle() {
  const int64_t end = link_.Now() + HamlibLink::kReplyTimeoutMs + 500;
  for (;;) {
    Service();
    const bool waiting = asked_ != Asked::Nothing || (targetKnown_ && targetHz_ != sentHz_);
    if (!waiting || !link_.Connected() || link_.Now() >= end) return;
    struct timespec ts{0, 2000000};
    nanosleep(&ts, nullptr);
  }
}

bool RigctldReceiver::Command(const std::string& line) {
  // A command is one line of printable characters: anything else would be
  // taken by the daemon as something other than what the file says.
  for (char c : line)
    if ((static_cast<unsigned char>(c) < ' ' && c != '\t') || static_cast<unsigned char>(c) > '~') {
      Fault("command not sent", "'" + Shown({line}) + "' holds a character that is not printable: not sent");
      return false;
    }
  Settle();
  if (link_.GetState() != HamlibLink::State::Ready || !link_.Send(line, 1)) {
    Fault("command not sent", "'" + line + "' not sent: " +
                                  (link_.Connected() ? std::string("the daemon is busy") : "the daemon is away"));
    return false;
  }
  asked_ = Asked::Command;
  lastCommand_ = lastSet_ = line;
  commandGood_ = false;
  // The reply, or the link's own bound on it (which drops the connection).
  while (asked_ == Asked::Command && link_.Connected()) {
    link_.Poll();
    TakeReply();
    if (asked_ != Asked::Command) break;
    struct timespec ts{0, 2000000};
    nanosleep(&ts, nullptr);
  }
  Service();  // a connection lost meanwhile is told now
  return commandGood_;
}

std::string RigctldReceiver::FrequencyText() const { return Number(readHz_ / 1e6, StepDecimals(stepHz_)); }

std::string RigctldReceiver::Status() {
  std::string s = "rigctld " + link_.Address().Text();
  const std::string faults = faults_.CountText();
  if (!link_.Connected() || errorReply_) {
    std::string why = errorReply_ && link_.Connected() ? std::string("error reply") : link_.LastError();
    if (!faults.empty()) why += (why.empty() ? "" : "; ") + faults;
    return s + " not connected" + (why.empty() ? "" : " (" + why + ")");
  }
  if (readKnown_) s += " " + FrequencyText() + " MHz";
  s += "  down " + std::to_string(pulses_.Downs()) + " up " + std::to_string(pulses_.Ups());
  if (!lastSet_.empty()) s += "  last " + lastSet_;
  if (stepHz_ <= 0) s += "  (no tuning step)";
  if (!faults.empty()) s += "  (" + faults + ")";
  return s;
}

std::string RigctldReceiver::CompactStatus() {
  std::string s = "rigctld " + CompactAddress(link_.Address(), kRigctldPort);
  if (!link_.Connected() || errorReply_) {
    s += " not connected";
  } else {
    if (readKnown_) s += " " + FrequencyText();
    s += " \u2193" + std::to_string(pulses_.Downs()) + "\u2191" + std::to_string(pulses_.Ups());
    if (stepHz_ <= 0) s += " no step";
  }
  const std::string faults = faults_.CountText();
  return faults.empty() ? s : s + " " + faults;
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

void TuningTap::Service() {
  receiver_->Service();
  if (inner_) inner_->Service();
}

void TuningTap::Close() {
  if (inner_) inner_->Close();
  if (receiver_->Log()) receiver_->Log()->Close();
}

bool TuningTap::OutputFailed() const {
  return (inner_ && inner_->OutputFailed()) || (receiver_->Log() && receiver_->Log()->Failed());
}

void TuningTap::SetTuningStepMHz(double step) {
  receiver_->SetTuningStepMHz(step);
  if (inner_) inner_->SetTuningStepMHz(step);
}

}  // namespace platform
