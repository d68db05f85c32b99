// The logs of a run: plain text files written a line at a time.
#include "platform/pc/OutputLog.h"

#include <cerrno>
#include <cstdarg>
#include <cstring>

#include "platform/pc/Files.h"

namespace platform {

namespace {

// What is still buffered is written and the file closed: 0, or the error
// number of the write or close that failed (the file is closed either way).
int CloseOutput(std::FILE* file) {
  const bool written = std::fflush(file) == 0 && !std::ferror(file);
  const int writeError = errno;
  const bool closed = std::fclose(file) == 0;
  if (!written) return writeError ? writeError : EIO;
  return closed ? 0 : errno;
}

}  // namespace

std::unique_ptr<OutputLog> OutputLog::Open(const std::string& what, const std::string& path,
                                           std::function<int64_t()> clockMs, bool lineBuffered, std::string& error) {
  std::string why;
  std::FILE* f = OpenOutput(path, why);
  if (!f) {
    error = what + " " + path + " " + why;
    return nullptr;
  }
  if (lineBuffered) std::setvbuf(f, nullptr, _IOLBF, 0);
  return std::unique_ptr<OutputLog>(new OutputLog(f, what, path, std::move(clockMs)));
}

OutputLog::OutputLog(std::FILE* file, std::string what, std::string path, std::function<int64_t()> clockMs)
    : file_(file), what_(std::move(what)), path_(std::move(path)), clockMs_(std::move(clockMs)),
      startMs_(clockMs_ ? clockMs_() : 0) {}

void OutputLog::Line(const char* format, ...) {
  if (!file_) return;
  va_list args;
  va_start(args, format);
  Write(clockMs_() - startMs_, format, args);
  va_end(args);
}

void OutputLog::LineAt(int64_t ms, const char* format, ...) {
  if (!file_) return;
  va_list args;
  va_start(args, format);
  Write(ms, format, args);
  va_end(args);
}

void OutputLog::Write(int64_t ms, const char* format, va_list args) {
  const bool written = std::fprintf(file_, "%lld ", static_cast<long long>(ms)) >= 0 &&
                       std::vfprintf(file_, format, args) >= 0 && std::fputc('\n', file_) != EOF;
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
