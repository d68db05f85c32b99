// Files of the station directory, opened by plain name only. A name with a
// path separator, a leading "..", or nothing at all is refused as missing,
// so no text from a data file can reach outside the directory. DOS names are
// matched without regard to letter case when the exact name is not there.
#pragma once
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace platform {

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
  const std::string& Directory() const { return dir_; }
  // The path in the directory that a plain name stands for ("" when none).
  std::string Resolve(std::string_view name) const;

 private:
  std::string dir_;
};

}  // namespace platform
