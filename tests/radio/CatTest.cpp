// CAT control: the set-up line parser, the CAT file's name and lines, the
// UART register sequence and the sending with its pauses, the fall-back to
// pulse tuning, and a file that fails while being read.
#include <gtest/gtest.h>

#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstring>
#include <fstream>

#include "RadioFixture.h"
#include "radio/Cat.h"

using namespace radio_test;
using testing_support::PortAccess;

namespace {

void WriteCatFile(const Rig& r, const std::string& name, const std::string& content) {
  testing_support::WriteFile(r.dir, name, std::vector<uint8_t>(content.begin(), content.end()));
}

TEST(Cat, SetupLines) {
  struct Case {
    const char* line;
    bool portAndSpeed, accepted;
    uint16_t base;
    int divisor;
    uint8_t lineControl;
  } cases[] = {
      {"com2 1200baud 8bit 1stop", true, true, 0x2F8, 96, 0x03},
      {"com1 9600baud 8bit even 2stop", true, true, 0x3F8, 12, 0x1F},
      {"com3 300baud 7bit odd 1stop", true, true, 0x3E8, 384, 0x0A},
      {"com4 2400baud 5bit 5stop", true, true, 0x2E8, 48, 0x04},
      {"com1 4800baud 6bit 2stop", true, true, 0x3F8, 24, 0x05},
      {"1stop 8bit 2400baud com4", true, true, 0x2E8, 48, 0x03},  // words anywhere in the line
      {"com2 19200baud 8bit 1stop", true, true, 0x2F8, 96, 0x03},  // the "2" of 19200: 1200 baud
      {"com5 1200baud 8bit 1stop", false, false, 0, 96, 0x03},
      {"com2 1200baud 9bit 1stop", true, false, 0x2F8, 96, 0},
      {"com2 1200baud 8bit 3stop", true, false, 0x2F8, 96, 0x03},
      {"com2 1200baud 8bit", true, false, 0x2F8, 96, 0x03},  // no "stop"
      {"com2 8bit 1stop", false, false, 0x2F8, 0, 0x03},     // no "baud"
      {"00baud com1 8bit 1stop", false, false, 0x3F8, 0, 0x03},  // nothing three characters before "baud"
      {"bit com1 9600baud 1stop", true, false, 0x3F8, 12, 0},    // nothing before "bit"
      {"com1 9600baud 8bit 1stop", true, true, 0x3F8, 12, 0x03},
      {"COM1 9600BAUD 8BIT 1STOP", false, false, 0, 0, 0},  // the key words are lower case
      {"", false, false, 0, 0, 0},
  };
  for (const auto& c : cases) {
    const SetupLine s = ParseSetupLine(c.line);
    EXPECT_EQ(s.portAndSpeed, c.portAndSpeed) << c.line;
    EXPECT_EQ(s.accepted, c.accepted) << c.line;
    if (c.portAndSpeed) {
      EXPECT_EQ(s.base, c.base) << c.line;
      EXPECT_EQ(s.divisor, c.divisor) << c.line;
    }
    if (c.accepted) {
      EXPECT_EQ(s.lineControl, c.lineControl) << c.line;
    }
  }
}

TEST(Cat, FileNames) {
  EXPECT_EQ(CatFileName("ABCDEFG"), "ABCDEcom.dta");
  EXPECT_EQ(CatFileName("XY-1"), "XY-1com.dta");
  EXPECT_EQ(CatFileName("SO-50B"), CatFileName("SO-50")) << "names sharing five characters share the file";
  for (const char* unsafe : {"../ab", "a/b", "a\\b", ".hide", "..", "c:x"})
    EXPECT_EQ(CatFileName(unsafe), "") << unsafe << ": not a plain file name here";
}

// The lines of a CAT file as the station directory gives them, a line at a
// time (the buffer of the reader is 64 KiB: lines and line ends that straddle
// its end, and a line far longer than a line can hold).
TEST(Cat, LinesOfTheFile) {
  const std::string dir = testing_support::MakeTempDir("catlines");
  const platform::Files files(dir);
  auto lines = [&](const std::string& s) {
    testing_support::WriteFile(dir, "X", std::vector<uint8_t>(s.begin(), s.end()));
    std::vector<std::string> got;
    auto reader = files.OpenLines("X", 80);
    EXPECT_TRUE(reader);
    for (std::string line; reader && reader->Next(line);) got.push_back(line);
    EXPECT_FALSE(reader && reader->Failed());
    return got;
  };
  using V = std::vector<std::string>;
  EXPECT_EQ(lines("a\r\nb\nc\rd"), (V{"a", "b", "c", "d"})) << "CR LF, LF and CR end lines";
  EXPECT_EQ(lines("a\r\n\r\nb\r\n"), (V{"a", "", "b"})) << "an empty line is a line";
  EXPECT_EQ(lines("a\n\r"), (V{"a", ""})) << "LF CR is two line ends";
  EXPECT_EQ(lines(""), V{});
  // A DOS text file ends at its end-of-file mark 1Ah: nothing after it is a line.
  EXPECT_EQ(lines("a\r\nb\r\n\x1A"), (V{"a", "b"})) << "the mark after the last line end";
  EXPECT_EQ(lines("a\r\nb\x1A\r\nc\r\n"), (V{"a", "b"})) << "the mark ends its line and the file";
  EXPECT_EQ(lines("a\r\x1A\nb"), (V{"a"})) << "the mark between CR and LF";
  EXPECT_EQ(lines("\x1A" "a\r\n"), V{}) << "a file that starts with the mark is empty";
  EXPECT_EQ(lines(std::string(100, 'x') + "\x1A\nnext\n"), (V{std::string(80, 'x')}))
      << "the mark in the skipped rest of a long line";
  const std::string hundred(100, 'x');
  EXPECT_EQ(lines(hundred + "\nnext\n"), (V{std::string(80, 'x'), "next"})) << "the rest of a long line is skipped";
  const size_t block = 1 << 16;
  EXPECT_EQ(lines(std::string(block - 1, 'y') + "\r\nz"), (V{std::string(80, 'y'), "z"})) << "CR LF across the block end";
  EXPECT_EQ(lines(std::string(block - 3, '\n') + "abcdef\n").back(), "abcdef") << "a line across the block end";
  EXPECT_EQ(lines(std::string(3 * block, '\0') + "\nw"), (V{std::string(80, '\0'), "w"})) << "a line of 192 KiB";
  EXPECT_FALSE(files.OpenLines("missing", 80));
}

TEST(Cat, RegisterSequenceAndPauses) {
  // The sequence as the port log shows it: "ms in|out address value".
  Rig r = MakeRig(kOrvela);
  WriteCatFile(r, "AO-91com.dta",
               "# radio set-up\r\ncom1 9600baud 8bit even 2stop\r\nHi\r\n# not sent\r\n\r\nA\r\n");
  Program& p = r.P();
  const std::string logPath = r.dir + "/ports.log";
  std::string error;
  ASSERT_TRUE(p.platform.Ports().OpenLog(logPath, p.platform.ClockSource(), error)) << error;
  CatStep(p, "AO-91");
  const int64_t end = r.Ms();
  p.platform.Ports().CloseDevices();
  EXPECT_TRUE(p.radio.catStartDone);
  EXPECT_FALSE(p.radio.upDownMode);
  const std::vector<std::string> expected = {
      // divisor latch on, modem control off; divisor 12; FIFO control 0; latch off; 8E2
      "0 out 3fb 80", "0 out 3fc 00", "0 out 3f8 0c", "0 out 3f9 00", "0 out 3f9 00", "0 out 3fa 00",
      "0 out 3fb 00", "0 out 3fc 00", "0 out 3fb 1f", "0 out 3fc 00",
      // "Hi": transmitter empty, 1 ms, the byte (and 0 to the interrupt enable)
      "0 in 3fd 60", "1 out 3f8 48", "1 out 3f9 00", "1 in 3fd 60", "2 out 3f8 69", "2 out 3f9 00",
      // 500 ms after the line; the comment is skipped; the empty line only waits 500 ms
      "1002 in 3fd 60", "1003 out 3f8 41", "1003 out 3f9 00",
  };
  std::vector<std::string> got;
  std::ifstream in(logPath);
  for (std::string line; std::getline(in, line);) got.push_back(line);
  EXPECT_EQ(got, expected);
  EXPECT_EQ(end, 1003 + 500) << "500 ms after the last line";
}

TEST(Cat, FilesThatSendNothingOrRetryTheSetup) {
  struct Case { const char* content; int divisorWrites, lineControlWrites, bytes; int64_t ms; const char* why; } cases[] = {
      {"# only\ncom2 1200baud 8bit 1stop\n# comments\n", 1, 1, 0, 0, "a set-up line only: programmed, nothing sent"},
      {"FA1;\ncom2 1200baud 8bit 1stop\nFB;\n", 1, 1, 3, 503, "a line before the set-up line is not sent"},
      {"com5 1200baud 8bit 1stop\ncom2 1200baud 9bit 1stop\ncom1 4800baud 8bit 2stop\nX\n", 2, 1, 1, 501,
       "com5: nothing written; 9bit: divisor only; then the third line"},
      {"hello\nworld\n", 0, 0, 0, 0, "no set-up line: nothing sent, read to the end"},
  };
  for (const auto& c : cases) {
    Rig r = MakeRig(kOrvela);
    WriteCatFile(r, "AO-91com.dta", c.content);
    // Every port base answers: the set-up may pick any of them.
    for (uint16_t base : {0x2F8, 0x3E8, 0x2E8}) r.P().platform.Ports().Attach(base, 8, r.uart);
    const int64_t t0 = r.Ms();
    CatStep(r.P(), "AO-91");
    int divisorLatch = 0, lineControl = 0, bytes = 0;
    const std::vector<PortAccess>& all = r.uart->accesses;
    for (size_t i = 0; i < all.size(); ++i) {
      const PortAccess& a = all[i];
      if (a.write && a.offset == 3 && a.value == 0x80) ++divisorLatch;
      if (a.write && a.offset == 3 && a.value != 0x80 && a.value != 0) ++lineControl;
      if (a.write && a.offset == 0 && i > 0 && !all[i - 1].write) ++bytes;  // sent after a status read
    }
    EXPECT_EQ(divisorLatch, c.divisorWrites) << c.why;
    EXPECT_EQ(lineControl, c.lineControlWrites) << c.why;
    EXPECT_EQ(bytes, c.bytes) << c.why;
    EXPECT_EQ(r.Ms() - t0, c.ms) << c.why;
  }
}

TEST(Cat, ALongLineIsSentAsItsFirst80Characters) {
  Rig r = MakeRig(kOrvela);
  std::string line;
  for (int i = 0; i < 100; ++i) line += static_cast<char>('0' + i % 10);
  WriteCatFile(r, "AO-91com.dta", "com1 9600baud 8bit 1stop\n" + line + "\n");
  CatStep(r.P(), "AO-91");
  std::string sent;
  for (const PortAccess& a : r.uart->Writes())
    if (a.offset == 0 && a.value >= '0') sent += static_cast<char>(a.value);
  EXPECT_EQ(sent, line.substr(0, 80));
}

TEST(Cat, NoFileMeansPulseTuningWhenTheSatelliteHasIt) {
  struct Case { double start; bool before, after; const char* why; } cases[] = {
      {145.9, false, true, "pulse tuning: Up/Down only"},
      {10.0, true, true, "no pulse tuning: upDownMode keeps its value"},
      {10.0, false, false, "no pulse tuning: upDownMode keeps its value"},
  };
  for (const auto& c : cases) {
    Rig r = MakeRig(kOrvela, c.start);
    r.P().radio.upDownMode = c.before;
    CatStep(r.P(), "AO-91");
    EXPECT_EQ(r.P().radio.upDownMode, c.after) << c.why;
    EXPECT_FALSE(r.P().radio.catStartDone) << c.why;
    EXPECT_TRUE(r.uart->accesses.empty());
    EXPECT_EQ(r.Ms(), 0) << "no message, no wait in live tracking";
  }
  // A file reached only through an unsafe satellite name is not a CAT file.
  Rig r = MakeRig(kOrvela);
  WriteCatFile(r, ".hidcom.dta", "com1 9600baud 8bit 1stop\nX\n");
  CatStep(r.P(), ".hid");
  EXPECT_TRUE(r.P().radio.upDownMode);
  EXPECT_TRUE(r.uart->accesses.empty());
}

TEST(Cat, TestModeMessages) {
  struct Case {
    const Variant* v;
    bool file;
    int titleCol, titleRow, nameCol, nameRow;
    const char* title;
    const char* name;
  } cases[] = {
      {&kOrvela, true, 18, 23, 14, 24, " CAT-ohjaus ", "RIGILLE   AO-91      "},
      {&kMirvalo, true, 27, 20, 1, 20, "<---  CAT-ohjaus   ", "RIGILLE    AO-91      "},
      {&kOrvela, false, 18, 23, 14, 24, " UpDown-ohjaus ", "UpDown    AO-91      "},
      {&kMirvalo, false, 27, 20, 1, 20, "<---  Pulssiohjaus", "UpDown     AO-91      "},
  };
  for (const auto& c : cases) {
    Rig r = MakeRig(*c.v);
    Program& p = r.P();
    p.platform.Screen().StartGraphics(platform::ScreenMode::Vga);
    p.clock.timeStep = 10;
    if (c.file) WriteCatFile(r, "AO-91com.dta", "com1 9600baud 8bit 1stop\n");
    std::string title, name;
    r.run->rig.keys->observer = [&](const platform::Display&, int64_t ms) {
      if (ms == 0 && title.empty()) {
        title = r.run->TextAt(c.titleCol, c.titleRow, static_cast<int>(strlen(c.title)));
        name = r.run->TextAt(c.nameCol, c.nameRow, static_cast<int>(strlen(c.name)));
      }
    };
    CatStep(p, "AO-91");
    EXPECT_EQ(title, c.title) << c.v->name;
    EXPECT_EQ(name, c.name) << c.v->name;
    EXPECT_EQ(r.Ms(), 2000) << "shown for two seconds: " << c.v->name;
  }
}

TEST(Cat, AReadErrorEndsTheRunNamingTheFile) {
  // /proc/self/mem is a regular file that opens and then fails to read at offset 0.
  Rig r = MakeRig(kOrvela);
  const std::string link = r.dir + "/AO-91com.dta";
  ASSERT_EQ(symlink("/proc/self/mem", link.c_str()), 0);
  std::vector<uint8_t> probe;
  if (r.P().platform.FileSystem().Load("AO-91com.dta", probe) != platform::Files::ReadStatus::Failed)
    GTEST_SKIP() << "this system reads /proc/self/mem without an error";
  try {
    CatStep(r.P(), "AO-91");
    FAIL() << "the run goes on";
  } catch (const ProgramExit& e) {
    EXPECT_EQ(e.code, 1);
    EXPECT_NE(e.report.find("AO-91com.dta"), std::string::npos) << e.report;
  }
}

// A CAT file far larger than memory allows (a sparse file of 1 GiB after its
// set-up line and a command) is read in the memory of a line: the step runs
// in a child process under a limit on its data that a whole read would exceed.
TEST(Cat, AFileOfAnySizeIsReadInTheMemoryOfALine) {
#if defined(__SANITIZE_ADDRESS__)
  GTEST_SKIP() << "the sanitizer's own memory counts against the limit";
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
  GTEST_SKIP() << "the sanitizer's own memory counts against the limit";
#endif
#endif
  Rig r = MakeRig(kOrvela);
  WriteCatFile(r, "AO-91com.dta", "com1 9600baud 8bit 1stop\r\nFA;\r\n");
  ASSERT_EQ(truncate((r.dir + "/AO-91com.dta").c_str(), 1LL << 30), 0);
  long dataKb = 0;
  std::ifstream status("/proc/self/status");
  for (std::string line; std::getline(status, line);)
    if (line.rfind("VmData:", 0) == 0) dataKb = std::stol(line.substr(7));
  ASSERT_GT(dataKb, 0);
  const pid_t child = fork();
  if (child == 0) {
    const rlim_t limit = (static_cast<rlim_t>(dataKb) << 10) + (256u << 20);
    const rlimit data{limit, limit};
    if (setrlimit(RLIMIT_DATA, &data) != 0) _exit(4);
    try {
      CatStep(r.P(), "AO-91");
    } catch (...) {
      _exit(2);
    }
    int bytes = 0;
    for (const PortAccess& a : r.uart->Writes()) bytes += a.offset == 0 ? 1 : 0;
    _exit(bytes == 1 + 3 + 80 ? 0 : 3);  // the divisor's low byte, "FA;", the long line's first 80
  }
  int result = 0;
  ASSERT_EQ(waitpid(child, &result, 0), child);
  ASSERT_TRUE(WIFEXITED(result));
  EXPECT_EQ(WEXITSTATUS(result), 0) << "2: the step ran out of memory; 3: other bytes were sent";
}

}  // namespace
