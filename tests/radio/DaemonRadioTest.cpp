// The radio behind the radio daemon as the system drives it: a CAT file of
// daemon commands (its set-up line "rigctld"), and the radio put on the
// satellite's start frequency wherever the pulse tuning takes it to sit
// there. The daemon is played by a loopback daemon of the test that records
// every command and answers as each case needs.
#include <gtest/gtest.h>

#include <chrono>
#include <thread>

#include "RadioFixture.h"
#include "control/Retune.h"
#include "platform/devices/HamlibDevices.h"
#include "radio/Cat.h"
#include "radio/Pulses.h"
#include "support/Daemons.h"

using namespace radio_test;
using testing_support::FakeDaemon;

namespace {

// The radio daemon of a rig: a receiver on the loopback daemon, bound to the
// platform as the options bind it, its faults told on the notice board.
std::shared_ptr<platform::RigctldReceiver> BindDaemon(Rig& r, FakeDaemon& daemon) {
  Program& p = r.P();
  auto receiver = std::make_shared<platform::RigctldReceiver>(
      platform::DaemonAddress{"127.0.0.1", daemon.Port()}, [&p] { return p.platform.ClockSource().MonotonicMs(); });
  receiver->SetNotice([&p](const std::string& line) { p.platform.Notices().Tell(line); });
  receiver->SetTuningStepMHz(p.setup.tuningStepMHz);
  std::string error;
  EXPECT_TRUE(receiver->Open(error)) << error;
  p.platform.SetRig(receiver);
  return receiver;
}

// The commands the daemon received, without the frequency read-backs.
std::vector<std::string> Commands(FakeDaemon& daemon) {
  std::vector<std::string> got;
  for (const std::string& c : daemon.Commands())
    if (c != "f") got.push_back(c);
  return got;
}

// Serves the receiver for a while of real time (the daemon lives in it).
void Serve(platform::RigctldReceiver& receiver, int ms) {
  for (int i = 0; i < ms / 5; ++i) {
    receiver.Service();
    std::this_thread::sleep_for(std::chrono::milliseconds(5));
  }
}

void WriteCatFile(const Rig& r, const std::string& content) {
  testing_support::WriteFile(r.dir, "AO-91com.dta", std::vector<uint8_t>(content.begin(), content.end()));
}

TEST(DaemonCat, TheLinesGoToTheDaemonAsCommands) {
  const std::string longLine = "V VFOA" + std::string(94, 'x');
  struct Case {
    const char* name;
    std::string file;
    bool daemonBound;
    std::vector<std::string> commands;  // as the daemon received them
    int64_t ms;                         // the run's time the CAT step took
    std::vector<std::string> told;      // a piece of each line told
    int serialBytes;
  } cases[] = {
      {"comments, blank and long lines",
       "# the radio for AO-91\r\nrigctld\r\n# not sent\r\nM FM 15000\r\n\r\n   \r\n" + longLine + "\r\n",
       true, {"M FM 15000", longLine.substr(0, 80)}, 4 * 500, {}, 0},
      {"lines before the set-up line are not sent", "F 1\r\n  rigctld \r\nF 436795000\r\n", true, {"F 436795000"},
       500, {}, 0},
      {"a refused command is told once and the file goes on",
       "rigctld\r\nM FM 15000\r\nX BAD\r\nX WORSE\r\nF 436795000\r\n", true,
       {"M FM 15000", "X BAD", "X WORSE", "F 436795000"}, 4 * 500, {"'X BAD' refused: RPRT -11"}, 0},
      {"a daemon gone mid-file: the rest is not sent, told once",
       "rigctld\r\nM FM 15000\r\nHANG\r\nF 436795000\r\nS 1 VFOB\r\n", true, {"M FM 15000", "HANG"}, 4 * 500,
       {"no reply within 1.5 s", "'F 436795000' not sent: the daemon is away"}, 0},
      {"the end-of-file mark ends the file", "rigctld\r\nM FM 15000\r\n\x1A\r\nF 436795000\r\n", true,
       {"M FM 15000"}, 500, {}, 0},
      {"no radio daemon bound: one line, nothing sent", "rigctld\r\nM FM 15000\r\nF 436795000\r\n", false, {}, 0,
       {"AO-91com.dta: a CAT file for the radio daemon, and no radio daemon is bound"}, 0},
      {"a serial file stays serial", "com1 9600baud 8bit 1stop\r\nrigctld\r\n", true, {}, 7 + 500, {}, 7},
  };
  for (const Case& c : cases) {
    Rig r = MakeRig(kOrvela);
    Program& p = r.P();
    FakeDaemon daemon(FakeDaemon::Kind::Replies, [](const std::string& cmd) {
      if (cmd == "f") return std::string("145900000\n");
      if (cmd == "HANG") return std::string();
      return std::string(cmd.rfind("X ", 0) == 0 ? "RPRT -11\n" : "RPRT 0\n");
    });
    std::shared_ptr<platform::RigctldReceiver> receiver;
    if (c.daemonBound) receiver = BindDaemon(r, daemon);
    WriteCatFile(r, c.file);
    const int64_t t0 = r.Ms();
    CatStep(p, "AO-91");
    EXPECT_EQ(r.Ms() - t0, c.ms) << c.name;
    if (receiver) Serve(*receiver, 50);
    EXPECT_EQ(Commands(daemon), c.commands) << c.name;
    EXPECT_FALSE(p.radio.upDownMode) << "a CAT file is there: " << c.name;
    EXPECT_TRUE(p.radio.catStartDone) << c.name;
    const auto& told = p.platform.Notices().Told();
    ASSERT_EQ(told.size(), c.told.size()) << c.name << (told.empty() ? "" : ": " + told[0]);
    for (size_t i = 0; i < told.size(); ++i) EXPECT_NE(told[i].find(c.told[i]), std::string::npos) << told[i];
    int bytes = 0;
    for (size_t i = 1; i < r.uart->accesses.size(); ++i)
      bytes += r.uart->accesses[i].write && r.uart->accesses[i].offset == 0 && !r.uart->accesses[i - 1].write;
    EXPECT_EQ(bytes, c.serialBytes) << "the serial port sends only a serial file's lines: " << c.name;
    // The same file again (after a pass): no second line for what was told.
    CatStep(p, "AO-91");
    EXPECT_EQ(p.platform.Notices().Told().size(), c.told.size()) << c.name;
  }
}

// The radio is put on the start frequency (F, in whole hertz) when the
// satellite is taken, when its tuning starts afresh after a pass (Up pulses
// given back, or its CAT file sent after the F), and at a switch of the
// alternation (the other satellite taken); a satellite without a start
// frequency leaves the radio where it is.
TEST(DaemonCat, TheRadioIsPutOnTheStartFrequency) {
  struct Case {
    const char* name;
    std::function<void(Program&)> act;
    bool catFile;
    std::vector<std::string> commands;  // the last the daemon received
  } cases[] = {
      {"taken", [](Program& p) { RadioTakeOver(p); }, false, {"F 145900000"}},
      {"taken without a start frequency",
       [](Program& p) {
         p.frequencies.entries[0].tuneStartMHz = 0;
         RadioTakeOver(p);
       },
       false, {}},
      {"restart after the Up pulses",
       [](Program& p) {
         p.radio.rxFreq = 145.889;
         DownPulseStep(p);
         UpPulseStep(p);
       },
       false, {"F 145900000"}},
      {"restart after the pass, before its CAT file",
       [](Program& p) {
         p.radio.upDownMode = false;
         p.radio.pulsesGiven = 3;
         p.track.elevationRounded = -1;
         EndOfPassRetune(p);
       },
       true, {"F 145900000", "M FM 15000"}},
      {"a switch takes the other satellite",
       [](Program& p) {
         p.tracking.currentSatName = "AO-73";
         RadioTakeOver(p);
       },
       false, {"F 145935000"}},
  };
  for (const Case& c : cases) {
    Rig r = MakeRig(kOrvela);
    Program& p = r.P();
    FrequencyEntry& ao91 = p.frequencies.entries[0];
    ao91.rigSatName = "AO-91";
    ao91.downlinkMHz = ao91.tuneStartMHz = 145.900;
    FrequencyEntry& ao73 = p.frequencies.entries[1];
    ao73.rigSatName = "AO-73";
    ao73.downlinkMHz = 145.950;
    ao73.tuneStartMHz = 145.935;
    p.radio.frequencies = FindSatelliteFrequencies(p.frequencies, "AO-91");
    if (c.catFile) WriteCatFile(r, "rigctld\r\nM FM 15000\r\n");
    FakeDaemon daemon(FakeDaemon::Kind::Replies, [](const std::string& cmd) {
      return cmd == "f" ? std::string("145000000\n") : std::string("RPRT 0\n");
    });
    auto receiver = BindDaemon(r, daemon);
    Serve(*receiver, 50);  // the first read-back: the radio stood at 145.000 MHz
    // The pulses reach the receiver as the tuning lines of the printer port do.
    p.platform.Ports().Attach(0x378, 3, std::make_shared<platform::TuningTap>(r.lpt, receiver, true));
    c.act(p);
    Serve(*receiver, 100);
    std::vector<std::string> got = Commands(daemon);
    // Pulses go as the daemon takes them (some may be sent together): the last commands count.
    if (got.size() > c.commands.size()) got.erase(got.begin(), got.end() - static_cast<long>(c.commands.size()));
    EXPECT_EQ(got, c.commands) << c.name;
    EXPECT_EQ(Commands(daemon).size() > c.commands.size(), std::string(c.name).rfind("restart after the Up", 0) == 0)
        << "only the pulses sent more: " << c.name;
    EXPECT_TRUE(p.platform.Notices().Told().empty()) << c.name;
  }
}

}  // namespace
