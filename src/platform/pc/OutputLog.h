// A text log the operator asked for (the port log, the daemon log, a serial
// log): one line at a time, each opened by the milliseconds of a clock since
// the log was opened. A write that fails is told once (the notice) and ends
// the log; the run then counts it as a failed output.
#pragma once
#include <cstdarg>
#include <cstdint>
#include <cstdio>
#include <functional>
#include <memory>
#include <string>

namespace platform {

class OutputLog {
 public:
  // what: how the log is named in its lines ("the port log"); clockMs: the
  // clock of Line (none for a log whose lines all name their time, LineAt);
  // lineBuffered: each line written at once, for a log that is followed while
  // the run lasts. Null with the reason in error when the file cannot be written.
  static std::unique_ptr<OutputLog> Open(const std::string& what, const std::string& path,
                                         std::function<int64_t()> clockMs, bool lineBuffered, std::string& error);
  ~OutputLog() { Close(); }
  OutputLog(const OutputLog&) = delete;
  OutputLog& operator=(const OutputLog&) = delete;
  // "ms " and the formatted text as one line.
  void Line(const char* format, ...) __attribute__((format(printf, 2, 3)));
  // The same opened by `ms`, a time the writer keeps itself.
  void LineAt(int64_t ms, const char* format, ...) __attribute__((format(printf, 3, 4)));
  void SetNotice(std::function<void(const std::string&)> notice) { notice_ = std::move(notice); }
  bool Failed() const { return failed_; }
  // What is still buffered is written and the file closed; a failure shows here.
  void Close();

 private:
  OutputLog(std::FILE* file, std::string what, std::string path, std::function<int64_t()> clockMs);
  void Write(int64_t ms, const char* format, va_list args);
  void Fail(int error);
  std::FILE* file_;
  std::string what_, path_;
  std::function<int64_t()> clockMs_;
  int64_t startMs_;
  bool failed_ = false;
  std::function<void(const std::string&)> notice_;
};

}  // namespace platform
