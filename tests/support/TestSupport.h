// Shared fixtures of the tests: temporary station directories, the record
// bytes of data files, and a headless run of a program's start.
#pragma once
#include <cstdint>
#include <memory>
#include <ostream>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "program/Program.h"
#include "platform/options/HeadlessRig.h"
#include "platform/pc/ProgramExit.h"

namespace testing_support {

// A fresh, empty directory under the system's temporary directory.
std::string MakeTempDir(const std::string& tag);
void WriteFile(const std::string& dir, const std::string& name, const std::vector<uint8_t>& bytes);
// The bytes of a file (none when it cannot be read).
std::vector<uint8_t> ReadFileBytes(const std::string& path);
// What a shell command writes on its standard output ("" when it cannot run).
std::string Shell(const std::string& command);

// Little builders of record bytes.
void PutInt16(std::vector<uint8_t>& b, int v);
void PutFloat48(std::vector<uint8_t>& b, double v);
void PutShortString(std::vector<uint8_t>& b, const std::string& cp437, int capacity);

struct StationSetupValues {
  int mapColour = 2, reserved = 0, printerPort = 1, pulseMs = 60, utcOffset = 2;
  double threshold = 5, tuningStepKHz = 0.5;
  int beep = 1;
};
std::vector<uint8_t> StationSetupBytes(const StationSetupValues& v);

// A headless program in a directory with its virtual clock.
struct Run {
  platform::HeadlessRig rig;
  std::unique_ptr<Program> program;
  int exitCode = -1;
  bool exited = false;
  platform::Display& Screen() { return rig.platform->Screen(); }
  // Text of columns [col, col + length) of a row, as UTF-8.
  std::string TextAt(int col, int row, int length) const;
};
// Whether the screen shows the UTF-8 text at (col, row) onwards.
::testing::AssertionResult ShowsAt(const Run& run, int col, int row, const std::string& utf8);

std::unique_ptr<Run> MakeRun(const Variant& v, const std::string& dir);
// The same with the virtual clock started at a chosen local wall-clock instant.
std::unique_ptr<Run> MakeRunAt(const Variant& v, const std::string& dir, int year, int month, int day, int hour,
                               int minute, int second, int paceMs = 100);
// The same with the PC clock kept from the computer's real-time clock, which
// starts at an instant of UTC (run.rig.hostClock steps it).
std::unique_ptr<Run> MakeRunOnHostClock(const Variant& v, const std::string& dir, int year, int month, int day,
                                        int hour, int minute, int second, int paceMs = 100);
// The exit code a procedure ended the run with, or -1 when it returned.
template <typename F>
int ExitOf(F f) {
  try {
    f();
  } catch (const ProgramExit& e) {
    return e.code;
  }
  return -1;
}

// Runs ProgramStart until it ends; records the exit code.
void RunStart(Run& run);

// Suites run once per program: each case is named by the program, and the
// parameter prints as that name, so a test's name is the same in every build.
inline std::string ProgramCaseName(const ::testing::TestParamInfo<const Variant*>& info) {
  return info.param->name;
}

}  // namespace testing_support

// How the test framework prints a program variant (found through the type).
inline void PrintTo(const Variant* variant, std::ostream* os) { *os << variant->name; }
