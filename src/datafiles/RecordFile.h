// Fixed-size record files of the station directory: no header, record n at
// byte n x record size, read by record number into one record buffer.
#pragma once
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "platform/pc/Files.h"

using RecordBuffer = std::vector<uint8_t>;

class RecordFile {
 public:
  // Opens the named file (a plain name in the station directory) and fixes the
  // record size; false when it cannot be opened. Opening again starts afresh.
  bool Open(const platform::Files& files, std::string_view name, int recordSize);
  // Record n into the buffer (resized to one record); false when the record
  // lies wholly or partly beyond the end of the file, or the file is not open.
  bool Read(int n, RecordBuffer& buffer) const;
  void Close();
  bool IsOpen() const { return open_; }
  int RecordCount() const { return open_ && size_ > 0 ? static_cast<int>(content_.size() / size_) : 0; }
  // The length of the open file in bytes.
  size_t Bytes() const { return open_ ? content_.size() : 0; }

 private:
  bool open_ = false;
  int size_ = 0;
  std::vector<uint8_t> content_;
};

int ReadInt16(const RecordBuffer& buffer, int offset);
int ReadByte(const RecordBuffer& buffer, int offset);
// The first n characters, n from the length byte (clamped to the capacity).
std::string ReadShortString(const RecordBuffer& buffer, int offset, int capacity);
double DecodeFloat48(const RecordBuffer& buffer, int offset);
