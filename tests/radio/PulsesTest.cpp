// Up/Down pulse tuning: when Down pulses are given and how many, their
// patterns and timing on the control register, the Up pulses back, the switch
// pulses between alternating satellites, the test-mode display and the beeps.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>

#include "RadioFixture.h"
#include "radio/Doppler.h"
#include "radio/Pulses.h"

using namespace radio_test;
using testing_support::PortAccess;

namespace {

TEST(Pulses, DownPulsesFollowTheFallingFrequencyInWholeSteps) {
  Rig r = MakeRig(kOrvela);
  Program& p = r.P();
  RadioState& s = p.radio;
  struct Step { double rx; int pulsesGiven; double tuned; const char* why; } steps[] = {
      {145.8960, 0, 145.9000, "0.004 below: less than a step, no pulse"},
      {145.8890, 2, 145.8900, "0.011 below: n = 2, two pulses"},
      {145.8851, 2, 145.8900, "still less than a step below the tuned frequency"},
      {145.8849, 3, 145.8850, "one more step"},
      {145.8990, 3, 145.8850, "rising again: no pulse, nothing recomputed"},
  };
  for (const auto& st : steps) {
    s.rxFreq = st.rx;
    DownPulseStep(p);
    EXPECT_EQ(s.pulsesGiven, st.pulsesGiven) << st.why;
    EXPECT_NEAR(s.tunedFreq, st.tuned, 1e-9) << st.why;
    EXPECT_EQ(Pulses(*r.lpt, kDownPulse), st.pulsesGiven) << st.why;
  }
  EXPECT_EQ(Pulses(*r.lpt, kUpPulse), 0);
}

TEST(Pulses, APulseIsThePatternForPulseMsThenIdleForPulseMs) {
  Rig r = MakeRig(kOrvela);
  Program& p = r.P();
  p.radio.rxFreq = 145.8890;
  const int64_t t0 = r.Ms();
  DownPulseStep(p);
  const std::vector<PortAccess> w = r.lpt->Writes();
  ASSERT_EQ(w.size(), 4u);
  const uint8_t expected[] = {kDownPulse, kTuningIdle, kDownPulse, kTuningIdle};
  for (size_t i = 0; i < 4; ++i) {
    EXPECT_EQ(w[i].offset, 2) << "the control register";
    EXPECT_EQ(w[i].value, expected[i]) << i;
    EXPECT_EQ(w[i].ms - t0, static_cast<int64_t>(i) * 60) << i;
  }
  EXPECT_EQ(r.Ms() - t0, 4 * 60) << "the pause after the last pulse too";
}

TEST(Pulses, StartFrequencyAboveTheReceiveFrequencyOrNoTuning) {
  struct Case { double start, step; bool on; const char* why; } cases[] = {
      {10.0, 0.005, false, "exactly 10.0 MHz: no pulse tuning"},
      {10.0001, 0.005, true, "above 10 MHz"},
      {145.9, 0.0, false, "a zero tuning step: no pulse tuning for any satellite"},
  };
  for (const auto& c : cases) {
    Rig r = MakeRig(kOrvela, c.start, c.step);
    Program& p = r.P();
    p.frequencies.entries[3].rigSatName = "AO-91";
    p.frequencies.entries[3].tuneStartMHz = c.start;
    p.frequencies.entries[3].downlinkMHz = 145.96;
    p.radio.pulsesGiven = 7;
    p.radio.pulseRestart = false;
    p.radio.rxFreq = 145.0;
    RadioTakeOver(p);
    EXPECT_EQ(p.radio.frequencies.pulseTuningOn, c.on) << c.why;
    EXPECT_NEAR(p.radio.frequencies.tuneStartFreq, c.start, 1e-9) << "still shown in the summary: " << c.why;
    EXPECT_TRUE(p.radio.pulseRestart);
    EXPECT_EQ(p.radio.pulsesGiven, 0);
    EXPECT_EQ(p.radio.rxFreq, 0);
  }

  // A receiver set below the downlink: never a pulse, the start frequency shown.
  Rig r = MakeRig(kOrvela);
  Program& p = r.P();
  p.radio.dopplerRefRange = 1000;
  p.radio.dopplerRefTime = 12.0;
  p.radio.frequencies.downlinkFreq = 145.905;
  p.track.elevationRounded = 30;
  for (int i = 1; i <= 3; ++i) {
    p.track.range = 1000 + 30 * i;  // receding: the receive frequency falls, but stays above the start
    p.clock.utcHours = 12.0 + 0.002 * i;
    DopplerSample(p);
  }
  EXPECT_LT(p.radio.rxFreq, 145.905);
  EXPECT_GT(p.radio.rxFreq, 145.900);
  EXPECT_TRUE(r.lpt->accesses.empty());
  EXPECT_EQ(r.run->TextAt(54, 21, 21), "Frx = 145.9000 MHz   ");
  EXPECT_EQ(r.run->TextAt(54, 20, 22), std::string(22, ' ')) << "no Doppler line with pulse tuning";
}

// The receiver follows only from a start frequency within reach of the
// receive frequency at zero Doppler (downlink plus receiver offset): at most
// 10 MHz and at most the longest train away (3 minutes of pulses: 1,500 at
// the fixture's 60 ms). An entry not filled in or damaged gets no pulses, and
// so none back; a pass whose Doppler shift goes beyond the longest train gets
// its pulses up to it.
TEST(Pulses, OnlyAStartFrequencyWithinReachOfTheDownlinkIsFollowed) {
  struct Case {
    double start, downlink, offset, rx, step;
    int pulses;
    const char* why;
  } cases[] = {
      {436.800, 436.795, 0.0015, 436.7898, 0.0005, 20, "an entry filled in: the count as ever"},
      {436.800, 0, 0.0015, 0.0015, 0.0005, 0, "a downlink of 0: 873,597 steps below, no pulse"},
      {12.0, 0, 0, 0, 0.005, 0, "a downlink of 0 is out of reach of every start frequency"},
      {12.0, 5.0, 0, 4.99, 0.001, 0, "7 MHz apart at 1 kHz steps: 7,000 pulses, beyond the longest train"},
      {12.0, 5.0, 0, 4.9875, 0.005, 1402, "7 MHz apart at 5 kHz steps: 1,400 pulses, within it"},
      {437.8, 436.8, 0, 436.79, 0.00001, 0, "1 MHz apart at 10 Hz steps: 100,000 pulses"},
      {436.8, 436.799, 0, 436.78, 0.00001, 1500, "within reach, a Doppler shift beyond it: up to the longest train"},
      {1.7e38, 436.795, 0.0015, 436.79, 0.0005, 0, "a damaged start frequency"},
      {30.0, 20.0, 0, 20.0, 0.5, 20, "exactly 10 MHz apart: within reach"},
      {30.0, 19.5, 0, 19.5, 0.5, 0, "10.5 MHz apart: out of reach"},
      {28.1, 435.0, -407.0, 27.9898, 0.005, 22, "the receiver offset counts, as in the receive frequency"},
  };
  for (const Case& c : cases) {
    Rig r = MakeRig(kOrvela, c.start, c.step);
    Program& p = r.P();
    p.radio.frequencies.downlinkFreq = c.downlink;
    p.radio.frequencies.offsetMHz = c.offset;
    p.radio.rxFreq = c.rx;
    DownPulseStep(p);
    EXPECT_EQ(p.radio.pulsesGiven, c.pulses) << c.why;
    EXPECT_EQ(Pulses(*r.lpt, kDownPulse), c.pulses) << c.why;
    if (c.pulses == 0) {
      EXPECT_EQ(p.radio.tunedFreq, p.radio.frequencies.tuneStartFreq) << "the start frequency shown: " << c.why;
    }
    UpPulseStep(p);
    EXPECT_EQ(Pulses(*r.lpt, kUpPulse), c.pulses) << "given back: " << c.why;
  }
}

TEST(Pulses, UpPulsesGiveBackWhatThePassTook) {
  Rig r = MakeRig(kOrvela);
  Program& p = r.P();
  p.radio.rxFreq = 145.8860;
  DownPulseStep(p);
  ASSERT_EQ(p.radio.pulsesGiven, 2);
  WriteDosTextAt(p, 48, 24, "xxxxxxxxxxxxxxxxxxxxxxxxx");
  UpPulseStep(p);
  EXPECT_EQ(Pulses(*r.lpt, kUpPulse), 2);
  EXPECT_EQ(p.radio.pulsesGiven, 0);
  EXPECT_TRUE(p.radio.pulseRestart);
  EXPECT_EQ(r.run->TextAt(48, 24, 25), std::string(25, ' '));

  // With nothing to give back: no pulse, but the count line blanked and a restart.
  r.lpt->accesses.clear();
  p.radio.pulseRestart = false;
  WriteDosTextAt(p, 48, 24, "xxxxxxxxxxxxxxxxxxxxxxxxx");
  UpPulseStep(p);
  EXPECT_TRUE(r.lpt->accesses.empty());
  EXPECT_TRUE(p.radio.pulseRestart);
  EXPECT_EQ(r.run->TextAt(48, 24, 25), std::string(25, ' '));
}

TEST(Pulses, WithAntennaControlTheAxisSelectionIsPutBack) {
  Rig r = MakeRig(kOrvela);
  Program& p = r.P();
  p.start.antennaControlOn = true;
  p.rotator.controlShadow = 0x0C;  // azimuth selected at the last axis operation
  p.radio.rxFreq = 145.8890;
  DownPulseStep(p);
  std::vector<PortAccess> w = r.lpt->Writes();
  ASSERT_EQ(w.size(), 5u);
  EXPECT_EQ(w.back().value, 0x0C) << "after the pulse train";
  r.lpt->accesses.clear();
  UpPulseStep(p);
  w = r.lpt->Writes();
  ASSERT_EQ(w.size(), 5u);
  EXPECT_EQ(w[3].value, kTuningIdle);
  EXPECT_EQ(w.back().value, 0x0C);
  r.lpt->accesses.clear();
  UpPulseStep(p);
  w = r.lpt->Writes();
  ASSERT_EQ(w.size(), 1u) << "no pulse to give back: the selection is still put back";
  EXPECT_EQ(w[0].value, 0x0C);
}

TEST(Pulses, SwitchPulsesBetweenAlternatingSatellites) {
  struct Case {
    double first, second;
    bool onFirst;  // the satellite left is the first one
    uint8_t pattern;
    int pulses, counted;
    const char* why;
  } cases[] = {
      {145.900, 145.900, true, kUpPulse, 0, 0, "equal start frequencies: no switch pulses"},
      {145.900, 145.930, true, kUpPulse, 6, 0, "to the higher second satellite: Up"},
      {145.930, 145.900, true, kDownPulse, 6, 0, "to a lower second satellite: Down"},
      {145.900, 145.930, false, kDownPulse, 6, 6, "back to the lower first: Down, and counted"},
  };
  for (const auto& c : cases) {
    Rig r = MakeRig(kOrvela);
    Program& p = r.P();
    TrackingState& t = p.tracking;
    t.alternationActive = true;
    t.firstSatName = "AO-91";
    t.secondSatName = "AO-73";
    t.currentSatName = c.onFirst ? "AO-91" : "AO-73";
    t.firstTuneStart = c.first;
    t.secondTuneStart = c.second;
    UpPulseStep(p);
    EXPECT_EQ(Pulses(*r.lpt, c.pattern), c.pulses) << c.why;
    EXPECT_EQ(Pulses(*r.lpt, c.pattern == kUpPulse ? kDownPulse : kUpPulse), 0) << c.why;
    EXPECT_EQ(p.radio.pulsesGiven, c.counted) << c.why;
  }
  // 2.5 steps: an exact half goes away from zero in ORVELA, to even in MIRVALO.
  for (const Variant* v : {&kOrvela, &kMirvalo}) {
    Rig r = MakeRig(*v, 145.0, 0.25);
    Program& p = r.P();
    p.tracking.alternationActive = true;
    p.tracking.secondSatName = "AO-73";
    p.tracking.firstTuneStart = 145.0;
    p.tracking.secondTuneStart = 145.625;
    UpPulseStep(p);
    EXPECT_EQ(Pulses(*r.lpt, kUpPulse), v->IsOrvela() ? 3 : 2) << v->name;
  }
}

TEST(Pulses, BeepsLiveAndInTestMode) {
  struct Case { int timeStep, pulseBeep, bells; const char* why; } cases[] = {
      {0, 0, 0, "live, beep off: silent"},
      {0, 1, 3, "live, beep on: one a pulse"},
      {10, 0, 3, "test mode: the display beeps each pulse"},
      {10, 1, 3, "test mode with the beep on: still once a pulse"},
  };
  for (const auto& c : cases) {
    Rig r = MakeRig(kOrvela);
    Program& p = r.P();
    p.clock.timeStep = c.timeStep;
    p.setup.pulseBeep = c.pulseBeep;
    p.radio.rxFreq = 145.8849;
    const int before = r.Bells();
    DownPulseStep(p);
    p.platform.Present();
    EXPECT_EQ(r.Bells() - before, c.bells) << c.why;
  }
}

TEST(Pulses, TestModeShowsEachPulse) {
  struct Case {
    const Variant* v;
    int labelCol, labelRow, countCol, countRow;
    const char* label;
  } cases[] = {
      {&kOrvela, 48, 23, 48, 24, " Down-pulssit"},
      {&kMirvalo, 27, 22, 1, 22, "Down  "},
  };
  for (const auto& c : cases) {
    Rig r = MakeRig(*c.v);
    Program& p = r.P();
    p.clock.timeStep = 10;
    p.radio.rxFreq = 145.8890;
    std::vector<std::string> shown;
    r.run->rig.keys->observer = [&](const platform::Display&, int64_t) {
      shown.push_back(r.run->TextAt(c.labelCol, c.labelRow, 13) + "|" + r.run->TextAt(c.countCol, c.countRow, 20));
    };
    const int64_t t0 = r.Ms();
    DownPulseStep(p);
    EXPECT_EQ(r.Ms() - t0, 2 * (300 + 2 * 60)) << "300 ms of display a pulse: " << c.v->name;
    const std::string label = std::string(c.label) + std::string(13 - strlen(c.label), ' ');
    EXPECT_NE(std::find(shown.begin(), shown.end(), label + "|  1 PULSSI AO-91    "), shown.end()) << c.v->name;
    EXPECT_NE(std::find(shown.begin(), shown.end(), label + "|  2 PULSSI AO-91    "), shown.end()) << c.v->name;
  }
}

}  // namespace

namespace {

// A receive frequency far below the start asks for more Down pulses than the
// 16-bit count holds: the count is taken without an overflowing conversion,
// and no more pulses are given than the longest train (3 minutes of pulses;
// with no pulse length, the 16-bit count's end).
TEST(Pulses, CountsBeyondSixteenBitsStopAtTheLongestTrain) {
  struct Case { int pulseMs; int pulses; } cases[] = {{60, 1500}, {1, 32767}, {0, 32767}};
  for (const Case& c : cases) {
    Rig r = MakeRig(kOrvela, 1.876e12, 0.0005);
    Program& p = r.P();
    p.setup.pulseMs = static_cast<int16_t>(c.pulseMs);
    p.radio.rxFreq = 436.8;
    DownPulseStep(p);
    EXPECT_EQ(p.radio.pulsesGiven, c.pulses) << c.pulseMs << " ms";
    EXPECT_EQ(Pulses(*r.lpt, kDownPulse), c.pulses) << c.pulseMs << " ms";
  }
}

}  // namespace
