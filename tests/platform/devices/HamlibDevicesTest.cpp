// The daemon rotator and receiver behind the printer port, driven register by
// register as the system drives the interface unit, against the real dummy
// daemons on loopback.
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <functional>
#include <cmath>
#include <thread>

#include "platform/devices/HamlibDevices.h"
#include "platform/options/HeadlessRig.h"
#include "support/Daemons.h"
#include "support/TestSupport.h"

using namespace testing_support;
using namespace platform;

namespace {

// A calibration of 1 count per 2 degrees of azimuth from 0, 2 counts per degree of elevation.
AxisCalibration Scales() {
  AxisCalibration s;
  s.known = true;
  s.azCountAtRef = 10;
  s.azCountAtEnd = 190;
  s.azCountsPerDeg = 0.5;
  s.azRefDeg = 0;
  s.elCountAtZero = 20;
  s.elCountsPerDeg = 2;
  return s;
}

// The interface unit's way of latching a count into an axis (0 azimuth, 1 elevation).
void WriteAxis(PortDevice& d, int axis, uint8_t value) {
  uint8_t c = d.In(2);
  c = axis == 1 ? (c & ~0x08) : (c | 0x08);
  d.Out(2, c);
  d.Out(0, value);
  d.Out(2, c | 0x01);
  d.Out(2, c & ~0x01);
}
bool Reached(PortDevice& d, int axis) {
  uint8_t c = d.In(2);
  d.Out(2, axis == 1 ? (c & ~0x08) : (c | 0x08));
  return (d.In(1) & 0x10) != 0;
}

// Serves the device in real time until the condition holds, at most 20 s.
template <typename F>
bool Until(PortDevice& d, int64_t& runMs, F cond) {
  for (int i = 0; i < 2000; ++i) {
    if (cond()) return true;
    d.In(1);
    runMs += 10;
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  }
  return cond();
}

std::pair<double, double> Position(Daemon& rotctld) {
  auto lines = rotctld.Ask("p", 2);
  if (lines.size() < 2) return {NAN, NAN};
  return {std::stod(lines[0]), std::stod(lines[1])};
}

TEST(RotctldUnit, SettledTargetsGoToTheDaemonAndRampsMoveNothing) {
  Daemon rotctld("rotctld");
  if (!rotctld.Running()) GTEST_SKIP() << "rotctld is not installed";
  int64_t runMs = 0;
  RotctldUnit unit({"127.0.0.1", rotctld.Port()}, [&] { return runMs; });
  unit.SetAxisCalibration(Scales());
  std::string error;
  ASSERT_TRUE(unit.Open(error)) << error;
  EXPECT_TRUE(unit.In(1) & 0x80) << "connected";
  EXPECT_FALSE(unit.In(1) & 0x08) << "never under hand control";

  // The start-up check's slow ramp: both axes answer where the rotator stands
  // (az 0 = count 10, el 0 = count 20), and nothing is sent.
  for (int axis = 0; axis < 2; ++axis) {
    int found = -1;
    for (int v = 0; v < 256 && found < 0; ++v) {
      WriteAxis(unit, axis, static_cast<uint8_t>(v));
      runMs += 1;
      if (Reached(unit, axis)) found = v;
    }
    EXPECT_EQ(found, axis == 0 ? 9 : 19) << "axis " << axis;
  }
  runMs += 5000;
  unit.In(1);
  std::this_thread::sleep_for(std::chrono::milliseconds(300));
  unit.In(1);
  EXPECT_EQ(unit.LastCommand(), "");
  auto [az0, el0] = Position(rotctld);
  EXPECT_EQ(az0, 0.0);
  EXPECT_EQ(el0, 0.0);

  // A target one count above where the elevation ramp stopped (the
  // horizon, count 20) is a position, not the ramp going on.
  WriteAxis(unit, 0, 20);  // az (20 - 10) / 0.5 = 20 degrees
  WriteAxis(unit, 1, 20);
  runMs += RotctldUnit::kSettleMs;
  ASSERT_TRUE(Until(unit, runMs, [&] { return !unit.LastCommand().empty(); }));
  EXPECT_EQ(unit.LastCommand(), "P 20.0 0.0");
  // A target, then another before it settles: only the settled one is sent.
  WriteAxis(unit, 0, 40);
  WriteAxis(unit, 1, 30);
  runMs += 100;
  WriteAxis(unit, 0, 30);  // az (30 - 10) / 0.5 = 40 degrees
  WriteAxis(unit, 1, 40);  // el (40 - 20) / 2 = 10 degrees
  unit.In(1);
  EXPECT_EQ(unit.LastCommand(), "P 20.0 0.0");
  runMs += RotctldUnit::kSettleMs;
  ASSERT_TRUE(Until(unit, runMs, [&] { return unit.LastCommand() != "P 20.0 0.0"; }));
  EXPECT_EQ(unit.LastCommand(), "P 40.0 10.0");
  EXPECT_EQ(unit.Moves().size(), 2u);
  EXPECT_FALSE(Reached(unit, 0)) << "the dummy turns about 6 degrees a second";
  ASSERT_TRUE(Until(unit, runMs, [&] { return Reached(unit, 0) && Reached(unit, 1); }));
  auto [az, el] = Position(rotctld);
  EXPECT_NEAR(az, 40.0, 2.0);
  EXPECT_NEAR(el, 10.0, 0.5);
}

TEST(RotctldUnit, DaemonGoneIsNotConnectedAndControlResumesWhenItIsBack) {
  Daemon rotctld("rotctld");
  if (!rotctld.Running()) GTEST_SKIP() << "rotctld is not installed";
  int64_t runMs = 0;
  RotctldUnit unit({"127.0.0.1", rotctld.Port()}, [&] { return runMs; });
  unit.SetAxisCalibration(Scales());
  std::string error;
  ASSERT_TRUE(unit.Open(error)) << error;
  rotctld.Stop();
  ASSERT_TRUE(Until(unit, runMs, [&] { return !(unit.In(1) & 0x80); }));
  EXPECT_NE(unit.Status().find("not connected"), std::string::npos) << unit.Status();
  EXPECT_EQ(unit.CompactStatus(), "rotctld 127.0.0.1:" + std::to_string(rotctld.Port()) + " not connected");
  // Targets while it is away are not queued; the one latched when it is back is sent.
  WriteAxis(unit, 0, 50);
  WriteAxis(unit, 1, 30);
  runMs += RotctldUnit::kSettleMs;
  unit.In(1);
  ASSERT_TRUE(rotctld.Start());
  ASSERT_TRUE(Until(unit, runMs, [&] { return (unit.In(1) & 0x80) && !unit.LastCommand().empty(); }));
  EXPECT_EQ(unit.LastCommand(), "P 80.0 5.0");
}

TEST(RotctldUnit, AbsentDaemonIsReportedAndReadsAsNoController) {
  Daemon rotctld("rotctld");
  if (!rotctld.Running()) GTEST_SKIP() << "rotctld is not installed";
  rotctld.Stop();
  int64_t runMs = 0;
  RotctldUnit unit({"127.0.0.1", rotctld.Port()}, [&] { return runMs; });
  std::string error;
  EXPECT_FALSE(unit.Open(error));
  EXPECT_NE(error.find("127.0.0.1"), std::string::npos) << error;
  EXPECT_EQ(unit.In(1) & 0x98, 0) << "not connected, not manual, no comparison";
}

void Pulse(PortDevice& d, uint8_t pattern, int64_t& runMs, int ms) {
  d.Out(2, pattern);
  runMs += ms;
  d.Out(2, 0x04);
  runMs += ms;
}

TEST(RigctldReceiver, PulsesOfValidLengthMoveTheRadioByTheStep) {
  Daemon rigctld("rigctld");
  if (!rigctld.Running()) GTEST_SKIP() << "rigctld is not installed";
  ASSERT_EQ(rigctld.Ask("F 145900000", 1), std::vector<std::string>{"RPRT 0"});
  int64_t runMs = 0;
  auto receiver = std::make_shared<RigctldReceiver>(DaemonAddress{"127.0.0.1", rigctld.Port()},
                                                    [&] { return runMs; });
  std::string error;
  ASSERT_TRUE(receiver->Open(error)) << error;
  TuningTap rx(nullptr, receiver, true);
  rx.SetTuningStepMHz(0.005);
  auto frequency = [&] {
    auto l = rigctld.Ask("f", 1);
    return l.empty() ? -1.0 : std::stod(l[0]);
  };
  auto settle = [&](double hz) { return Until(rx, runMs, [&] { return frequency() == hz; }); };
  // Three Down pulses, one glitch of 1 ms that is no pulse, one Up pulse.
  for (int i = 0; i < 3; ++i) Pulse(rx, 0x06, runMs, 60);
  ASSERT_TRUE(settle(145885000));
  Pulse(rx, 0x06, runMs, 1);
  Pulse(rx, 0x00, runMs, 60);
  ASSERT_TRUE(settle(145890000));
  EXPECT_EQ(receiver->Pulses(-1), 3);
  EXPECT_EQ(receiver->Pulses(+1), 1);
  EXPECT_NE(rx.CompactStatus().find("\u21933\u21911"), std::string::npos) << rx.CompactStatus();
  // The operator turns the dial between passes: the next pulse starts there.
  ASSERT_EQ(rigctld.Ask("F 435000000", 1), std::vector<std::string>{"RPRT 0"});
  ASSERT_TRUE(Until(rx, runMs, [&] { return receiver->ReadBackHz() == 435000000; }));
  Pulse(rx, 0x00, runMs, 60);
  ASSERT_TRUE(settle(435005000));
}

// The platform gives the daemons their turn at every clock reading, so a
// station whose printer port reaches nothing but the radio daemon (no
// rotator, or no rotator in control) still follows the radio: a turn of its
// dial is read back and the next Down pulse starts there, and a daemon that
// falls silent shows as not connected within seconds.
TEST(RigctldReceiver, TheClockReadingsServeTheDaemonWhateverThePortsDo) {
  std::atomic<long> hz{436800000};
  std::atomic<bool> silent{false};
  FakeDaemon daemon(FakeDaemon::Kind::Replies, [&](const std::string& cmd) {
    if (silent) return std::string();
    if (cmd == "f") return std::to_string(hz.load()) + "\n";
    if (cmd.rfind("F ", 0) == 0) hz = std::stol(cmd.substr(2));
    return std::string("RPRT 0\n");
  });
  platform::HeadlessRig rig = platform::MakeHeadless(testing_support::MakeTempDir("rigserve"));
  Platform& pc = *rig.platform;
  auto receiver = std::make_shared<RigctldReceiver>(DaemonAddress{"127.0.0.1", daemon.Port()},
                                                    [&pc] { return pc.MonotonicMs(); });
  std::string error;
  ASSERT_TRUE(receiver->Open(error)) << error;
  pc.Ports().Attach(0x378, 3, std::make_shared<TuningTap>(nullptr, receiver, true));  // --lpt1 none
  pc.Ports().SetTuningStepMHz(0.0005);
  auto readings = [&](int ms, const std::function<bool()>& until) {
    const auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(ms);
    while (std::chrono::steady_clock::now() < end && !until()) {
      platform::DosTime t;
      pc.GetTime(t);
      std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    return until();
  };
  ASSERT_TRUE(readings(1000, [&] { return receiver->ReadBackHz() == 436800000; }));
  hz = 145900000;  // the operator turns the dial
  ASSERT_TRUE(readings(3000, [&] { return receiver->ReadBackHz() == 145900000; }))
      << "read back within 2 s, no port touched";
  pc.Out(0x37A, 0x06);  // one Down pulse
  pc.Delay(60);
  pc.Out(0x37A, 0x04);
  pc.Delay(60);
  ASSERT_TRUE(readings(1000, [&] { return hz == 145899500 && receiver->ReadBackHz() == 145899500; }))
      << "the pulse starts where the radio stands";
  EXPECT_NE(pc.Ports().StatusLine().find("145.8995 MHz"), std::string::npos) << "to the step's resolution: "
                                                                              << pc.Ports().StatusLine();
  silent = true;
  const auto before = std::chrono::steady_clock::now();
  EXPECT_TRUE(readings(6000, [&] { return pc.Ports().StatusLine().find("not connected") != std::string::npos; }));
  EXPECT_LT(std::chrono::steady_clock::now() - before, std::chrono::milliseconds(4500))
      << "the next read-back (2 s) and its reply time (1.5 s)";
}

// What the programs ask of the radio daemon itself: a frequency set replaces
// the pulses not yet sent and is sent again even when it was the last one
// (the dial may have been turned since); a command waits for what is under
// way, then for its own reply. Every command and reply is in the daemon log,
// and the compact device line keeps the count of faults.
TEST(RigctldReceiver, FrequenciesAndCommandsOfTheProgramsAndTheLog) {
  FakeDaemon daemon(FakeDaemon::Kind::Replies, [&](const std::string& cmd) {
    if (cmd == "f") return std::string("436800000\n");
    return std::string(cmd[0] == 'X' ? "RPRT -11\n" : cmd == "m" ? "FM\n" : "RPRT 0\n");
  });
  int64_t runMs = 0;
  const std::string logPath = testing_support::MakeTempDir("daemonlog") + "/daemons.log";
  std::string error;
  auto log = DaemonLog::Open(logPath, [&] { return runMs; }, error);
  ASSERT_TRUE(log) << error;
  auto receiver = std::make_shared<RigctldReceiver>(DaemonAddress{"127.0.0.1", daemon.Port()}, [&] { return runMs; });
  receiver->SetLog(log);
  std::vector<std::string> told;
  receiver->SetNotice([&](const std::string& line) { told.push_back(line); });
  ASSERT_TRUE(receiver->Open(error)) << error;
  TuningTap rx(nullptr, receiver, true);
  rx.SetTuningStepMHz(0.0005);
  ASSERT_TRUE(Until(rx, runMs, [&] { return receiver->ReadBackHz() == 436800000; }));
  runMs = 1520;
  receiver->SetFrequency(436800000.0);  // where it stands already: sent all the same
  for (int i = 0; i < 3; ++i) Pulse(rx, 0x06, runMs, 60);
  receiver->SetFrequency(145900000.4);  // the pulses before it are dropped
  EXPECT_TRUE(receiver->Command("M FM 15000"));
  EXPECT_FALSE(receiver->Command("X 1"));
  EXPECT_FALSE(receiver->Command("X 2"));
  EXPECT_FALSE(receiver->Command("m")) << "not a set command's reply";
  EXPECT_FALSE(receiver->Command(std::string("F 1\x01", 4))) << "a control character";
  std::vector<std::string> commands;
  for (const std::string& c : daemon.Commands())
    if (c != "f") commands.push_back(c);
  ASSERT_GE(commands.size(), 3u);
  EXPECT_EQ(commands.front(), "F 436800000");
  EXPECT_EQ(std::vector<std::string>(commands.end() - 5, commands.end()),
            (std::vector<std::string>{"F 145900000", "M FM 15000", "X 1", "X 2", "m"}))
      << "the frequency set went first, the pulses' steps before it at most";
  ASSERT_EQ(told.size(), 3u) << "a refusal, an answer of another kind, a line not sent: each told once";
  EXPECT_NE(told[0].find("'X 1' refused: RPRT -11"), std::string::npos) << told[0];
  EXPECT_NE(told[1].find("'m' answered: FM"), std::string::npos) << told[1];
  EXPECT_NE(told[2].find("not printable"), std::string::npos) << told[2];
  EXPECT_EQ(receiver->Faults(), 4);
  EXPECT_NE(rx.CompactStatus().find(" 4 faults"), std::string::npos) << rx.CompactStatus();
  EXPECT_NE(rx.Status().find("last m"), std::string::npos) << rx.Status();
  rx.Close();
  const std::vector<uint8_t> bytes = testing_support::ReadFileBytes(logPath);
  const std::string text(bytes.begin(), bytes.end());
  for (const char* line : {"1520 rig > F 436800000\n", "rig > M FM 15000\n", "rig < RPRT 0\n", "rig > X 1\n",
                           "rig < RPRT -11\n", "rig < FM\n", "rig > f\n", "rig < 436800000\n"})
    EXPECT_NE(text.find(line), std::string::npos) << line << " in\n" << text;
  EXPECT_EQ(text.rfind("0 rig ! connected to 127.0.0.1:", 0), 0u) << text;
  EXPECT_FALSE(log->Failed());
}

// A daemon that drops every connection at once: its fault is told once, the
// attempts go on with growing pauses, and the device line counts the faults.
TEST(RotctldUnit, FaultsAreToldOnceAndCountedOnTheDeviceLine) {
  FakeDaemon daemon(FakeDaemon::Kind::CloseAtOnce);
  int64_t runMs = 0, realMs = 0;
  RotctldUnit unit({"127.0.0.1", daemon.Port()}, [&] { return runMs; }, [&] { return realMs; });
  std::vector<std::string> told;
  unit.SetNotice([&](const std::string& line) { told.push_back(line); });
  std::string error;
  EXPECT_FALSE(unit.Open(error)) << "no position before the run";
  // Two minutes of the link's clock, which stands while a connection is up.
  while (realMs < 120000) {
    unit.In(1);
    if (unit.Link().GetState() == HamlibLink::State::Waiting) realMs += 50;
    else std::this_thread::sleep_for(std::chrono::milliseconds(1));
  }
  EXPECT_LE(daemon.Connections(), 11) << "1 + 2 + 4 + 8 + 16 s, then every 16 s";
  EXPECT_GE(daemon.Connections(), 8);
  ASSERT_EQ(told.size(), 1u) << "one line however often it drops";
  EXPECT_NE(told[0].find("connection closed by the daemon"), std::string::npos) << told[0];
  EXPECT_NE(unit.Status().find(std::to_string(daemon.Connections()) + " faults"), std::string::npos) << unit.Status();
}

// Replies outside what a rotator can mean are error replies (no controller,
// shown on the device line); a position the calibration turns into degrees
// no rotator can go to is not sent.
TEST(RotctldUnit, AbsurdPositionsAreErrorRepliesAndAreNotSent) {
  struct Case { const char* reply; bool good; } cases[] = {
      {"10.0\n5.0\n", true}, {"-500\n10\n", false}, {"1e308\n0\n", false},
      {"0\n-91\n", false},   {"nan\n0\n", false},   {"RPRT -1\n", false},
      {"az\nel\n", false},   {"720\n180\n", true},
  };
  for (const Case& c : cases) {
    FakeDaemon daemon(FakeDaemon::Kind::Replies,
                      [&](const std::string& cmd) { return cmd == "p" ? std::string(c.reply) : "RPRT 0\n"; });
    int64_t runMs = 0;
    RotctldUnit unit({"127.0.0.1", daemon.Port()}, [&] { return runMs; });
    std::vector<std::string> told;
    unit.SetNotice([&](const std::string& line) { told.push_back(line); });
    unit.SetAxisCalibration(Scales());
    std::string error;
    EXPECT_EQ(unit.Open(error), c.good) << c.reply << error;
    if (!c.good) {
      // The daemon is there but answers nonsense: it reads as no controller.
      ASSERT_TRUE(Until(unit, runMs, [&] { return !told.empty(); })) << c.reply;
      EXPECT_EQ(unit.In(1) & 0x80, 0) << c.reply;
      EXPECT_NE(unit.Status().find("not connected (error reply"), std::string::npos) << unit.Status();
      EXPECT_NE(told[0].find("error reply to 'p'"), std::string::npos) << told[0];
    } else {
      EXPECT_EQ(unit.In(1) & 0x80, 0x80) << c.reply;
      EXPECT_LT(unit.Status().size(), 80u) << unit.Status();
    }
  }
  // A damaged calibration: 1e-38 counts a degree of azimuth.
  FakeDaemon daemon(FakeDaemon::Kind::Replies,
                    [](const std::string& cmd) { return cmd == "p" ? std::string("0\n0\n") : "RPRT 0\n"; });
  int64_t runMs = 0;
  RotctldUnit unit({"127.0.0.1", daemon.Port()}, [&] { return runMs; });
  std::vector<std::string> told;
  unit.SetNotice([&](const std::string& line) { told.push_back(line); });
  AxisCalibration damaged = Scales();
  damaged.azCountsPerDeg = 1e-38;
  unit.SetAxisCalibration(damaged);
  std::string error;
  ASSERT_TRUE(unit.Open(error)) << error;
  for (int target : {60, 70}) {
    WriteAxis(unit, 0, static_cast<uint8_t>(target));
    WriteAxis(unit, 1, 40);
    runMs += RotctldUnit::kSettleMs;
    std::this_thread::sleep_for(std::chrono::milliseconds(300));
    ASSERT_TRUE(Until(unit, runMs, [&] { return daemon.Commands().size() >= 3; }));
  }
  for (const std::string& cmd : daemon.Commands()) EXPECT_EQ(cmd, "p") << "only position reads, no move";
  ASSERT_EQ(told.size(), 1u) << "one line for the positions not sent";
  EXPECT_NE(told[0].find("not sent"), std::string::npos) << told[0];
  EXPECT_LT(told[0].size(), 200u) << told[0];
}

// What the radio daemon answers to the frequency read: only a frequency
// above 0 Hz is one. An error reply is shown as the rotator's are, and the
// pulses then move nothing; the numbers shown fit the device line.
TEST(RigctldReceiver, AbsurdFrequenciesAreErrorRepliesAndNumbersFitTheLine) {
  struct Case { const char* reply; const char* sent; const char* shown; } cases[] = {
      {"145800500\n", "F 145795500", "145.800 MHz"},  // to the 5 kHz step
      {"-145800500\n", nullptr, "not connected (error reply"},
      {"0\n", nullptr, "not connected (error reply"},
      {"RPRT -1\n", nullptr, "not connected (error reply"},
      {"garbage\n", nullptr, "not connected (error reply"},
      {"inf\n", nullptr, "not connected (error reply"},
      {"1e308\n", nullptr, "1.000e+302 MHz"},
  };
  for (const Case& c : cases) {
    FakeDaemon daemon(FakeDaemon::Kind::Replies, [&](const std::string& cmd) {
      return cmd == "f" ? std::string(c.reply) : std::string("RPRT 0\n");
    });
    int64_t runMs = 0;
    auto receiver = std::make_shared<RigctldReceiver>(DaemonAddress{"127.0.0.1", daemon.Port()}, [&] { return runMs; });
    std::vector<std::string> told;
    receiver->SetNotice([&](const std::string& line) { told.push_back(line); });
    std::string error;
    ASSERT_TRUE(receiver->Open(error)) << error;
    TuningTap rx(nullptr, receiver, true);
    rx.SetTuningStepMHz(0.005);
    ASSERT_TRUE(Until(rx, runMs, [&] { return !daemon.Commands().empty(); }));
    Pulse(rx, 0x06, runMs, 60);  // one Down pulse
    std::this_thread::sleep_for(std::chrono::milliseconds(300));
    for (int i = 0; i < 30; ++i) {
      rx.In(1);
      std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    std::vector<std::string> sets;
    for (const std::string& cmd : daemon.Commands())
      if (cmd.rfind("F ", 0) == 0) sets.push_back(cmd);
    EXPECT_EQ(sets, c.sent ? std::vector<std::string>{c.sent} : std::vector<std::string>{})
        << c.reply << ": a pulse from a frequency not known moves nothing";
    const std::string status = rx.Status();
    EXPECT_NE(status.find(c.shown), std::string::npos) << c.reply << ": " << status;
    EXPECT_LT(status.size(), 80u) << status;
    EXPECT_LE(told.size(), 1u) << "one line for the error replies, however many";
  }
}

}  // namespace
