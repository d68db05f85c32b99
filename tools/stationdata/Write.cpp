// Writing the data files of a station directory safely. Each file is
// written under a name of its own that no other file has (created afresh,
// never through a link), flushed to the disk and only then renamed over its
// target, all while the run holds the directory's lock: a second writer of
// the same directory waits for the first, and a run that says "nothing
// written" has written nothing.
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <random>
#include <thread>

#include "StationData.h"

namespace stationdata {

namespace {

std::string Reason(int error) { return std::string(" (") + std::strerror(error) + ")"; }

// The directory, open, with its lock held for as long as this lives.
class DirectoryLock {
 public:
  DirectoryLock(const std::string& dir, int waitMs) {
    fd_ = ::open(dir.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd_ < 0) throw ToolError(dir + ": cannot be opened as a directory" + Reason(errno) + "; nothing written");
    const auto until = std::chrono::steady_clock::now() + std::chrono::milliseconds(waitMs);
    while (flock(fd_, LOCK_EX | LOCK_NB) != 0) {
      const int error = errno;
      if (error == EINTR) continue;
      if (error != EWOULDBLOCK || std::chrono::steady_clock::now() >= until) {
        ::close(fd_);
        if (error != EWOULDBLOCK) throw ToolError(dir + ": cannot be locked" + Reason(error) + "; nothing written");
        throw ToolError(dir + ": another stationdata run has been writing to this directory for " +
                        std::to_string(waitMs / 1000) + " s; nothing written");
      }
      std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
  }
  ~DirectoryLock() { ::close(fd_); }  // closing releases the lock
  DirectoryLock(const DirectoryLock&) = delete;
  DirectoryLock& operator=(const DirectoryLock&) = delete;
  // The renames reach the disk with the directory's own entries.
  void Sync() const { fsync(fd_); }

 private:
  int fd_ = -1;
};

// A new file ".NAME.XXXXXXXX.new" beside the target, created by this call
// alone: O_EXCL refuses any name that is there, a link included.
int CreateTemporary(const std::string& dir, const std::string& name, std::string& path) {
  static const char kLetters[] = "abcdefghijklmnopqrstuvwxyz0123456789";
  std::random_device random;
  for (int attempt = 0; attempt < 100; ++attempt) {
    std::string suffix;
    for (int i = 0; i < 8; ++i) suffix += kLetters[random() % (sizeof kLetters - 1)];
    path = dir + "/." + name + "." + suffix + ".new";
    const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0666);
    if (fd >= 0 || errno != EEXIST) return fd;
  }
  errno = EEXIST;
  return -1;
}

// All of the bytes, then to the disk; false with errno set.
bool WriteAll(int fd, const std::vector<uint8_t>& bytes) {
  size_t done = 0;
  while (done < bytes.size()) {
    const ssize_t n = ::write(fd, bytes.data() + done, bytes.size() - done);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) return false;
    done += static_cast<size_t>(n);
  }
  return fsync(fd) == 0;
}

}  // namespace

void WriteFilesAtomically(const std::string& dir, const std::vector<OutputFile>& files, const RenameFunction& rename,
                          int lockWaitMs) {
  const std::string base = dir.empty() ? "." : dir;
  const DirectoryLock lock(base, lockWaitMs);
  std::vector<std::string> temps;
  auto discard = [&temps] {
    for (const std::string& t : temps) ::unlink(t.c_str());
  };
  // A target that a rename cannot replace (a directory of that name, say) is
  // found before anything is written. A link is replaced itself, never what
  // it points to.
  for (const OutputFile& f : files) {
    struct stat st;
    if (lstat((base + "/" + f.name).c_str(), &st) == 0 && !S_ISREG(st.st_mode) && !S_ISLNK(st.st_mode))
      throw ToolError(base + "/" + f.name + ": is not a plain file and cannot be replaced; nothing written");
  }
  for (const OutputFile& f : files) {
    std::string temp;
    const int fd = CreateTemporary(base, f.name, temp);
    if (fd < 0) {
      const int error = errno;
      discard();
      throw ToolError(base + "/" + f.name + ": cannot be written" + Reason(error) + "; nothing written");
    }
    temps.push_back(temp);
    const bool written = WriteAll(fd, f.bytes);
    const int error = errno;
    if (::close(fd) != 0 || !written) {
      discard();
      throw ToolError(base + "/" + f.name + ": cannot be written" + Reason(written ? errno : error) +
                      "; nothing written");
    }
  }
  for (size_t i = 0; i < files.size(); ++i) {
    std::string target = base + "/" + files[i].name;
    if (rename(temps[i], target) != 0) {
      std::string message = target + ": cannot be replaced" + Reason(errno);
      temps.erase(temps.begin(), temps.begin() + static_cast<long>(i));
      discard();
      if (i == 0) {
        message += "; nothing written";
      } else {
        message += "; already replaced:";
        for (size_t k = 0; k < i; ++k) message += " " + files[k].name;
        message += "; the others are as they were";
      }
      lock.Sync();
      throw ToolError(message);
    }
  }
  lock.Sync();
}

void WriteFilesAtomically(const std::string& dir, const std::vector<OutputFile>& files) {
  WriteFilesAtomically(dir, files, [](const std::string& from, const std::string& to) {
    return std::rename(from.c_str(), to.c_str());
  });
}

}  // namespace stationdata
