// The log of the station daemons' traffic, for the operator who wants to see
// what they received: every command sent to either daemon and every reply
// line, one line each with the milliseconds of the run's clock since the log
// was opened ("1520 rig > F 436800000", "1523 rig < RPRT 0"), and each
// connection made or lost ("1500 rot ! connected to localhost:4533").
#pragma once
#include <cstdint>
#include <functional>
#include <memory>
#include <string>

#include "platform/pc/OutputLog.h"

namespace platform {

class DaemonLog {
 public:
  // Null with the reason in error when the file cannot be written.
  static std::shared_ptr<DaemonLog> Open(const std::string& path, std::function<int64_t()> runClockMs,
                                         std::string& error);
  // who: "rig" or "rot"; mark: '>' sent, '<' received, '!' the connection.
  void Line(const char* who, char mark, const std::string& text);
  // A write that fails is told once (the notice) and ends the log.
  void SetNotice(std::function<void(const std::string&)> notice) { log_->SetNotice(std::move(notice)); }
  bool Failed() const { return log_->Failed(); }
  void Close() { log_->Close(); }

 private:
  explicit DaemonLog(std::unique_ptr<OutputLog> log) : log_(std::move(log)) {}
  std::unique_ptr<OutputLog> log_;
};

}  // namespace platform
