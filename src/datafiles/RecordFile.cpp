// Record positioning and field decoders.
#include "datafiles/RecordFile.h"

#include "datafiles/Float48.h"

// Loads a whole file into memory, copies out single records by number and decodes their fields. A
// failed Open leaves the object closed, so Read then returns false. The field decoders index with
// at(), which throws std::out_of_range beyond the buffer.
bool RecordFile::Open(const platform::Files& files, std::string_view name, int recordSize) {
  Close();
  if (recordSize <= 0 || !files.Read(name, content_)) {
    content_.clear();
    return false;
  }
  size_ = recordSize;
  open_ = true;
  return true;
}

bool RecordFile::Read(int n, RecordBuffer& buffer) const {
  if (!open_ || n < 0) return false;
  size_t start = static_cast<size_t>(n) * size_;
  // With 41-byte records, record 2 starts at 82 and needs a file of 123 bytes.
  if (start + size_ > content_.size()) return false;
  buffer.assign(content_.begin() + start, content_.begin() + start + size_);
  return true;
}

void RecordFile::Close() {
  open_ = false;
  content_.clear();
}

int ReadInt16(const RecordBuffer& b, int offset) {
  // Low byte first; the bytes FE FF give -2.
  return static_cast<int16_t>(static_cast<uint16_t>(b.at(offset) | b.at(offset + 1) << 8));
}

int ReadByte(const RecordBuffer& b, int offset) { return b.at(offset); }

std::string ReadShortString(const RecordBuffer& b, int offset, int capacity) {
  int n = b.at(offset);
  if (n > capacity) n = capacity;
  std::string s;
  for (int i = 1; i <= n; ++i) s += static_cast<char>(b.at(offset + i));
  return s;
}

// The pointer overload checks no bounds, so the field's last byte is tested first.
double DecodeFloat48(const RecordBuffer& b, int offset) {
  (void)b.at(offset + 5);
  return DecodeFloat48(b.data() + offset);
}
