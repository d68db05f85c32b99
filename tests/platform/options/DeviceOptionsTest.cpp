// The options that name outputs and devices: no output may write over the
// station's data (refused before anything is opened), a serial port may not
// reach the program's own terminal, every number is plain decimal digits, and
// each refusal is one line.
#include <gtest/gtest.h>

#include <pty.h>
#include <unistd.h>

#include <cerrno>
#include <filesystem>

#include "control/Run.h"
#include "platform/devices/Parport.h"
#include "platform/options/Options.h"
#include "program/Variant.h"
#include "support/Daemons.h"
#include "support/TestSupport.h"

using namespace platform;
using testing_support::ReadFileBytes;
using testing_support::WriteFile;

namespace {

TEST(DeviceOptions, NoOutputWritesOverTheStationData) {
  const std::string dir = testing_support::MakeTempDir("station");
  WriteFile(dir, "STNSETUP.DTA", {1, 2, 3});
  WriteFile(dir, "RADAT.SAT", {4, 5, 6});
  WriteFile(dir, "SO-50com.dta", {'F', 'A', ';'});
  const std::string elsewhere = testing_support::MakeTempDir("elsewhere");
  ASSERT_EQ(symlink((dir + "/RADAT.SAT").c_str(), (elsewhere + "/soft.log").c_str()), 0);
  ASSERT_EQ(link((dir + "/STNSETUP.DTA").c_str(), (elsewhere + "/hard.log").c_str()), 0);
  struct Case { std::vector<std::string> args; bool refused; const char* why; } cases[] = {
      {{"--port-log", dir + "/STNSETUP.DTA"}, true, "a data file"},
      {{"--com1", "log:" + dir + "/radat.sat"}, true, "names match without regard to letter case"},
      {{"--screenshot", dir + "/SO-50com.dta"}, true, "a CAT file"},
      {{"--com2", "log:" + dir + "/AO-7com.dta"}, true, "a CAT file that is not there yet"},
      {{"--port-log", dir + "/XPMODES.DTA"}, true, "a data file that is not there yet"},
      {{"--port-log", elsewhere + "/soft.log"}, true, "a symbolic link to a data file"},
      {{"--com1", "log:" + elsewhere + "/hard.log"}, true, "a second name of a data file"},
      {{"--daemon-log", dir + "/rigtune.dta"}, true, "the daemon log is an output too"},
      {{"--port-log", dir + "/ports.log", "--com1", "log:" + dir + "/com1.log", "--screenshot",
        elsewhere + "/RADAT.SAT", "--daemon-log", dir + "/daemons.log"},
       false, "other names, and a data file's name in another directory"},
  };
  for (const Case& c : cases) {
    PlatformOptions o;
    o.directory = dir;
    std::string error;
    EXPECT_EQ(ParseOptions(c.args, o, error), c.refused ? OptionsResult::Error : OptionsResult::Run) << c.why;
    if (c.refused) {
      EXPECT_NE(error.find("station's data"), std::string::npos) << error;
      EXPECT_EQ(error.find('\n'), std::string::npos) << "one line: " << error;
    }
  }
  // The whole program in the station directory: exit 2 before anything is
  // opened, and the files keep their bytes.
  const auto cwd = std::filesystem::current_path();
  std::filesystem::current_path(dir);
  const char* argv[] = {"orvela", "--com1", "log:RADAT.SAT", "--port-log", "STNSETUP.DTA", nullptr};
  const int code = RunProgram(kOrvela, 5, const_cast<char**>(argv));
  std::filesystem::current_path(cwd);
  EXPECT_EQ(code, 2);
  EXPECT_EQ(ReadFileBytes(dir + "/RADAT.SAT"), (std::vector<uint8_t>{4, 5, 6}));
  EXPECT_EQ(ReadFileBytes(dir + "/STNSETUP.DTA"), (std::vector<uint8_t>{1, 2, 3}));
}

// The programs keep two digits of the year (1986-2085): --clock takes only
// those years, so that a clock of 2086 is not read as 1986.
TEST(DeviceOptions, TheClockTakesTheYearsOfTheTwoDigitWindow) {
  const struct { const char* start; bool ok; } cases[] = {
      {"1985-12-31T23:59:59", false},
      {"1986-01-01T00:00:00", true},
      {"2085-12-31T23:59:59", true},
      {"2086-01-02T12:00:00", false},
  };
  for (const auto& c : cases) {
    PlatformOptions o;
    std::string error;
    EXPECT_EQ(ParseOptions({"--clock", c.start}, o, error), c.ok ? OptionsResult::Run : OptionsResult::Error)
        << c.start;
    if (!c.ok) {
      EXPECT_NE(error.find("years 1986-2085"), std::string::npos) << error;
      EXPECT_EQ(error.find('\n'), std::string::npos) << "one line: " << error;
    }
  }
  const char* argv[] = {"orvela", "--clock", "2086-01-02T12:00:00", nullptr};
  EXPECT_EQ(RunProgram(kOrvela, 3, const_cast<char**>(argv)), 2);
}

TEST(DeviceOptions, TheProgramsOwnTerminalIsNoSerialDevice) {
  PlatformOptions o;
  std::string error;
  EXPECT_EQ(ParseOptions({"--com1", "/dev/tty"}, o, error), OptionsResult::Error);
  EXPECT_NE(error.find("own terminal"), std::string::npos) << error;
  // A terminal on standard error is the program's own; another one is a
  // serial device like any.
  int master = -1, slave = -1, otherMaster = -1, otherSlave = -1;
  ASSERT_EQ(openpty(&master, &slave, nullptr, nullptr, nullptr), 0);
  ASSERT_EQ(openpty(&otherMaster, &otherSlave, nullptr, nullptr, nullptr), 0);
  const std::string own = ttyname(slave), other = ttyname(otherSlave);
  const int savedError = dup(2);
  dup2(slave, 2);
  const OptionsResult ownResult = ParseOptions({"--com3", own}, o, error);
  const OptionsResult otherResult = ParseOptions({"--com3", other}, o, error);
  dup2(savedError, 2);
  close(savedError);
  EXPECT_EQ(ownResult, OptionsResult::Error) << own;
  EXPECT_EQ(otherResult, OptionsResult::Run) << other;
  for (int fd : {master, slave, otherMaster, otherSlave}) close(fd);
}

TEST(DeviceOptions, NumbersAreDecimalDigitsAndEachRefusalIsOneLine) {
  struct Case { std::vector<std::string> args; bool ok; } cases[] = {
      {{"--lpt1", "sim:azpark=16,azrate=0.5,rx=145.900/0.005"}, true},
      {{"--lpt1", "sim:azpark=0x10"}, false},
      {{"--lpt1", "sim:azpark=+16"}, false},
      {{"--lpt1", "sim:azpark= 16"}, false},
      {{"--lpt1", "sim:azrate=1e2"}, false},
      {{"--lpt1", "sim:rx=145.9/-0.005"}, false},
      {{"--lpt1", "sim:az=auto,"}, false},
      {{"--lpt1", "sim:"}, false},
      {{"--lpt1", "sim:,"}, false},
      {{"--lpt1", "sim:az=auto,,el=manual"}, false},
      {{"--pace", "10"}, true},
      {{"--pace", " 10"}, false},
      {{"--pace", "+10"}, false},
      {{"--pace", "0x10"}, false},
      {{"--clock", "2018-01-21T13:34:00"}, true},
      {{"--clock", "2018-01-21 13:34:00"}, false},
      {{"--lpt1", "rotctld:[::1]:4533"}, true},
      {{"--rig", "rigctld:127.0.0.1:4532"}, true},
      {{"--lpt1", "rotctld:127.0.0.1: 4533"}, false},
      {{"--lpt1", "rotctld:127.0.0.1:+4533"}, false},
      {{"--lpt1", "rotctld:::1"}, false},
      {{"--rig", "rigctld:host:04532x"}, false},
  };
  for (const Case& c : cases) {
    PlatformOptions o;
    std::string error;
    EXPECT_EQ(ParseOptions(c.args, o, error), c.ok ? OptionsResult::Run : OptionsResult::Error)
        << c.args[0] << " '" << c.args[1] << "': " << error;
    if (!c.ok) {
      EXPECT_FALSE(error.empty()) << c.args[1];
      EXPECT_EQ(error.find('\n'), std::string::npos) << "one line: " << error;
    }
  }
}

// A printer port option naming something that is no parallel port gets the
// advice that applies to it, not the one for a port another driver holds.
TEST(DeviceOptions, WhatIsNoParallelPortIsToldSo) {
  for (const char* path : {"/dev/tty", "/dev/null"}) {
    std::string error;
    EXPECT_FALSE(ParportDevice::Open(path, LinuxParportDriver(), error));
    EXPECT_NE(error.find(std::string(path) + " is no parallel port"), std::string::npos) << error;
    EXPECT_NE(error.find("/dev/parportN"), std::string::npos) << error;
    EXPECT_EQ(error.find("lp module"), std::string::npos) << error;
  }
}

}  // namespace

namespace {

// A run bound to the radio daemon with --daemon-log: the platform reaches the
// radio through it (the programs' seam), the log holds what the daemon
// received and answered, and a log that cannot be written is refused at the
// start or, failing later, makes the run's exit code that of a failure.
TEST(DeviceOptions, TheRadioDaemonAndItsLog) {
  testing_support::FakeDaemon daemon(testing_support::FakeDaemon::Kind::Replies, [](const std::string& cmd) {
    return cmd == "f" ? std::string("145900000\n") : std::string("RPRT 0\n");
  });
  const std::string dir = testing_support::MakeTempDir("daemonlog");
  const std::string rig = "rigctld:127.0.0.1:" + std::to_string(daemon.Port());
  struct Case { std::string log; bool opens, failed; } cases[] = {
      {dir + "/daemons.log", true, false},
      {dir + "/no/such/folder/daemons.log", false, false},
      {"/dev/full", true, true},
  };
  for (const Case& c : cases) {
    PlatformOptions o;
    std::string error;
    ASSERT_EQ(ParseOptions({"--display", "none", "--lpt1", "none", "--lpt2", "none", "--rig", rig, "--daemon-log", c.log},
                           o, error),
              OptionsResult::Run)
        << error;
    auto p = MakePlatform(o, error);
    ASSERT_EQ(p != nullptr, c.opens) << c.log << ": " << error;
    if (!p) {
      EXPECT_NE(error.find("the daemon log " + c.log + " cannot be written"), std::string::npos) << error;
      continue;
    }
    ASSERT_TRUE(p->Rig());
    EXPECT_TRUE(p->Rig()->Command("M FM 15000"));
    p->Shutdown();
    EXPECT_EQ(p->OutputFailed(), c.failed) << c.log;
    if (c.failed) continue;
    const std::vector<uint8_t> bytes = testing_support::ReadFileBytes(c.log);
    const std::string text(bytes.begin(), bytes.end());
    for (const char* line : {" rig ! connected to 127.0.0.1:", " rig > M FM 15000\n", " rig < RPRT 0\n"})
      EXPECT_NE(text.find(line), std::string::npos) << line << " in\n" << text;
  }
}

}  // namespace
