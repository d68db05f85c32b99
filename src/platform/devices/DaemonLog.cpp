// The daemon traffic log: a line-buffered text file.
#include "platform/devices/DaemonLog.h"

#include <cerrno>
#include <cstring>

#include "platform/pc/Files.h"

namespace platform {

std::shared_ptr<DaemonLog> DaemonLog::Open(const std::string& path, std::function<int64_t()> runClockMs,
                                           std::string& error) {
  std::FILE* f = std::fopen(path.c_str(), "w");
  if (!f) {
    error = "the daemon log " + path + " cannot be written: " + std::strerror(errno);
    return nullptr;
  }
  // A line at a time, so that the log can be followed while the run lasts.
  std::setvbuf(f, nullptr, _IOLBF, 0);
  return std::shared_ptr<DaemonLog>(new DaemonLog(f, path, std::move(runClockMs)));
}

DaemonLog::DaemonLog(std::FILE* file, std::string path, std::function<int64_t()> runClockMs)
    : file_(file), path_(std::move(path)), runMs_(std::move(runClockMs)), startMs_(runMs_()) {}

void DaemonLog::Line(const char* who, char mark, const std::string& text) {
  if (!file_) return;
  // What a daemon sends may hold anything: the log keeps one line per line.
  std::string shown = text;
  for (char& c : shown)
    if (static_cast<unsigned char>(c) < ' ' || c == 0x7F) c = '?';
  if (std::fprintf(file_, "%lld %s %c %s\n", static_cast<long long>(runMs_() - startMs_), who, mark, shown.c_str()) <
      0)
    Fail(errno);
}

void DaemonLog::Fail(int error) {
  if (file_) std::fclose(file_);
  file_ = nullptr;
  failed_ = true;
  if (notice_) notice_("the daemon log " + path_ + " cannot be written (" + std::strerror(error) + "); it ends here");
}

void DaemonLog::Close() {
  if (!file_) return;
  const int error = CloseOutput(file_);
  file_ = nullptr;
  if (error) Fail(error);
}

}  // namespace platform
