// The log of the station daemons' traffic, for the operator who wants to see
// what they received: every command sent to either daemon and every reply
// line, one line each with the milliseconds of the run's clock since the log
// was opened ("1520 rig > F 436800000", "1523 rig < RPRT 0"), and each
// connection made or lost ("1500 rot ! connected").
#pragma once
#include <cstdint>
#include <cstdio>
#include <functional>
#include <memory>
#include <string>

namespace platform {

class DaemonLog {
 public:
  // Null with the reason in error when the file cannot be written.
  static std::shared_ptr<DaemonLog> Open(const std::string& path, std::function<int64_t()> runClockMs,
                                         std::string& error);
  ~DaemonLog() { Close(); }
  DaemonLog(const DaemonLog&) = delete;
  DaemonLog& operator=(const DaemonLog&) = delete;
  // who: "rig" or "rot"; mark: '>' sent, '<' received, '!' the connection.
  void Line(const char* who, char mark, const std::string& text);
  // A write that fails is told once (the notice) and ends the log.
  void SetNotice(std::function<void(const std::string&)> notice) { notice_ = std::move(notice); }
  bool Failed() const { return failed_; }
  // What is still buffered is written; a failure shows here.
  void Close();

 private:
  DaemonLog(std::FILE* file, std::string path, std::function<int64_t()> runClockMs);
  void Fail(int error);
  std::FILE* file_;
  std::string path_;
  std::function<int64_t()> runMs_;
  int64_t startMs_;
  bool failed_ = false;
  std::function<void(const std::string&)> notice_;
};

}  // namespace platform
