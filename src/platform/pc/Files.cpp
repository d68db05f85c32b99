// Plain-name file access in the station directory.
#include "platform/pc/Files.h"

#include <dirent.h>
#include <strings.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>

namespace platform {

namespace {

// What a path that is there but no plain file is, for a refusal.
std::string NoPlainFile(mode_t mode) {
  const char* what = S_ISDIR(mode) ? "a directory" : S_ISFIFO(mode) ? "a FIFO" : S_ISSOCK(mode) ? "a socket"
                     : S_ISCHR(mode) || S_ISBLK(mode) ? "a device" : "no plain file";
  return std::string("is ") + what + ", not a plain file";
}

}  // namespace

// Works in two branches: an existing file is tried by really opening it, a missing one by testing
// its directory's permissions. Nothing is created or truncated, but the answer holds only for the
// moment of the call, so OpenOutput checks again.
std::string OutputProblem(const std::string& path) {
  struct stat st;
  if (stat(path.c_str(), &st) == 0) {
    if (!S_ISREG(st.st_mode)) return NoPlainFile(st.st_mode);
    // No O_TRUNC, so the present content survives the trial. O_NONBLOCK keeps the open from
    // waiting if a FIFO has taken the path since the stat.
    const int fd = ::open(path.c_str(), O_WRONLY | O_NOCTTY | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0) return std::string("cannot be written (") + std::strerror(errno) + ")";
    ::close(fd);
    return "";
  }
  // Only ENOENT can mean a new name; any other error, such as a directory that may not be
  // searched, is the answer itself.
  if (errno != ENOENT) return std::string("cannot be written (") + std::strerror(errno) + ")";
  // A new file: its directory (there, or stat would have said so) must take it.
  const size_t slash = path.find_last_of('/');
  // "log.txt" gives ".", "/log.txt" gives "/", "out/log.txt" gives "out".
  const std::string parent = slash == std::string::npos ? "." : slash == 0 ? "/" : path.substr(0, slash);
  if (access(parent.c_str(), W_OK | X_OK) != 0) return std::string("cannot be written (") + std::strerror(errno) + ")";
  return "";
}

std::FILE* OpenOutput(const std::string& path, std::string& why) {
  // Without O_NONBLOCK, a FIFO with no reader would hold the run here; with it the open fails at
  // once.
  const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_NOCTTY | O_NONBLOCK | O_CLOEXEC, 0666);
  if (fd < 0) {
    why = std::string("cannot be written (") + std::strerror(errno) + ")";
    return nullptr;
  }
  struct stat st;
  // The type is asked of the open descriptor, not the path, so it describes the very file that
  // will be written.
  if (fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
    why = NoPlainFile(st.st_mode);
    ::close(fd);
    return nullptr;
  }
  // The flag was needed only for the open; the stream gets a descriptor in ordinary blocking mode.
  fcntl(fd, F_SETFL, fcntl(fd, F_GETFL) & ~O_NONBLOCK);
  // On success the stream owns fd, and closing the stream closes both.
  std::FILE* f = fdopen(fd, "w");
  if (!f) {
    why = std::string("cannot be written (") + std::strerror(errno) + ")";
    ::close(fd);
  }
  return f;
}

bool Files::PlainName(std::string_view name) {
  // Every name beginning with two dots is refused, "..x" included, while ".x" passes.
  if (name.empty() || name == "." || name.substr(0, 2) == "..") return false;
  for (char c : name)
    if (c == '/' || c == '\\' || c == '\0' || c == ':') return false;
  return true;
}

// The exact name wins; the directory is searched without regard to case only when stat finds
// nothing under it.
std::string Files::Resolve(std::string_view name) const {
  if (!PlainName(name)) return "";
  std::string wanted(name);
  std::string path = dir_ + "/" + wanted;
  struct stat st;
  // An exact match that is no regular file ends the lookup: no other spelling is tried.
  if (stat(path.c_str(), &st) == 0) return S_ISREG(st.st_mode) ? path : "";
  DIR* d = opendir(dir_.c_str());
  if (!d) return "";
  std::string found;
  while (dirent* e = readdir(d)) {
    // The path takes the spelling found on disk, so "DATA.TXT" can resolve to "data.txt".
    if (strcasecmp(e->d_name, wanted.c_str()) == 0) { found = dir_ + "/" + e->d_name; break; }
  }
  closedir(d);
  if (found.empty() || stat(found.c_str(), &st) != 0 || !S_ISREG(st.st_mode)) return "";
  return found;
}

bool Files::Read(std::string_view name, std::vector<uint8_t>& content) const {
  return Load(name, content) == ReadStatus::Ok;
}

Files::ReadStatus Files::Load(std::string_view name, std::vector<uint8_t>& content) const {
  // Cleared before anything can fail, so Missing always comes with empty content.
  content.clear();
  std::string path = Resolve(name);
  if (path.empty()) return ReadStatus::Missing;
  std::FILE* f = std::fopen(path.c_str(), "rb");
  if (!f) return ReadStatus::Missing;
  uint8_t buf[4096];
  size_t n;
  while ((n = std::fread(buf, 1, sizeof buf, f)) > 0) content.insert(content.end(), buf, buf + n);
  // fread returns 0 at the end and on an error alike; ferror tells them apart and must be asked
  // before fclose.
  bool ok = !std::ferror(f);
  std::fclose(f);
  return ok ? ReadStatus::Ok : ReadStatus::Failed;
}

}  // namespace platform

namespace platform {

std::unique_ptr<LineReader> Files::OpenLines(std::string_view name, size_t capacity) const {
  const std::string path = Resolve(name);
  std::FILE* f = path.empty() ? nullptr : std::fopen(path.c_str(), "rb");
  if (!f) return nullptr;
  return std::make_unique<LineReader>(f, capacity);
}

namespace {
constexpr char kEndOfFileMark = 0x1A;
}  // namespace

// The reader owns the stream it was given, which must not be null.
LineReader::~LineReader() { std::fclose(file_); }

bool LineReader::Next(std::string& line) {
  line.clear();
  bool begun = false;  // characters of a line not yet ended were read
  for (;;) {
    // Tested before the buffer, so nothing after the mark is taken; the next call starts with
    // begun false and returns false.
    if (marked_) return begun;
    if (at_ == end_) {
      // Reached only once the buffered bytes are used up, and before ended_, so a line cut short
      // by an error is dropped.
      if (failed_) return false;
      if (ended_) return begun;
      end_ = std::fread(buffer_.data(), 1, buffer_.size(), file_);
      at_ = 0;
      if (std::ferror(file_)) failed_ = true;  // what was read before the error is still taken
      else if (std::feof(file_)) ended_ = true;
      continue;
    }
    // The LF is looked for on the next pass, not at the CR, because the CR may be the last byte of
    // the buffer. The flag therefore outlives both a refill and a return.
    if (afterCr_) {
      afterCr_ = false;
      if (buffer_[at_] == '\n') {
        ++at_;
        continue;
      }
    }
    // Up to the end of the line or of what is buffered.
    const char* const data = buffer_.data();
    const char* p = data + at_;
    const char* const end = data + end_;
    while (p < end && *p != '\r' && *p != '\n' && *p != kEndOfFileMark) ++p;
    const size_t stop = static_cast<size_t>(p - data);
    if (stop > at_) {
      // Kept apart from line.empty(), since with a capacity of 0 a line with characters still
      // comes out empty.
      begun = true;
      // With capacity 5 and 3 characters held, a run of 4 adds 2; at_ still moves past all 4.
      if (line.size() < capacity_) line.append(buffer_.data() + at_, std::min(stop - at_, capacity_ - line.size()));
    }
    at_ = stop;
    if (at_ < end_ && buffer_[at_] == kEndOfFileMark) {
      marked_ = true;
      continue;
    }
    if (at_ < end_) {
      afterCr_ = buffer_[at_] == '\r';
      ++at_;
      return true;
    }
  }
}

}  // namespace platform
