// Shared fixtures of the tests.
#include "support/TestSupport.h"

#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>

#include "control/Start.h"
#include "datafiles/Float48.h"
#include "platform/pc/ProgramExit.h"
#include "platform/pc/Text.h"

namespace testing_support {

namespace {
// The directories of this test process, removed when it ends (kept when
// STATION_KEEP_TEST_DIRS is set, to look at a failed run's files).
struct TempDirs {
  // Gives the tests their directories, record bytes and headless programs. Each directory made is
  // noted in one process-wide list, whose destructor removes them at the end. The Put functions
  // append to a byte vector, so the order of calls is the record layout. A run gets its rig first
  // and its program second, because the program is built on the rig's platform; afterwards the
  // tests read the screen back as UTF-8 text.
  std::vector<std::string> made;
  ~TempDirs() {
    if (std::getenv("STATION_KEEP_TEST_DIRS")) return;
    // The error_code form of remove_all does not throw on a file system error, which would end the
    // process inside a destructor.
    std::error_code ec;
    for (const std::string& d : made) std::filesystem::remove_all(d, ec);
  }
};
// The list is created on first use and destroyed at normal process exit, which is when the
// directories go.
TempDirs& MadeDirs() {
  static TempDirs dirs;
  return dirs;
}
}  // namespace

std::string MakeTempDir(const std::string& tag) {
  std::string tmpl = (std::filesystem::temp_directory_path() / ("station-" + tag + "-XXXXXX")).string();
  std::vector<char> buf(tmpl.begin(), tmpl.end());
  // mkdtemp needs a writable, zero-terminated buffer, as it replaces the XXXXXX in place.
  buf.push_back(0);
  if (!mkdtemp(buf.data())) std::abort();
  MadeDirs().made.push_back(buf.data());
  return buf.data();
}

void WriteFile(const std::string& dir, const std::string& name, const std::vector<uint8_t>& bytes) {
  std::FILE* f = std::fopen((dir + "/" + name).c_str(), "wb");
  if (!f) std::abort();
  if (!bytes.empty()) std::fwrite(bytes.data(), 1, bytes.size(), f);
  std::fclose(f);
}

std::string Shell(const std::string& command) {
  std::string out;
  if (std::FILE* f = popen(command.c_str(), "r")) {
    char buf[4096];
    size_t n;
    while ((n = std::fread(buf, 1, sizeof buf, f)) > 0) out.append(buf, n);
    pclose(f);
  }
  return out;
}

std::vector<uint8_t> ReadFileBytes(const std::string& path) {
  std::vector<uint8_t> b;
  if (std::FILE* f = std::fopen(path.c_str(), "rb")) {
    int c;
    while ((c = std::fgetc(f)) != EOF) b.push_back(static_cast<uint8_t>(c));
    std::fclose(f);
  }
  return b;
}

// Low byte first, negative values in two's complement: 300 becomes 2C 01 and -1 becomes FF FF.
void PutInt16(std::vector<uint8_t>& b, int v) {
  b.push_back(static_cast<uint8_t>(v & 0xFF));
  b.push_back(static_cast<uint8_t>((v >> 8) & 0xFF));
}

// A value that the format cannot hold aborts the test process rather than leaving a short record.
void PutFloat48(std::vector<uint8_t>& b, double v) {
  Float48Bytes f{};
  if (!EncodeFloat48(v, f)) std::abort();
  b.insert(b.end(), f.begin(), f.end());
}

// Writes capacity + 1 bytes: the length, the text, then zeros. "AO-7" with capacity 13 gives 4,
// four characters and nine zeros. The text must fit the capacity, since the length byte is taken
// from the uncut string.
void PutShortString(std::vector<uint8_t>& b, const std::string& s, int capacity) {
  b.push_back(static_cast<uint8_t>(s.size()));
  for (int i = 0; i < capacity; ++i) b.push_back(i < static_cast<int>(s.size()) ? static_cast<uint8_t>(s[i]) : 0);
}

// Five 16-bit integers, two 6-byte reals and one byte make a record of 23 bytes. Moving a line
// here shifts every field after it.
std::vector<uint8_t> StationSetupBytes(const StationSetupValues& v) {
  std::vector<uint8_t> b;
  PutInt16(b, v.mapColour);
  PutInt16(b, v.reserved);
  PutInt16(b, v.printerPort);
  PutInt16(b, v.pulseMs);
  PutInt16(b, v.utcOffset);
  PutFloat48(b, v.threshold);
  PutFloat48(b, v.tuningStepKHz);
  b.push_back(static_cast<uint8_t>(v.beep));
  return b;
}

std::string Run::TextAt(int col, int row, int length) const {
  std::string s;
  for (int c = col; c < col + length; ++c) s += static_cast<char>(rig.platform->Screen().CharAt(c, row));
  return text::ToUtf8(s);
}

::testing::AssertionResult ShowsAt(const Run& run, int col, int row, const std::string& utf8) {
  std::string want = text::Dos(utf8);
  // The width is counted after conversion, one byte for each screen cell; the UTF-8 length would
  // be too large for text with accents.
  std::string got = run.TextAt(col, row, static_cast<int>(want.size()));
  if (got == text::ToUtf8(want)) return ::testing::AssertionSuccess();
  return ::testing::AssertionFailure() << "at (" << col << ", " << row << ") the screen shows \"" << got
                                       << "\", expected \"" << utf8 << "\"";
}

std::unique_ptr<Run> MakeRun(const Variant& v, const std::string& dir) {
  auto run = std::make_unique<Run>();
  run->rig = platform::MakeHeadless(dir);
  run->program = std::make_unique<Program>(v, *run->rig.platform);
  return run;
}

std::unique_ptr<Run> MakeRunAt(const Variant& v, const std::string& dir, int year, int month, int day, int hour,
                               int minute, int second, int paceMs) {
  auto run = std::make_unique<Run>();
  run->rig = platform::MakeHeadless(dir, year, month, day, hour, minute, second, paceMs);
  run->program = std::make_unique<Program>(v, *run->rig.platform);
  return run;
}

std::unique_ptr<Run> MakeRunOnHostClock(const Variant& v, const std::string& dir, int year, int month, int day,
                                        int hour, int minute, int second, int paceMs) {
  auto run = std::make_unique<Run>();
  run->rig = platform::MakeHeadlessOnHostClock(dir, year, month, day, hour, minute, second, paceMs);
  run->program = std::make_unique<Program>(v, *run->rig.platform);
  return run;
}

void RunStart(Run& run) {
  // -1 means that ProgramStart returned by itself, so exited stays false for it.
  run.exitCode = ExitOf([&] { ProgramStart(*run.program); });
  run.exited = run.exitCode != -1;
}

}  // namespace testing_support
