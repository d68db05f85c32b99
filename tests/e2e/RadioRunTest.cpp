// Whole passes in test mode with the simulated interface unit and its
// receiver on the printer port and a radio on COM1: the Down pulses follow
// the Doppler curve worked out here from the range rate, the Up pulses after
// the pass bring the receiver back to its start frequency, and a CAT file's
// lines reach the serial port with their pauses.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <fstream>
#include <functional>
#include <sstream>

#include "StationFixture.h"
#include "platform/devices/InterfaceUnit.h"
#include "platform/devices/Serial.h"
#include "support/RecordingPort.h"

using namespace testing_support;

namespace {

// What the run was doing at one presented screen.
struct Moment {
  int64_t atMs;  // of the virtual clock
  double now;    // day number
  double range;
  int elevation;
  int down, up;
};

constexpr double kStart = 436.800, kDownlink = 436.795, kOffset = 0.0015, kStep = 0.0005;  // the fixture's SO-50

struct PassRun {
  std::unique_ptr<Run> run;
  platform::SimulatedInterfaceUnit* receiver = nullptr;
  std::vector<Moment> moments;
  std::string dir;
  std::vector<std::string> frequencyLines;  // each different text of the frequency line
};

// SO-50 from 11:30 on 21 January 2018 in test mode, 10 s added to each clock reading.
PassRun TrackSo50(const Variant& v, const std::string& catFile, int64_t f10AtMs,
                  const std::function<std::string(std::string)>& editIni = nullptr) {
  PassRun r;
  r.dir = e2e::BuildStation(v, "", editIni);
  if (!catFile.empty()) WriteFile(r.dir, "SO-50com.dta", std::vector<uint8_t>(catFile.begin(), catFile.end()));
  r.run = MakeRunAt(v, r.dir, 2018, 1, 21, 11, 30, 0, 100);
  Program& p = *r.run->program;
  platform::InterfaceUnitSettings unit;  // both axes in automatic control
  unit.receiverKnown = true;
  unit.rxStartMHz = kStart;
  unit.rxStepMHz = kStep;
  r.receiver = r.run->rig.AttachUnit(&unit);
  std::string error;
  auto log = platform::SerialLog::Open(r.dir + "/com1.log", &p.platform.ClockSource(), error);
  EXPECT_TRUE(log) << error;
  p.platform.Ports().Attach(0x3F8, 8, log);
  r.run->rig.keys->Type("k10\r1\re5\r");
  r.run->rig.keys->PressAt(f10AtMs, platform::scan::F10);
  // One moment a loop pass: the first screen after the range has changed
  // still belongs to the instant the range was computed for.
  const int frequencyRow = v.IsOrvela() ? 21 : 12;
  r.run->rig.keys->observer = [&r, &p, frequencyRow](const platform::Display&, int64_t atMs) {
    if (!p.tracking.passKnown || p.track.range == 0) return;
    const std::string line = r.run->TextAt(54, frequencyRow, 18);
    if (r.frequencyLines.empty() || r.frequencyLines.back() != line) r.frequencyLines.push_back(line);
    if (!r.moments.empty() && r.moments.back().range == p.track.range) {
      r.moments.back().down = r.receiver->DownPulses();
      r.moments.back().up = r.receiver->UpPulses();
      return;
    }
    r.moments.push_back({atMs, p.clock.now, p.track.range, p.track.elevationRounded, r.receiver->DownPulses(),
                         r.receiver->UpPulses()});
  };
  RunStart(*r.run);
  EXPECT_EQ(r.run->exitCode, 0);
  return r;
}

// The range (km) at instant t (day number), interpolated between moments.
double RangeAt(const std::vector<Moment>& m, double t) {
  for (size_t i = 1; i < m.size(); ++i)
    if (m[i - 1].now <= t && t <= m[i].now && m[i].now > m[i - 1].now)
      return m[i - 1].range + (m[i].range - m[i - 1].range) * (t - m[i - 1].now) / (m[i].now - m[i - 1].now);
  return NAN;
}

// Steps below the start frequency for the receive frequency at instant t:
// the Doppler shift of the range rate (central difference over 20 s).
int ExpectedSteps(const std::vector<Moment>& m, double t) {
  const double dt = 10.0 / 86400;
  const double rateKmH = (RangeAt(m, t - dt) - RangeAt(m, t + dt)) / (2 * dt * 24);  // approaching positive
  const double rx = kDownlink + kOffset + kDownlink * rateKmH / 1.08e9;
  return std::max(0, static_cast<int>(std::floor((kStart - rx) / kStep)));
}

// One pass of SO-50 without a CAT file, checked against the Doppler curve.
void CheckPulseTunedPass(const Variant& v) {
  PassRun r = TrackSo50(v, "", 45 * 1000);
  const std::vector<Moment>& m = r.moments;
  ASSERT_FALSE(m.empty());
  // The pass: from the first moment above the horizon to the last.
  size_t rise = 0, set = 0;
  for (size_t i = 0; i < m.size() && !(set && m[i].elevation < 0); ++i)
    if (m[i].elevation >= 0) {
      if (!rise) rise = i;
      set = i;
    }
  ASSERT_GT(set, rise + 20) << "a pass was tracked";
  const Program& p = *r.run->program;
  EXPECT_TRUE(p.radio.upDownMode) << "no CAT file: pulse tuning alone";

  // At a few instants of the pass the receiver stands where the Doppler
  // shift puts the receive frequency: allow for the sampling (a sample is up
  // to one loop pass and 5.4 s old) by the change of the curve over 20 s.
  for (double f : {0.55, 0.62, 0.7, 0.85}) {
    const Moment& at = m[rise + static_cast<size_t>((set - rise) * f)];
    const int expected = ExpectedSteps(m, at.now);
    const int slack = 1 + std::abs(ExpectedSteps(m, at.now - 20.0 / 86400) - expected);
    EXPECT_NEAR(at.down, expected, slack) << "at " << f << " of the pass";
    EXPECT_EQ(at.up, 0);
  }
  const int total = m[set].down;
  EXPECT_GT(total, 15) << "SO-50 falls well over 15 steps of 0.5 kHz below 436.800";
  EXPECT_EQ(r.receiver->DownPulses(), total) << "no Down pulse after the pass";
  EXPECT_EQ(r.receiver->UpPulses(), total) << "the receiver is back on its start frequency";
  EXPECT_EQ(r.receiver->StepsBelowStart(), 0);
  ASSERT_TRUE(r.receiver->ReceiverMHz());
  EXPECT_NEAR(*r.receiver->ReceiverMHz(), kStart, 1e-9);
  EXPECT_EQ(p.radio.pulsesGiven, 0);
  EXPECT_TRUE(p.start.antennaControlOn) << "the pulses shared the port with the rotators";
  // The operator saw the speed before the pass, the receiver's frequency
  // step by step during it, and the speed again after it.
  const std::vector<std::string>& seen = r.frequencyLines;
  auto shown = [&seen](const std::string& text) { return std::find(seen.begin(), seen.end(), text) != seen.end(); };
  EXPECT_TRUE(shown("Frx = 436.8000 MHz")) << "the start frequency before the first pulse";
  EXPECT_TRUE(shown("Frx = " + text::RealText(kStart - total * kStep, 8, 4) + " MHz")) << "the lowest";
  int steps = 0;  // the frequency shown goes down in whole steps
  for (const std::string& line : seen) {
    if (line.rfind("Frx = ", 0) != 0) continue;
    const double mhz = std::stod(line.substr(6, 8));
    const int k = static_cast<int>(std::lround((kStart - mhz) / kStep));
    EXPECT_NEAR(mhz, kStart - k * kStep, 0.00005) << line;
    EXPECT_GE(k, steps) << line;
    steps = k;
  }
  EXPECT_EQ(steps, total);
  ASSERT_GE(seen.size(), 3u);
  EXPECT_EQ(seen[1].substr(0, 9), "Lahestyi ") << "after the blank line of the first sample";
  EXPECT_EQ(seen.back().substr(0, 9), "Loittoni ");
}

TEST(RadioRun, DownPulsesFollowTheDopplerCurveAndUpPulsesBringTheReceiverBack) {
  for (const Variant* v : {&kOrvela, &kMirvalo}) {
    SCOPED_TRACE(v->name);
    CheckPulseTunedPass(*v);
  }
}

// SO-50 with its downlink not filled in (0 in the table): its receive
// frequency is the receiver offset, 873,597 steps below the start frequency.
// The receiver cannot follow it: no Down pulse, the start frequency on the
// screen, nothing given back, and the loop goes on at its pace all through
// the pass.
TEST(RadioRun, ASatelliteWithoutADownlinkGetsNoPulsesAndTheLoopGoesOn) {
  auto noDownlink = [](std::string ini) {
    const std::string from = "downlinkMHz = 436.795";
    return ini.replace(ini.find(from), from.size(), "downlinkMHz = 0");
  };
  for (const Variant* v : {&kOrvela, &kMirvalo}) {
    SCOPED_TRACE(v->name);
    PassRun r = TrackSo50(*v, "", 45 * 1000, noDownlink);
    const std::vector<Moment>& m = r.moments;
    int above = 0;
    for (size_t i = 1; i < m.size(); ++i) {
      ASSERT_GT(m[i].now, m[i - 1].now) << "the clock moves with every pass";
      if (m[i - 1].elevation < 0) continue;
      ++above;
      ASSERT_LT(m[i].atMs - m[i - 1].atMs, 1000) << "a loop pass of the pass at " << m[i].atMs << " ms took over a second";
    }
    EXPECT_GT(above, 20) << "the whole pass was tracked";
    EXPECT_LT(m.back().elevation, 0) << "and it has ended";
    EXPECT_EQ(r.receiver->DownPulses(), 0);
    EXPECT_EQ(r.receiver->UpPulses(), 0);
    EXPECT_TRUE(r.run->program->radio.upDownMode) << "no CAT file: pulse tuning, which stays where it is";
    for (const std::string& line : r.frequencyLines) {
      if (line.rfind("Frx = ", 0) == 0) {
        EXPECT_EQ(line, "Frx = 436.8000 MHz") << "the start frequency, throughout";
      }
    }
    EXPECT_NE(std::find(r.frequencyLines.begin(), r.frequencyLines.end(), "Frx = 436.8000 MHz"), r.frequencyLines.end());
  }
}

// F5 takes the receiver off SO-50 (pulse tuned, no CAT file) for the ISS,
// which has a CAT file. With Down pulses given both programs give them back
// as Up pulses; without, MIRVALO sets the radio up for the new satellite at
// once, before its frequencies are shown, and its start tuning then does not
// send the file again, while ORVELA leaves that to the start tuning.
TEST(RadioRun, F5HandsTheRadioOverAsEachProgramDoes) {
  struct Case {
    const Variant* v;
    bool duringThePass;  // F5 after Down pulses, else before the pass
    bool catBeforeSummary;
    const char* why;
  } cases[] = {
      {&kOrvela, true, false, "the Down pulses given back"},
      {&kMirvalo, true, false, "the Down pulses given back"},
      {&kOrvela, false, false, "nothing to give back: the start tuning sends the new file"},
      {&kMirvalo, false, true, "nothing to give back: the new file at once, and only once"},
  };
  const std::string cat = "com1 9600baud 8bit 1stop\r\nFA;\r\n";
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.v->name) + ": " + c.why);
    const std::string dir = e2e::BuildStation(*c.v);
    WriteFile(dir, "ISScom.dta", std::vector<uint8_t>(cat.begin(), cat.end()));
    auto run = MakeRunAt(*c.v, dir, 2018, 1, 21, 11, 30, 0, 100);
    Program& p = *run->program;
    auto uart = std::make_shared<RecordingPort>(p.platform.ClockSource(), 0x60);
    p.platform.Ports().Attach(0x3F8, 8, uart);
    platform::SimulatedInterfaceUnit& unit = *run->rig.unit;
    run->rig.keys->Type("k10\r1\re5\r");
    int downAtF5 = -1;
    int64_t summaryMs = -1;
    bool ended = false;
    run->rig.keys->observer = [&](const platform::Display& d, int64_t atMs) {
      const TrackingState& t = p.tracking;
      if (downAtF5 < 0 && t.currentSatName == "SO-50" && t.selectionState == SelectionState::Normal &&
          p.radio.catStartDone && t.passKnown &&
          (c.duringThePass ? unit.DownPulses() >= 3 : p.track.elevationRounded < 0)) {
        downAtF5 = unit.DownPulses();
        run->rig.keys->Press(platform::scan::F5);
        run->rig.keys->TypeAt(atMs + 3000, "6\r");  // once the list is shown
      }
      if (downAtF5 >= 0 && summaryMs < 0 && text::ToUtf8(d.RowText(2)).find("Up-link     145.990 MHz") == 2)
        summaryMs = atMs;
      if (!ended && summaryMs > 0 && atMs > summaryMs + 10000) {  // the ISS tracked for a while
        ended = true;
        run->rig.keys->Press(platform::scan::F10);
      }
    };
    RunStart(*run);
    ASSERT_EQ(run->exitCode, 0);
    ASSERT_EQ(p.tracking.currentSatName, "ISS");
    ASSERT_GE(downAtF5, c.duringThePass ? 3 : 0);
    EXPECT_EQ(unit.UpPulses(), downAtF5) << "every Down pulse given back, no more";
    std::vector<int64_t> sent;  // the bytes to the radio: a transmit write after a status read
    for (size_t i = 1; i < uart->accesses.size(); ++i)
      if (uart->accesses[i].write && uart->accesses[i].offset == 0 && !uart->accesses[i - 1].write)
        sent.push_back(uart->accesses[i].ms);
    ASSERT_EQ(sent.size(), 3u) << "the ISS's file sent once";
    ASSERT_GT(summaryMs, 0);
    if (c.catBeforeSummary) EXPECT_LT(sent[0], summaryMs);
    else EXPECT_GT(sent[0], summaryMs + 2000) << "after the summary, by the start tuning";
  }
}

TEST(RadioRun, ACatFileIsSentAtTheStartAndAgainAfterThePass) {
  PassRun r = TrackSo50(kOrvela, "# SO-50\r\ncom1 4800baud 8bit 2stop\r\nFA1;\r\nMD4;\r\n", 45 * 1000);
  const int upPulses = r.receiver->UpPulses();
  r.run.reset();  // the log is complete once the port is gone
  std::ifstream in(r.dir + "/com1.log");
  std::vector<std::pair<long, std::string>> lines;
  long ms;
  std::string rest;
  while (in >> ms && std::getline(in, rest)) lines.push_back({ms, rest});
  ASSERT_GE(lines.size(), 1u + 2 * 8) << "the set-up and the two lines, twice";
  EXPECT_EQ(lines[0].second, " set 4800 8N2");
  const char* bytes[] = {" tx 46", " tx 41", " tx 31", " tx 3B", " tx 4D", " tx 44", " tx 34", " tx 3B"};
  for (int i = 0; i < 8; ++i) EXPECT_EQ(lines[1 + i].second, bytes[i]) << i;
  EXPECT_EQ(lines[2].first - lines[1].first, 1) << "1 ms a byte";
  EXPECT_EQ(lines[5].first - lines[4].first, 501) << "500 ms after the line";
  // After the pass the file is sent again (no second set-up line: the settings are the same).
  ASSERT_EQ(lines.size(), 1u + 2 * 8);
  for (int i = 0; i < 8; ++i) EXPECT_EQ(lines[9 + i].second, bytes[i]) << i;
  int64_t setMs = -1;
  for (size_t i = 1; i < r.moments.size() && setMs < 0; ++i)
    if (r.moments[i - 1].elevation >= 0 && r.moments[i].elevation < 0) setMs = r.moments[i].atMs;
  ASSERT_GT(setMs, 0);
  EXPECT_GE(lines[9].first, setMs) << "the second time once the satellite has set";
  EXPECT_LT(lines[9].first, setMs + 2000 + 100) << "after the two seconds of the test-mode notice";
  EXPECT_EQ(upPulses, 0) << "the CAT file, not Up pulses, brings the radio back";
}

}  // namespace
