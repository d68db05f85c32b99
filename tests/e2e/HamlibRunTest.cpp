// Whole runs with the station daemons in place of the interface unit: the real
// dummy rotator daemon on loopback follows a pass in test mode, the start-up
// check's ramps move nothing, and a daemon stopped in the middle of the pass
// gives the system's own "not connected" texts until it is back.
#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>
#include <cmath>
#include <thread>

#include "StationFixture.h"
#include "control/Start.h"
#include "platform/devices/HamlibDevices.h"
#include "support/Daemons.h"

using namespace testing_support;
using e2e::Snapshot;
using platform::scan::F10;

namespace {

// The example station's calibration (azimuth count 10 at 180 degrees, 2/3
// count a degree; elevation count 20 at 0, 2 counts a degree).
double AzimuthOfCount(double count) {
  double deg = (count - 10) / 0.6666666667 + 180;
  return deg > 360 ? deg - 360 : deg;
}
// A number on the panel, or -999 while none is written there.
int PanelNumber(const std::string& text) {
  try {
    return std::stoi(text);
  } catch (const std::exception&) {
    return -999;
  }
}
double AngleDiff(double a, double b) { return std::fabs(std::fmod(a - b + 540.0, 360.0) - 180.0); }

std::pair<double, double> SettledPosition(Daemon& d) {
  double az = NAN, el = NAN;
  for (int i = 0; i < 150; ++i) {  // the dummy turns about 6 degrees a second
    auto l = d.Ask("p", 2);
    if (l.size() == 2) {
      double a = std::stod(l[0]), e = std::stod(l[1]);
      if (a == az && e == el) break;
      az = a;
      el = e;
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(300));
  }
  return {az, el};
}

// A pass of SO-50 over Espoo (21 January 2018, 11:37-11:50 UTC) in test mode,
// 5 s a pass; the daemon is stopped when the satellite is 10 degrees up and
// started again ten passes later.
TEST(HamlibRun, TheDummyRotatorFollowsAPassAndSurvivesTheDaemonGoingAway) {
  Daemon rotctld("rotctld");
  if (!rotctld.Running()) GTEST_SKIP() << "rotctld is not installed";
  const Variant& v = kOrvela;
  const std::string dir = e2e::BuildStation(v);
  const auto before = e2e::StationFiles(dir);
  auto run = MakeRunAt(v, dir, 2018, 1, 21, 11, 30, 0, 500);
  platform::VirtualClock* clock = run->rig.clock;
  auto unit = std::make_shared<platform::RotctldUnit>(platform::DaemonAddress{"127.0.0.1", rotctld.Port()},
                                                      [clock] { return clock->MonotonicMs(); });
  std::string error;
  ASSERT_TRUE(unit->Open(error)) << error;
  run->rig.platform->Ports().Attach(0x378, 3, unit);
  run->rig.keys->Type("k5\r1\re5\r");
  run->rig.keys->PressAt(150 * 1000, F10);

  std::vector<Snapshot> shots;
  int64_t trackingMs = -1, stoppedMs = -1, restartedMs = -1;
  bool notConnectedSeen = false;
  run->rig.keys->observer = [&](const platform::Display& d, int64_t atMs) {
    Snapshot s = e2e::Capture(d, atMs);
    const bool tracking = s.At(1, 1, 4) == "Kork";
    if (tracking && trackingMs < 0) trackingMs = atMs;
    if (tracking) {
      // Real time for the daemon to take its commands while the run goes on.
      std::this_thread::sleep_for(std::chrono::milliseconds(5));
      const int el = PanelNumber(s.At(8, 1, 3));
      if (stoppedMs < 0 && el >= 10) {
        rotctld.Stop();
        stoppedMs = atMs;
      }
      if (stoppedMs >= 0 && restartedMs < 0) {
        if (s.At(14, 25, 19) == "Suunta: Ei ohjausta" && s.At(48, 25, 20) == "Korkeus: Ei ohjausta")
          notConnectedSeen = true;
        if (atMs - stoppedMs >= 5000) {
          EXPECT_TRUE(rotctld.Start());
          restartedMs = atMs;
          for (int i = 0; i < 2000 && !unit->Link().Connected(); ++i) {  // its next attempt, within the pause
            unit->Link().Poll();
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
          }
        }
      }
    }
    shots.push_back(std::move(s));
  };
  try {
    ProgramStart(*run->program);
  } catch (const ProgramExit& e) {
    run->exitCode = e.code;
    if (e.code != 0) {
      std::printf("ended: %s; %s\n", e.report.c_str(), unit->Status().c_str());
      for (int r = 1; r <= 25; ++r) std::printf("%s\n", run->TextAt(1, r, 80).c_str());
    }
  }
  run->rig.platform->Shutdown();
  ASSERT_EQ(run->exitCode, 0);
  EXPECT_TRUE(run->program->start.antennaControlOn) << "the check found both axes through the daemon";
  ASSERT_GE(trackingMs, 0);
  ASSERT_GE(restartedMs, 0) << "the satellite reached 10 degrees and the daemon was restarted";
  EXPECT_TRUE(notConnectedSeen) << "the rotator rows said 'Ei ohjausta' while the daemon was away";
  const auto& told = run->rig.platform->Notices().Told();
  ASSERT_EQ(told.size(), 1u) << "one line for the daemon gone";
  EXPECT_NE(told[0].find("rotator daemon 127.0.0.1:"), std::string::npos) << told[0];
  EXPECT_TRUE(run->rig.keys->Closed()) << "the screen was given back";
  EXPECT_EQ(e2e::StationFiles(dir), before) << "no data file changed";

  auto panel = [&](int64_t ms, int col) {
    int value = -999;
    for (const Snapshot& s : shots)
      if (s.atMs <= ms && s.At(1, 1, 4) == "Kork") value = PanelNumber(s.At(col, 1, 3));
    return value;
  };
  const auto& moves = unit->Moves();
  ASSERT_GE(moves.size(), 3u);
  EXPECT_GE(moves.front().runMs, trackingMs) << "the start-up ramps sent nothing";
  bool afterRestart = false;
  for (const auto& m : moves) {
    EXPECT_FALSE(m.runMs > stoppedMs && m.runMs < restartedMs) << "nothing sent while the daemon was away";
    afterRestart = afterRestart || m.runMs >= restartedMs;
    // Sent once settled (a pass or two after it was latched): within the
    // control threshold of 5 degrees and what the satellite moved meanwhile.
    EXPECT_LE(AngleDiff(m.az, panel(m.runMs, 17)), 12.0) << "azimuth " << m.az << " at " << m.runMs;
    EXPECT_LE(std::fabs(m.el - std::max(0, panel(m.runMs, 8))), 8.0) << "elevation " << m.el << " at " << m.runMs;
  }
  EXPECT_TRUE(afterRestart) << "control resumed when the daemon was back";
  // The dummy rotator ends where the last command sent it.
  auto [az, el] = SettledPosition(rotctld);
  EXPECT_NEAR(AngleDiff(az, moves.back().az), 0, 0.6);
  EXPECT_NEAR(el, moves.back().el, 0.6);
  EXPECT_NEAR(AngleDiff(moves.back().az, AzimuthOfCount(unit->Latched(0))), 0, 0.01);
  std::printf("%zu positions sent; the rotator stands at az %.1f el %.1f\n", moves.size(), az, el);
}

// A pulse-tuned pass of SO-50 (no CAT file) with the dummy radio daemon on
// the tuning lines beside the simulated interface unit: the radio follows the
// Down pulses by the station's step of 0.5 kHz and the Up pulses after the
// pass bring it back to the start frequency of 436.800 MHz.
TEST(HamlibRun, TheDummyRadioFollowsThePulsesAndReturnsAfterThePass) {
  Daemon rigctld("rigctld");
  if (!rigctld.Running()) GTEST_SKIP() << "rigctld is not installed";
  ASSERT_EQ(rigctld.Ask("F 436800000", 1), std::vector<std::string>{"RPRT 0"});
  const Variant& v = kOrvela;
  auto run = MakeRunAt(v, e2e::BuildStation(v), 2018, 1, 21, 11, 30, 0, 100);
  platform::VirtualClock* clock = run->rig.clock;
  auto receiver = std::make_shared<platform::RigctldReceiver>(
      platform::DaemonAddress{"127.0.0.1", rigctld.Port()}, [clock] { return clock->MonotonicMs(); });
  std::string error;
  ASSERT_TRUE(receiver->Open(error)) << error;
  platform::SimulatedInterfaceUnit* unit = run->rig.unit.get();
  run->rig.platform->Ports().Attach(0x378, 3, std::make_shared<platform::TuningTap>(run->rig.unit, receiver, true));
  run->rig.keys->Type("k10\r1\re5\r");
  run->rig.keys->PressAt(45 * 1000, F10);
  double lowestHz = 1e12;
  int mostSteps = 0;
  run->rig.keys->observer = [&](const platform::Display&, int64_t) {
    std::this_thread::sleep_for(std::chrono::milliseconds(2));
    receiver->Service();
    auto l = rigctld.Ask("f", 1);
    if (!l.empty()) lowestHz = std::min(lowestHz, std::stod(l[0]));
    mostSteps = std::max(mostSteps, unit->StepsBelowStart());
  };
  RunStart(*run);
  ASSERT_EQ(run->exitCode, 0);
  EXPECT_GT(mostSteps, 15) << "SO-50 falls well over 15 steps below its start frequency";
  EXPECT_EQ(unit->StepsBelowStart(), 0) << "the Up pulses after the pass";
  EXPECT_EQ(receiver->Pulses(-1), unit->DownPulses());
  EXPECT_EQ(receiver->Pulses(+1), unit->UpPulses());
  EXPECT_NEAR(lowestHz, 436800000.0 - mostSteps * 500.0, 500.0) << "the radio followed the Down pulses";
  double hz = 0;
  for (int i = 0; i < 300 && hz != 436800000.0; ++i) {
    receiver->Service();
    auto l = rigctld.Ask("f", 1);
    if (!l.empty()) hz = std::stod(l[0]);
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  }
  EXPECT_EQ(hz, 436800000.0) << "back on the start frequency";
  run->rig.platform->Shutdown();
}

}  // namespace

namespace {

// A station of today, as a new user sets it up: the dummy rotator and radio
// daemons on loopback, no interface unit, SO-50's CAT file of daemon
// commands. Taking SO-50 puts the radio (which stood at 145.000 MHz) on the
// start frequency of 436.800 MHz before its pass, the CAT file sets its mode
// and the split uplink, the Down steps follow "Frx =" through the pass, and
// the daemon log holds every command and reply.
class DaemonStation : public ::testing::TestWithParam<const Variant*> {};

double FrxShown(const std::string& text) {
  const size_t at = text.find("Frx = ");
  return at == std::string::npos ? NAN : std::atof(text.c_str() + at + 6);
}

TEST_P(DaemonStation, TheDummyRadioIsPutOnTheSatelliteAndFollowsThePass) {
  Daemon rotctld("rotctld"), rigctld("rigctld");
  if (!rotctld.Running() || !rigctld.Running()) GTEST_SKIP() << "the dummy daemons are not installed";
  ASSERT_EQ(rigctld.Ask("F 145000000", 1), std::vector<std::string>{"RPRT 0"});
  const Variant& v = *GetParam();
  const std::string dir = e2e::BuildStation(v);
  const std::string cat = "# SO-50 through the radio daemon\r\nrigctld\r\nM FM 15000\r\nS 1 VFOB\r\nI 145850000\r\n";
  WriteFile(dir, "SO-50com.dta", std::vector<uint8_t>(cat.begin(), cat.end()));
  auto run = MakeRunAt(v, dir, 2018, 1, 21, 11, 30, 0, 100);
  Program& p = *run->program;
  platform::VirtualClock* clock = run->rig.clock;
  auto runMs = [clock] { return clock->MonotonicMs(); };
  const std::string logPath = MakeTempDir("daemonrun") + "/daemons.log";
  std::string error;
  auto log = platform::DaemonLog::Open(logPath, runMs, error);
  ASSERT_TRUE(log) << error;
  auto unit = std::make_shared<platform::RotctldUnit>(platform::DaemonAddress{"127.0.0.1", rotctld.Port()}, runMs);
  auto receiver =
      std::make_shared<platform::RigctldReceiver>(platform::DaemonAddress{"127.0.0.1", rigctld.Port()}, runMs);
  unit->SetLog(log);
  receiver->SetLog(log);
  ASSERT_TRUE(unit->Open(error)) << error;
  ASSERT_TRUE(receiver->Open(error)) << error;
  run->rig.platform->Ports().Attach(0x378, 3, std::make_shared<platform::TuningTap>(unit, receiver, true));
  run->rig.platform->SetRig(receiver);
  run->rig.keys->Type("k10\r1\re5\r");
  run->rig.keys->PressAt(45 * 1000, platform::scan::F10);
  const int frequencyRow = v.IsOrvela() ? 21 : 12;
  std::vector<std::string> beforePass;  // f, m, s, i as the pass begins
  double lowestFrx = 1e12, lowestHz = 1e12;
  run->rig.keys->observer = [&](const platform::Display&, int64_t) {
    std::this_thread::sleep_for(std::chrono::milliseconds(2));  // real time for the daemons
    // In the pass: the CAT file was sent as SO-50 was taken, minutes before.
    if (!p.tracking.passKnown || !p.radio.catStartDone || p.track.elevationRounded < 0) return;
    if (beforePass.empty()) {
      EXPECT_EQ(p.radio.pulsesGiven, 0) << "no Down pulse yet";
      for (auto [command, lines] : {std::pair{"f", 1}, {"m", 2}, {"s", 2}, {"i", 1}})
        for (const std::string& l : rigctld.Ask(command, lines)) beforePass.push_back(l);
    }
    {
      lowestFrx = std::min(lowestFrx, FrxShown(run->TextAt(54, frequencyRow, 18)));
      auto l = rigctld.Ask("f", 1);
      if (!l.empty()) lowestHz = std::min(lowestHz, std::stod(l[0]));
    }
  };
  RunStart(*run);
  ASSERT_EQ(run->exitCode, 0);
  EXPECT_EQ(beforePass, (std::vector<std::string>{"436800000", "FM", "15000", "1", "VFOB", "145850000"}))
      << "on the start frequency, in FM, the uplink by split";
  EXPECT_LT(lowestFrx, 436.790) << "the pass was tuned down";
  EXPECT_NEAR(lowestHz, lowestFrx * 1e6, 1.0) << "the radio followed the Down steps shown";
  run->rig.platform->Shutdown();
  const std::vector<uint8_t> bytes = ReadFileBytes(logPath);
  const std::string text(bytes.begin(), bytes.end());
  for (const char* line : {"rig > F 436800000\n", "rig > M FM 15000\n", "rig > S 1 VFOB\n", "rig > I 145850000\n",
                           "rig < RPRT 0\n", "rig > f\n", "rot > p\n", "rot ! connected to 127.0.0.1:"})
    EXPECT_NE(text.find(line), std::string::npos) << line;
  // Every command sent had its reply (the two daemons' lines interleave).
  std::istringstream in(text);
  int sent = 0, answered = 0;
  std::map<std::string, std::string> prev;
  for (std::string line; std::getline(in, line);) {
    std::istringstream words(line);
    std::string ms, who, mark;
    words >> ms >> who >> mark;
    if (mark == ">") ++sent;
    if (mark == "<" && prev[who] != "<") ++answered;
    prev[who] = mark;
  }
  EXPECT_GT(sent, 20);
  EXPECT_GE(answered, sent - 2) << "at most one command a daemon under way as the run ended:\n" << text;
  EXPECT_TRUE(run->rig.platform->Notices().Told().empty());
}

INSTANTIATE_TEST_SUITE_P(BothPrograms, DaemonStation, ::testing::Values(&kOrvela, &kMirvalo), ProgramCaseName);

}  // namespace
