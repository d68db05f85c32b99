// The daemon traffic log: a line-buffered log, so that it can be followed
// while the run lasts.
#include "platform/devices/DaemonLog.h"

namespace platform {

std::shared_ptr<DaemonLog> DaemonLog::Open(const std::string& path, std::function<int64_t()> runClockMs,
                                           std::string& error) {
  std::unique_ptr<OutputLog> log = OutputLog::Open("the daemon log", path, std::move(runClockMs), true, error);
  return log ? std::shared_ptr<DaemonLog>(new DaemonLog(std::move(log))) : nullptr;
}

void DaemonLog::Line(const char* who, char mark, const std::string& text) {
  // What a daemon sends may hold anything: the log keeps one line per line.
  std::string shown = text;
  for (char& c : shown)
    if (static_cast<unsigned char>(c) < ' ' || c == 0x7F) c = '?';
  log_->Line("%s %c %s", who, mark, shown.c_str());
}

}  // namespace platform
