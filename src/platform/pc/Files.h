// Files of the station directory, opened by plain name only. A name with a
// path separator, a leading "..", or nothing at all is refused as missing,
// so no text from a data file can reach outside the directory. DOS names are
// matched without regard to letter case when the exact name is not there.
#pragma once
#include <cstdint>
#include <cstdio>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace platform {

// A DOS text file read line by line, so that a file of any size costs the
// memory of one line. Lines end with CR LF, LF or CR; each line keeps its
// first `capacity` characters and the rest of it is skipped. The end-of-file
// mark 1Ah (Ctrl-Z) ends the file: nothing after it is read, and the
// characters before it on its line are a last line when there are any.
class LineReader {
 public:
  LineReader(std::FILE* file, size_t capacity) : file_(file), capacity_(capacity) {}
  ~LineReader();
  LineReader(const LineReader&) = delete;
  LineReader& operator=(const LineReader&) = delete;
  // The next line: false at the end of the file, or at a read error
  // (Failed). A line counts once its end-of-line mark has been read, or at the
  // end of a file whose last line has none; at a read error the line being
  // read does not count.
  bool Next(std::string& line);
  bool Failed() const { return failed_; }

 private:
  std::FILE* file_;
  size_t capacity_;
  std::vector<char> buffer_ = std::vector<char>(1 << 16);
  size_t at_ = 0, end_ = 0;
  bool ended_ = false, failed_ = false;
  bool afterCr_ = false;  // an LF right after a CR ends no further line
  bool marked_ = false;   // the end-of-file mark was read
};

// An output of a run (a log, a screenshot) is a plain file, or a new one:
// never a FIFO (opening it would wait for a reader), a device or a
// directory. OutputProblem tells, without creating anything, why a path
// cannot be such an output ("" when it can: a plain file that opens for
// writing, or a new name in a directory that takes one); OpenOutput opens it
// for writing, truncated, without ever waiting, and refuses what is no plain
// file by then. Both give the reason in words.
std::string OutputProblem(const std::string& path);
std::FILE* OpenOutput(const std::string& path, std::string& why);

class Files {
 public:
  explicit Files(std::string directory = ".") : dir_(std::move(directory)) {}
  static bool PlainName(std::string_view name);
  // The whole content of a regular file, or false when it is missing, not a
  // plain name, or unreadable.
  bool Read(std::string_view name, std::vector<uint8_t>& content) const;
  // The same, telling a file that cannot be opened (Missing) from one that
  // was opened but failed while being read (Failed: content holds the bytes
  // read before the failure).
  enum class ReadStatus { Ok, Missing, Failed };
  ReadStatus Load(std::string_view name, std::vector<uint8_t>& content) const;
  // A text file to read line by line (null when it is missing or cannot be opened).
  std::unique_ptr<LineReader> OpenLines(std::string_view name, size_t capacity) const;
  const std::string& Directory() const { return dir_; }
  // The path in the directory that a plain name stands for ("" when none).
  std::string Resolve(std::string_view name) const;

 private:
  std::string dir_;
};

}  // namespace platform
