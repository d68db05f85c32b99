// The devices behind the printer-port addresses: the simulated interface unit
// and its receiver, the Linux parallel port against a stand-in kernel, the
// port log, the device line and the options that choose them.
#include <gtest/gtest.h>

#include <cerrno>
#include <fstream>
#include <sstream>

#include "platform/options/HeadlessRig.h"
#include "platform/devices/InterfaceUnit.h"
#include "platform/options/Options.h"
#include "platform/devices/Parport.h"
#include "support/TestSupport.h"

using namespace platform;

namespace {

// Strobes value into the axis channel as the rotator interface does.
void Latch(SimulatedInterfaceUnit& u, int axis, uint8_t value) {
  // Read, change and write back, so the lines that belong to the receiver keep their state. From
  // 0x0C, axis 0 writes 0x0C, 0x0D, 0x0C and axis 1 writes 0x04, 0x05, 0x04. The channel and the
  // data byte must be in place before bit 0 rises, and bit 0 must be low on entry, or there is no
  // rising edge to latch on.
  uint8_t c = u.In(2);
  c = axis == 0 ? (c | 0x08) : (c & ~0x08);
  u.Out(2, c);
  u.Out(0, value);
  u.Out(2, c | 0x01);
  u.Out(2, c & ~0x01);
}
// The status register answers for the axis that bit 3 selects, so the select is written before the
// read. It stays on that axis afterwards.
uint8_t StatusOf(SimulatedInterfaceUnit& u, int axis) {
  uint8_t c = u.In(2);
  u.Out(2, axis == 0 ? (c | 0x08) : (c & ~0x08));
  return u.In(1);
}

TEST(InterfaceUnit, AxesTurnTowardTheirLatchedCountsAtTheirRates) {
  VirtualClock clock(2018, 1, 21, 11, 0, 0);
  SimulatedInterfaceUnit u(clock);  // parked at 128 and 20; 4 and 2 counts a second
  EXPECT_EQ(u.In(2), 0x0C) << "the control register as the PC leaves it";
  EXPECT_EQ(StatusOf(u, 0), 0x90) << "connected, automatic, at the count it holds from power-on";
  Latch(u, 0, 140);
  Latch(u, 1, 10);
  EXPECT_EQ(u.Latched(0), 140);
  EXPECT_EQ(u.Latched(1), 10) << "the select line chose the channel";
  // Azimuth climbs from 128 by 4 x 1.5 = 6 counts to 134; elevation falls from 20 by 2 x 1.5 = 3
  // counts to 17. Both are still short of their latches, 140 and 10.
  clock.Advance(1500);
  EXPECT_DOUBLE_EQ(u.Position(0), 134);
  EXPECT_DOUBLE_EQ(u.Position(1), 17);
  EXPECT_TRUE(u.Moving(0));
  // More than enough for the 6 and 7 counts left (1.5 s and 3.5 s), so an axis that ran past its
  // latch would show here.
  clock.Advance(10000);
  EXPECT_DOUBLE_EQ(u.Position(0), 140) << "stops at the latched count";
  EXPECT_DOUBLE_EQ(u.Position(1), 10);
  EXPECT_FALSE(u.Moving(1));
  EXPECT_EQ(StatusOf(u, 0), 0x90) << "the comparison line answers";
  // A write without a rising strobe latches nothing.
  u.Out(0, 200);
  // Bit 0 is already low since the last Latch, so clearing it again makes no edge and the 200 on
  // the data lines is not taken.
  u.Out(2, u.In(2) & ~0x01);
  EXPECT_EQ(u.Latched(0), 140);
}

TEST(InterfaceUnit, ManualAndAbsentAxes) {
  VirtualClock clock(2018, 1, 21, 11, 0, 0);
  InterfaceUnitSettings s;
  std::string error;
  ASSERT_TRUE(ParseInterfaceUnit("sim:az=manual,el=absent,azpark=50", s, error)) << error;
  SimulatedInterfaceUnit u(clock, s);
  // The latch equals the park position of 50, so the comparison bit 0x10 is set although no motor
  // turns; 0x08 marks manual and 0x80 a connected controller.
  Latch(u, 0, 50);
  EXPECT_EQ(StatusOf(u, 0), 0x80 | 0x08 | 0x10) << "manual, and the ramp still finds its position";
  Latch(u, 0, 90);
  clock.Advance(5000);
  EXPECT_DOUBLE_EQ(u.Position(0), 50) << "an axis under hand control does not follow the latch";
  EXPECT_EQ(StatusOf(u, 1), 0x00) << "no controller: no line answers";
  // The 90 latched under hand control was kept and now becomes the target. The axis starts from 50
  // at 4 counts a second, giving 54; the 5 s spent in manual are not made up.
  u.SetMode(0, AxisMode::Automatic);
  clock.Advance(1000);
  EXPECT_DOUBLE_EQ(u.Position(0), 54);
}

TEST(InterfaceUnit, ReceiverCountsPulsesOfAtLeastThreeMilliseconds) {
  VirtualClock clock(2018, 1, 21, 11, 0, 0);
  InterfaceUnitSettings s;
  std::string error;
  ASSERT_TRUE(ParseInterfaceUnit("sim:rx=145.900/0.005", s, error)) << error;
  SimulatedInterfaceUnit u(clock, s);
  // Holds the lines active for ms of virtual time, then returns them to idle. The length of a
  // pulse is the clock time between the two writes, so the results do not depend on the speed of
  // the machine.
  auto pulse = [&](uint8_t active, int ms) {
    u.Out(2, active);
    clock.Advance(ms);
    u.Out(2, 0x04);  // idle
  };
  u.Out(2, 0x04);
  pulse(0x06, 3);  // Down: bit 1 set
  pulse(0x06, 60);
  pulse(0x06, 2);  // too short
  pulse(0x00, 5);  // Up: bit 2 clear
  // 0x0D has bit 1 clear and bit 2 set, the idle state of both receiver lines; the other bits set
  // are the axis select and the strobe.
  pulse(0x0C | 0x01, 0);  // a strobe with the lines idle is no pulse
  EXPECT_EQ(u.DownPulses(), 2);
  EXPECT_EQ(u.UpPulses(), 1);
  // Two Down less one Up leaves one step of 0.005 below 145.900, hence 145.895. The two further Up
  // pulses below turn that into one step above, 145.905.
  EXPECT_EQ(u.StepsBelowStart(), 1);
  ASSERT_TRUE(u.ReceiverMHz().has_value());
  EXPECT_NEAR(*u.ReceiverMHz(), 145.895, 1e-9);
  EXPECT_NE(u.Status().find("RX 1 steps below start (145.895 MHz)"), std::string::npos) << u.Status();
  EXPECT_NE(u.CompactStatus().find("RX \u21931 145.895"), std::string::npos) << u.CompactStatus();
  pulse(0x00, 5);
  pulse(0x00, 5);
  EXPECT_NE(u.CompactStatus().find("RX \u21911 145.905"), std::string::npos) << "above the start: " << u.CompactStatus();
}

TEST(InterfaceUnit, StatusShowsDegreesThroughTheCalibration) {
  VirtualClock clock(2018, 1, 21, 11, 0, 0);
  InterfaceUnitSettings s;
  s.azPark = 130;
  s.elPark = 110;
  SimulatedInterfaceUnit u(clock, s);
  EXPECT_NE(u.Status().find("AZ 130 auto at rest"), std::string::npos) << "counts only before the calibration: " << u.Status();
  // Azimuth: (130 - 10) / 0.6667 = 180 degrees past the reference of 180, which is 360 and shows
  // as 0. Elevation: (110 - 20) / 2 = 45, and count 100 gives 40.
  AxisCalibration c;
  c.known = true;
  c.azCountAtRef = 10;
  c.azCountsPerDeg = 0.6666666667;
  c.azRefDeg = 180;
  c.elCountAtZero = 20;
  c.elCountsPerDeg = 2;
  u.SetAxisCalibration(c);
  EXPECT_NE(u.Status().find("AZ 130 = 0 deg auto at rest"), std::string::npos) << u.Status();
  EXPECT_NE(u.Status().find("EL 110 = 45 deg auto at rest"), std::string::npos) << u.Status();
  EXPECT_EQ(u.CompactStatus(), "AZ 130=0\u00B0 auto, EL 110=45\u00B0 auto, RX \u21930");
  u.SetMode(0, AxisMode::Manual);
  u.SetPosition(1, 100);  // turned by hand: the automatic axis turns back to its latched count
  EXPECT_EQ(u.CompactStatus(), "AZ 130=0\u00B0 manual, EL 100=40\u00B0 moving, RX \u21930");
  u.SetMode(0, AxisMode::Automatic);
  // Back on the latched count, so the checks below find EL 110 again. The clock never advances in
  // this test, so the axis would not get there by itself.
  u.SetPosition(1, 110);
  c.elCountsPerDeg = 0;
  u.SetAxisCalibration(c);
  EXPECT_NE(u.Status().find("EL 110 = ??? deg"), std::string::npos) << "no division by zero counts a degree";
  EXPECT_NE(u.CompactStatus().find("EL 110=???\u00B0"), std::string::npos) << u.CompactStatus();
}

TEST(InterfaceUnit, OptionSyntax) {
  // The pairs sit on the limits: a park count of 255 passes and 256 fails, a rate of 0.5 passes
  // and 0 fails, and rx needs a step after the frequency.
  struct Case { const char* spec; bool ok; } cases[] = {
      {"sim", true},
      {"sim:az=auto,el=manual", true},
      {"sim:azrate=10,elrate=0.5,elpark=0,azpark=255", true},
      {"sim:rx=436.795/0.001", true},
      {"sim:az=hand", false},
      {"sim:azpark=256", false},
      {"sim:elrate=0", false},
      {"sim:rx=145.9", false},
      {"sim:speed=2", false},
      {"simulator", false},
  };
  for (const Case& c : cases) {
    // Fresh settings and error text for each case, so nothing left by an earlier spec can decide a
    // later one.
    InterfaceUnitSettings s;
    std::string error;
    EXPECT_EQ(ParseInterfaceUnit(c.spec, s, error), c.ok) << c.spec << ": " << error;
    if (!c.ok) {
      EXPECT_FALSE(error.empty()) << c.spec;
    }
  }
  // Values are taken both as the next argument and after an equals sign. Each row needs at least
  // two arguments, because the failure message prints args[1].
  struct OptionCase { std::vector<std::string> args; OptionsResult result; } options[] = {
      {{"--lpt1", "sim:az=manual", "--lpt2=none"}, OptionsResult::Run},
      {{"--lpt2", "/dev/parport1"}, OptionsResult::Run},
      {{"--lpt1", "lpt1"}, OptionsResult::Error},
      {{"--lpt1", "sim:az=x"}, OptionsResult::Error},
      {{"--clock", "2018-01-21T11:30:00", "--port-log", "ports.log"}, OptionsResult::Run},
      {{"--clock", "2018-02-30T11:30:00"}, OptionsResult::Error},
      {{"--clock", "21.01.2018 11:30"}, OptionsResult::Error},
  };
  for (const OptionCase& c : options) {
    PlatformOptions o;
    std::string error;
    EXPECT_EQ(ParseOptions(c.args, o, error), c.result) << c.args[0] << " " << c.args[1] << ": " << error;
  }
}

TEST(PortSpace, NothingConnectedTheLogAndTheDeviceLine) {
  auto rig = MakeHeadless(testing_support::MakeTempDir("ports"));
  PortSpace& ports = rig.platform->Ports();
  std::string log = testing_support::MakeTempDir("portlog") + "/ports.log";
  std::string error;
  ASSERT_TRUE(ports.OpenLog(log, *rig.clock, error)) << error;
  rig.clock->Advance(1520);
  // A byte on the data lines without a strobe: the azimuth latch does not change, so the status
  // read below is still 0x90 and the axis is still at rest at 128.
  ports.Out(0x378, 0x2C);
  rig.clock->Advance(1);
  EXPECT_EQ(ports.In(0x379), 0x90);
  EXPECT_EQ(ports.In(0x279), 0xFF) << "port 2 has nothing connected";
  ports.Out(0x3F8, 0x41);
  EXPECT_NE(rig.platform->Ports().StatusLine().find("AZ 128 auto at rest"), std::string::npos);
  rig.platform->Present();
  EXPECT_EQ(rig.keys->DeviceLine(), ports.StatusLine()) << "the front end gets the line, the screen does not";
  for (int r = 1; r <= 25; ++r) EXPECT_EQ(rig.platform->Screen().RowText(r), std::string(80, ' '));
  rig.platform->Shutdown();
  std::ifstream in(log);
  std::stringstream text;
  text << in.rdbuf();
  // Times are milliseconds since the log was opened; addresses and bytes are lower-case hex. The
  // read from the empty port 2 is logged like the others, with the ff it returned.
  EXPECT_EQ(text.str(), "1520 out 378 2c\n1521 in 379 90\n1521 in 279 ff\n1521 out 3f8 41\n");
}

// A stand-in for the kernel's ppdev: records every request, refuses what it is told to.
struct FakeKernel : ParportDriver {
  // Belongs to the test and must outlive this object: the device takes ownership of the fake
  // kernel and destroys it, while the calls are compared afterwards.
  std::vector<std::string>* calls;
  // Errno values to answer with; 0 lets the call succeed.
  int refuseOpen = 0, refuseClaim = 0;
  uint8_t status = 0x90;
  explicit FakeKernel(std::vector<std::string>* c) : calls(c) {}
  int Open(const std::string& path, int& handle) override {
    calls->push_back("open " + path);
    // An arbitrary mark. Request and Close add "(wrong handle)" to their entry when they are given
    // another number, which then fails the comparison of the calls.
    handle = 7;
    return refuseOpen;
  }
  int Request(int handle, ParportRequest r, uint8_t& value) override {
    // Indexed by the value of the request, so the order must follow the enumerators of
    // ParportRequest.
    static const char* names[] = {"exclusive", "claim", "data-out", "write-data", "read-data",
                                  "write-control", "read-control", "read-status", "release"};
    std::string call = names[static_cast<int>(r)];
    // Filled in before the entry is built, so the log shows the byte handed back and not what the
    // caller's variable held.
    if (r == ParportRequest::ReadStatus) value = status;
    if (r == ParportRequest::WriteData || r == ParportRequest::WriteControl || r == ParportRequest::ReadStatus) {
      char buf[8];
      std::snprintf(buf, sizeof buf, " %02x", value);
      call += buf;
    }
    calls->push_back(call + (handle == 7 ? "" : " (wrong handle)"));
    return r == ParportRequest::Claim ? refuseClaim : 0;
  }
  void Close(int handle) override { calls->push_back("close" + std::string(handle == 7 ? "" : " (wrong handle)")); }
};

TEST(Parport, ClaimedAtOpenReleasedAndClosedOnce) {
  std::vector<std::string> calls;
  std::string error;
  auto device = ParportDevice::Open("/dev/parport0", std::make_unique<FakeKernel>(&calls), error);
  ASSERT_NE(device, nullptr) << error;
  EXPECT_TRUE(error.empty());
  PortSpace ports;
  // Three registers from 0x378: data at 0x378, status at 0x379, control at 0x37A.
  ports.Attach(0x378, 3, std::move(device));
  ports.Out(0x378, 0x2C);
  EXPECT_EQ(ports.In(0x379), 0x90);
  ports.Out(0x37A, 0x0D);
  ports.Out(0x379, 0x55);  // the status register cannot be written
  ports.CloseDevices();
  // The second call must add nothing to the list: one release and one close.
  ports.CloseDevices();
  // The run ended with the strobe active: it is put at rest before the release.
  const std::vector<std::string> expected = {
      "open /dev/parport0", "exclusive", "claim", "data-out", "write-control 0c", "write-data 2c",
      "read-status 90", "write-control 0d", "write-control 0c", "release", "close"};
  // The whole list is compared, so order counts too: exclusive before claim, the control lines at
  // 0c before the first data byte. The write of 55 to the status register leaves no entry.
  EXPECT_EQ(calls, expected);
}

TEST(Parport, TheEndOfTheRunGivesThePortBack) {
  // Every way out (F10, a fatal stop, a signal) ends in the platform's
  // shutdown, or at the latest in its destruction.
  for (bool shutdown : {true, false}) {
    std::vector<std::string> calls;
    {
      // The rig lives in this inner block, so without a shutdown its destruction at the closing
      // brace has to give the port back; calls is declared outside to be read after that.
      auto rig = MakeHeadless(testing_support::MakeTempDir("release"));
      std::string error;
      rig.platform->Ports().Attach(0x378, 3, ParportDevice::Open("/dev/parport0", std::make_unique<FakeKernel>(&calls), error));
      if (shutdown) rig.platform->Shutdown();
    }
    // Stops the test here on a short list, since size() - 2 would wrap round below.
    ASSERT_GE(calls.size(), 2u);
    EXPECT_EQ(calls[calls.size() - 2], "release") << shutdown;
    EXPECT_EQ(calls.back(), "close") << shutdown;
  }
}

TEST(Parport, RefusedOpenOrClaimIsOneLineAndNothingConnected) {
  // What has to be undone depends on how far the opening got: after a refused open there is no
  // handle to close, and after a refused claim the handle is closed but nothing is released.
  struct Case { int openErr, claimErr; const char* says; std::vector<std::string> calls; } cases[] = {
      {EACCES, 0, "group lp", {"open /dev/parport0"}},
      {ENOENT, 0, "parport_pc", {"open /dev/parport0"}},
      {0, ENXIO, "lp module", {"open /dev/parport0", "exclusive", "claim", "close"}},
  };
  for (const Case& c : cases) {
    std::vector<std::string> calls;
    auto kernel = std::make_unique<FakeKernel>(&calls);
    // Set before the move below, which gives the kernel away.
    kernel->refuseOpen = c.openErr;
    kernel->refuseClaim = c.claimErr;
    std::string error;
    auto device = ParportDevice::Open("/dev/parport0", std::move(kernel), error);
    EXPECT_EQ(device, nullptr);
    EXPECT_NE(error.find("/dev/parport0"), std::string::npos) << error;
    EXPECT_NE(error.find(c.says), std::string::npos) << error;
    EXPECT_EQ(error.find('\n'), std::string::npos) << "one line";
    EXPECT_EQ(calls, c.calls) << error;
  }
}

TEST(ClockOption, StartsAtTheGivenLocalTimeAndRuns) {
  int y, mo, d, h, mi, s;
  ASSERT_TRUE(ParseClockStart("2018-01-21T11:30:05", y, mo, d, h, mi, s));
  StartedClock clock(y, mo, d, h, mi, s);
  DosDate date;
  DosTime time;
  clock.Now(date, time);
  EXPECT_EQ(date.year, 2018);
  EXPECT_EQ(date.month, 1);
  EXPECT_EQ(date.day, 21);
  EXPECT_EQ(date.dayOfWeek, 0) << "a Sunday";
  EXPECT_EQ(time.hour, 11);
  EXPECT_EQ(time.minute, 30);
  // Started at second 5, so this allows for the clock ticking over once before it is read.
  EXPECT_LE(time.second, 6) << "runs from there";
  // 29 February is refused in 2019 and accepted in the leap year 2020, so the day is checked
  // against its month and year.
  EXPECT_FALSE(ParseClockStart("2019-02-29T00:00:00", y, mo, d, h, mi, s));
  EXPECT_TRUE(ParseClockStart("2020-02-29T23:59:59", y, mo, d, h, mi, s));
}

}  // namespace
