// A device that fails in the middle of a run: the serial device whose other
// end goes away, or stops taking bytes, while a CAT file is being sent. One
// clear line tells it, the run goes on with that port as nothing connected,
// the end of the run restores the screen, and no data file of the station
// changes. A signal in the middle of a tuning pulse leaves the lines at rest,
// and outputs that cannot be written end the run as a failure. (The rotator
// daemon stopped in the middle of a pass is in HamlibRunTest; a parallel port
// that another driver holds is refused at start, in the platform tests.)
#include <fcntl.h>
#include <poll.h>
#include <pty.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <sys/resource.h>

#include <csignal>
#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>

#include "StationFixture.h"
#include "platform/devices/SerialTty.h"
#include "platform/pc/Signals.h"

using namespace testing_support;

namespace {

TEST(DeviceFault, SerialDeviceGoneInTheMiddleOfACatFile) {
  const Variant& v = kOrvela;
  const std::string dir = e2e::BuildStation(v);
  std::string cat = "# SO-50\r\ncom1 4800baud 8bit 2stop\r\n";
  for (int i = 0; i < 6; ++i) cat += "FA" + std::to_string(i) + ";\r\n";
  WriteFile(dir, "SO-50com.dta", std::vector<uint8_t>(cat.begin(), cat.end()));
  const auto before = e2e::StationFiles(dir);

  int master = -1, slave = -1;
  char name[128];
  ASSERT_EQ(openpty(&master, &slave, name, nullptr, nullptr), 0);
  std::string error;
  auto tty = platform::SerialTty::Open(name, error);
  ASSERT_TRUE(tty) << error;
  close(slave);  // only the program holds the radio's end of the line
  fcntl(master, F_SETFL, fcntl(master, F_GETFL) | O_NONBLOCK);

  auto run = MakeRunAt(v, dir, 2018, 1, 21, 11, 30, 0, 100);
  run->rig.platform->Ports().Attach(0x3F8, platform::Uart::kRegisters, tty);
  run->rig.keys->Type("k10\r1\re5\r");
  run->rig.keys->PressAt(45 * 1000, platform::scan::F10);
  // The radio goes away once it has taken the first line and a byte more.
  std::string received;
  run->rig.keys->observer = [&](const platform::Display&, int64_t) {
    if (master < 0) return;
    char b[256];
    ssize_t n;
    while ((n = read(master, b, sizeof b)) > 0) received.append(b, static_cast<size_t>(n));
    if (received.size() >= 5) {
      close(master);
      master = -1;
    }
  };
  RunStart(*run);
  run->rig.platform->Shutdown();
  if (master >= 0) close(master);

  EXPECT_EQ(run->exitCode, 0) << "the run went on to F10";
  EXPECT_EQ(received.substr(0, 5), "FA0;F");
  EXPECT_LT(received.size(), 12u) << "nothing after the device was gone";
  EXPECT_FALSE(tty->Lost().empty());
  const auto& told = run->rig.platform->Notices().Told();
  ASSERT_EQ(told.size(), 1u) << "one line, although the file was sent again after the pass";
  EXPECT_NE(told[0].find(name), std::string::npos) << told[0];
  EXPECT_NE(told[0].find("nothing connected"), std::string::npos) << told[0];
  EXPECT_NE(tty->Status().find("lost"), std::string::npos) << tty->Status();
  EXPECT_LT(run->program->track.elevationRounded, 0) << "the pass was tracked to its end";
  EXPECT_TRUE(run->rig.keys->Closed()) << "the screen was given back";
  EXPECT_EQ(e2e::StationFiles(dir), before) << "no data file changed";
}

// The radio's end of the line is never read: once the line holds all it can,
// the device is given up after its bound, in one line, and the run goes on.
TEST(DeviceFault, SerialDeviceThatTakesNoBytesIsGivenUpAndTheRunGoesOn) {
  const Variant& v = kOrvela;
  const std::string dir = e2e::BuildStation(v);
  std::string cat = "com1 4800baud 8bit 2stop\r\n";
  for (int i = 0; i < 400; ++i) cat += "FA" + std::string(76, static_cast<char>('0' + i % 10)) + ";\r\n";
  WriteFile(dir, "SO-50com.dta", std::vector<uint8_t>(cat.begin(), cat.end()));
  int master = -1, slave = -1;
  char name[128];
  ASSERT_EQ(openpty(&master, &slave, name, nullptr, nullptr), 0);
  std::string error;
  auto tty = platform::SerialTty::Open(name, error);
  ASSERT_TRUE(tty) << error;
  auto run = MakeRunAt(v, dir, 2018, 1, 21, 11, 30, 0, 100);
  run->rig.platform->Ports().Attach(0x3F8, platform::Uart::kRegisters, tty);
  run->rig.keys->Type("k10\r1\re5\r");
  run->rig.keys->PressAt(45 * 1000, platform::scan::F10);
  RunStart(*run);
  run->rig.platform->Shutdown();
  close(slave);
  close(master);
  EXPECT_EQ(run->exitCode, 0) << "the run went on to F10";
  EXPECT_EQ(tty->Lost(), "it took no byte for 2 s");
  const auto& told = run->rig.platform->Notices().Told();
  ASSERT_EQ(told.size(), 1u);
  EXPECT_NE(told[0].find("nothing connected from now on"), std::string::npos) << told[0];
  EXPECT_TRUE(run->rig.keys->Closed()) << "the screen was given back";
}

// A signal (SIGTERM) arrives while a Down pulse is on the line: the run ends
// with 128 + 15, and the last write of the port log puts the control lines
// at rest, so that the receiver's Down input is not left asserted.
TEST(DeviceFault, SignalDuringATuningPulseLeavesTheLinesAtRest) {
  platform::InstallSignalHandlers();
  const Variant& v = kOrvela;
  const std::string dir = e2e::BuildStation(v);
  auto run = MakeRunAt(v, dir, 2018, 1, 21, 11, 30, 0, 100);
  const std::string log = dir + "/ports.log";
  std::string error;
  ASSERT_TRUE(run->rig.platform->Ports().OpenLog(log, *run->rig.clock, error)) << error;
  run->rig.keys->Type("k10\r1\re5\r");
  run->rig.keys->PressAt(45 * 1000, platform::scan::F10);
  bool raised = false;
  run->rig.keys->observer = [&](const platform::Display&, int64_t) {
    if (!raised && (run->rig.unit->In(2) & 0x02)) {  // the Down input active
      raised = true;
      std::raise(SIGTERM);
    }
  };
  RunStart(*run);
  run->rig.platform->Shutdown();
  ASSERT_TRUE(raised) << "a Down pulse was given";
  EXPECT_EQ(run->exitCode, 128 + SIGTERM);
  std::ifstream in(log);
  std::string line, last;
  while (std::getline(in, line)) last = line;
  EXPECT_NE(last.find(" out 37a "), std::string::npos) << last;
  const int control = std::stoi(last.substr(last.rfind(' ') + 1), nullptr, 16);
  EXPECT_EQ(control & 0x07, 0x04) << "strobe off, Down and Up idle: " << last;
  EXPECT_EQ(run->rig.unit->In(2) & 0x07, 0x04);
}

// The real program with outputs that open but cannot be written: the serial
// log, the port log and the screenshot of a run whose files may not grow (a
// file size limit of 0, as on a full disk). Each is one line, and the run
// that ends with F10 ends with exit 1.
TEST(DeviceFault, OutputsThatFailAreOneLineEachAndTheExitCodeOfAFailure) {
  const std::string program = std::string(STATION_BINARY_DIR) + "/orvela";
  if (!std::filesystem::exists(program)) GTEST_SKIP() << "no " << program;
  const Variant& v = kOrvela;
  const std::string dir = e2e::BuildStation(v);
  const std::string cat = "com1 4800baud 8bit 2stop\r\nFA00436795000;\r\n";
  WriteFile(dir, "SO-50com.dta", std::vector<uint8_t>(cat.begin(), cat.end()));
  int keys[2], errors[2];
  ASSERT_EQ(pipe(keys), 0);
  ASSERT_EQ(pipe(errors), 0);
  const pid_t child = fork();
  if (child == 0) {
    dup2(keys[0], 0);
    dup2(errors[1], 2);
    const int null = open("/dev/null", O_WRONLY);
    dup2(null, 1);
    for (int fd : {keys[0], keys[1], errors[0], errors[1], null}) close(fd);
    if (chdir(dir.c_str()) != 0) _exit(127);
    // A write beyond the limit fails with EFBIG while the signal it raises
    // stays blocked (the program would end on it).
    sigset_t xfsz;
    sigemptyset(&xfsz);
    sigaddset(&xfsz, SIGXFSZ);
    sigprocmask(SIG_BLOCK, &xfsz, nullptr);
    const rlimit none{0, 0};
    setrlimit(RLIMIT_FSIZE, &none);
    execl(program.c_str(), "orvela", "--display", "none", "--lpt1", "sim", "--clock", "2018-01-21T11:30:00",
          "--com1", "log:com1.log", "--port-log", "ports.log", "--screenshot", "x.png", static_cast<char*>(nullptr));
    _exit(127);
  }
  close(keys[0]);
  close(errors[1]);
  // No test mode, the station, one satellite, SO-50; F10 (Esc 0) once the
  // CAT file has been sent (its log fails at the set-up's first line).
  const std::string answers = "e1\re5\r";
  ASSERT_EQ(write(keys[1], answers.data(), answers.size()), static_cast<ssize_t>(answers.size()));
  std::string text;
  bool f10 = false;
  for (int i = 0; i < 600; ++i) {
    pollfd p{errors[0], POLLIN, 0};
    if (poll(&p, 1, 100) > 0) {
      char b[512];
      const ssize_t n = read(errors[0], b, sizeof b);
      if (n <= 0) break;
      text.append(b, static_cast<size_t>(n));
    }
    if (!f10 && text.find("serial log") != std::string::npos) {
      f10 = write(keys[1], "\x1b" "0", 2) == 2;
    }
  }
  close(keys[1]);
  close(errors[0]);
  if (!f10) kill(child, SIGKILL);  // the run would track on without its F10
  int status = 0;
  ASSERT_EQ(waitpid(child, &status, 0), child);
  ASSERT_TRUE(f10) << "no line for the serial log: " << text;
  ASSERT_TRUE(WIFEXITED(status)) << text;
  EXPECT_EQ(WEXITSTATUS(status), 1) << text;
  std::vector<std::string> lines;
  std::istringstream in(text);
  for (std::string line; std::getline(in, line);) lines.push_back(line);
  ASSERT_EQ(lines.size(), 3u) << text;
  EXPECT_NE(text.find("the port log ports.log cannot be written (File too large)"), std::string::npos) << text;
  EXPECT_NE(text.find("the serial log com1.log cannot be written (File too large)"), std::string::npos) << text;
  EXPECT_NE(text.find("screenshot: x.png"), std::string::npos) << text;
}

}  // namespace
