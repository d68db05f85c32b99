// A device that fails in the middle of a run: the serial device whose other
// end goes away while a CAT file is being sent. One clear line tells it, the
// run goes on with that port as nothing connected, the end of the run restores
// the screen, and no data file of the station changes. (The rotator daemon
// stopped in the middle of a pass is in HamlibRunTest; a parallel port that
// another driver holds is refused at start, in the platform tests.)
#include <fcntl.h>
#include <pty.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>

#include "StationFixture.h"
#include "platform/devices/SerialTty.h"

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

}  // namespace
