// The tool's input files, read within bounds: a file that is read whole (a
// JSON or XML document, a description, a data file) up to a size, a file of
// lines (two-line sets, CSV) a line at a time, each line up to a length. So
// no input, however large, costs more than those bounds (and the sets it
// holds), and a file beyond them is refused in one line.
#include <sys/stat.h>

#include <fstream>
#include <istream>

#include "StationData.h"

namespace stationdata {

namespace {

std::string TooLarge(const std::string& path) {
  return path + ": larger than " + std::to_string(kMaxWholeFileBytes >> 20) +
         " MB, more than a file of this kind holds; not read";
}

std::ifstream OpenInput(const std::string& path) {
  struct stat st;
  if (stat(path.c_str(), &st) == 0 && S_ISDIR(st.st_mode)) throw ToolError(path + ": is a directory, not a file");
  std::ifstream in(path, std::ios::binary);
  if (!in) throw ToolError(path + ": cannot be read");
  return in;
}

// A plain file tells its size before anything is read.
bool LargerThanWhole(const std::string& path) {
  struct stat st;
  return stat(path.c_str(), &st) == 0 && S_ISREG(st.st_mode) && static_cast<uint64_t>(st.st_size) > kMaxWholeFileBytes;
}

// The rest of a stream, up to the bound (a pipe or a device tells no size).
std::string ReadWhole(std::istream& in, const std::string& path) {
  std::string text;
  char buffer[1 << 16];
  while (in.read(buffer, sizeof buffer) || in.gcount() > 0) {
    text.append(buffer, static_cast<size_t>(in.gcount()));
    if (text.size() > kMaxWholeFileBytes) throw ToolError(TooLarge(path));
  }
  if (in.bad()) throw ToolError(path + ": cannot be read");
  return text;
}

// The start of a file, read to tell its form, and then the rest of it: a
// pipe cannot be read twice.
class Rejoined : public std::streambuf {
 public:
  Rejoined(std::string start, std::streambuf* rest) : buffer_(std::move(start)), rest_(rest) {
    setg(buffer_.data(), buffer_.data(), buffer_.data() + buffer_.size());
  }

 protected:
  int_type underflow() override {
    if (gptr() < egptr()) return traits_type::to_int_type(*gptr());
    buffer_.resize(1 << 16);
    const std::streamsize n = rest_->sgetn(buffer_.data(), static_cast<std::streamsize>(buffer_.size()));
    if (n <= 0) return traits_type::eof();
    setg(buffer_.data(), buffer_.data(), buffer_.data() + n);
    return traits_type::to_int_type(*gptr());
  }

 private:
  std::string buffer_;
  std::streambuf* rest_;
};

}  // namespace

std::string ReadWholeFile(const std::string& path) {
  std::ifstream in = OpenInput(path);
  if (LargerThanWhole(path)) throw ToolError(TooLarge(path));
  return ReadWhole(in, path);
}

bool ReadLine(std::istream& in, std::string& line, const std::string& fileName, int lineNo) {
  line.clear();
  std::streambuf* buffer = in.rdbuf();
  for (;;) {
    const int c = buffer->sbumpc();
    if (c == std::char_traits<char>::eof()) return !line.empty();
    if (c == '\n') return true;
    if (line.size() == kMaxLineBytes)
      throw ToolError(Where(fileName, lineNo) + "a line longer than " + std::to_string(kMaxLineBytes) +
                      " bytes, which no file of element sets has");
    line += static_cast<char>(c);
  }
}

void CheckSetCount(size_t count, const std::string& fileName) {
  if (count >= kMaxElementSets)
    throw ToolError(fileName + ": more than " + std::to_string(kMaxElementSets) +
                    " element sets, more than any catalogue holds; not read");
}

std::vector<ElementSource> ReadElementFile(const std::string& path) {
  std::ifstream file = OpenInput(path);
  std::string start(kMaxLineBytes, '\0');
  file.read(start.data(), static_cast<std::streamsize>(start.size()));
  start.resize(static_cast<size_t>(file.gcount()));
  if (file.bad()) throw ToolError(path + ": cannot be read");
  const ElementForm form = FormOfElementFile(start);
  Rejoined rejoined(std::move(start), file.rdbuf());
  std::istream in(&rejoined);
  std::vector<ElementSource> sets;
  if (form == ElementForm::OmmJson || form == ElementForm::OmmXml) {
    if (LargerThanWhole(path)) throw ToolError(TooLarge(path));
    return ReadElementSets(ReadWhole(in, path), path, form);
  }
  if (form == ElementForm::OmmCsv)
    for (OmmSet& s : ReadOmmCsv(in, path)) sets.emplace_back(std::move(s));
  else
    for (TwoLineSet& s : ReadTwoLineSets(in, path)) sets.emplace_back(std::move(s));
  return sets;
}

}  // namespace stationdata
