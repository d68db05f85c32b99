// The logs of a run: plain text files written a line at a time.
#include "platform/pc/OutputLog.h"

#include <cerrno>
#include <cstdarg>
#include <cstring>

#include "platform/pc/Files.h"

namespace platform {

std::unique_ptr<OutputLog> OutputLog::Open(const std::string& what, const std::string& path,
                                           std::function<int64_t()> clockMs, bool lineBuffered, std::string& error) {
  std::FILE* f = std::fopen(path.c_str(), "w");
  if (!f) {
    error = what + " " + path + " cannot be written: " + std::strerror(errno);
    return nullptr;
  }
  if (lineBuffered) std::setvbuf(f, nullptr, _IOLBF, 0);
  return std::unique_ptr<OutputLog>(new OutputLog(f, what, path, std::move(clockMs)));
}

OutputLog::OutputLog(std::FILE* file, std::string what, std::string path, std::function<int64_t()> clockMs)
    : file_(file), what_(std::move(what)), path_(std::move(path)), clockMs_(std::move(clockMs)),
      startMs_(clockMs_()) {}

void OutputLog::Line(const char* format, ...) {
  if (!file_) return;
  va_list args;
  va_start(args, format);
  const bool written = std::fprintf(file_, "%lld ", static_cast<long long>(clockMs_() - startMs_)) >= 0 &&
                       std::vfprintf(file_, format, args) >= 0 && std::fputc('\n', file_) != EOF;
  va_end(args);
  if (!written) Fail(errno);
}

void OutputLog::Fail(int error) {
  if (file_) std::fclose(file_);
  file_ = nullptr;
  failed_ = true;
  if (notice_) notice_(what_ + " " + path_ + " cannot be written (" + std::strerror(error) + "); it ends here");
}

void OutputLog::Close() {
  if (!file_) return;
  const int error = CloseOutput(file_);
  file_ = nullptr;
  if (error) Fail(error);
}

}  // namespace platform
