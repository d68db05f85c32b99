// The Doppler sample and step: the range rate from two samples, the receive
// frequency and shift per MHz, and the lines of the radio area in both programs.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>

#include "RadioFixture.h"
#include "radio/Doppler.h"

using namespace radio_test;

namespace {

// Drives DopplerSample with hand-set range, elevation and clock, then compares the computed radio
// values and the text on the screen. A stored reference range and time carries over from one call
// to the next, so the outcome of a call depends on what the previous one left behind. The table
// test seeds that reference directly and needs one call per case, while the other two tests run
// several calls on one rig, where their order matters.
struct DopplerCase {
  const char* why;
  double refRange, refTime, range, time;
  int elevation;
  double downlink, offset;
  // Speed is in km/h and positive when the range shrinks: (1000 - 973) / 0.005 = 5400. At 435 MHz
  // that adds 435 * 5400 / 1.08e9 = 0.002175 MHz, and the 0.0015 offset brings the result to
  // 435.003675.
  double speed, rxFreq;
  const char* frequencyLine;  // ORVELA (54, 21)
  const char* dopplerLine;    // ORVELA (54, 20); "" for a blank line
};

TEST(Doppler, StepComputesAndShows) {
  // In the midnight row the clock difference is -23.998 h; a day added makes it 0.002 h, so 10.8
  // km gives 5400 km/h.
  const DopplerCase cases[] = {
      {"27 km closer in 0.005 h at 435 MHz", 1000, 12.0, 973, 12.005, 10, 435.0, 0.0015, 5400, 435.003675,
       "Frx = 435.0037 MHz   ", "Doppler +  5 Hz/MHz  "},
      {"receding: a negative shift", 1000, 12.0, 1027, 12.005, 10, 435.0, 0, -5400, 434.997825,
       "Frx = 434.9978 MHz   ", "Doppler -  5 Hz/MHz  "},
      {"no frequency entry: the Doppler line takes the frequency line", 1000, 12.0, 973, 12.005, 10, 0, 0, 5400, 0,
       "Doppler +  5 Hz/MHz  ", ""},
      {"below the horizon, receding at 1234.5 km/h: tens, truncated", 1000, 10.0, 1002.469, 10.002, -3, 435.0, 0,
       -1234.5, 434.9995027708, "Loittoni   1230 km/h ", ""},
      {"below the horizon at 9 km/h away: no tens, shown as approaching", 1000, 10.0, 1000.018, 10.002, -3, 435.0,
       0, -9, 434.9999964, "Lahestyi      0 km/h ", ""},
      {"a sample across midnight: 0.002 h", 1000, 23.999, 989.2, 0.001, 20, 145.9, 0, 5400, 145.9007295,
       "Frx = 145.9007 MHz   ", "Doppler +  5 Hz/MHz  "},
  };
  for (const auto& c : cases) {
    Rig r = MakeRig(kOrvela);
    Program& p = r.P();
    // MakeRig switches pulse tuning on, which would keep the Doppler line blank, so its
    // frequencies are cleared first.
    p.radio.frequencies = {};
    p.radio.frequencies.downlinkFreq = c.downlink;
    p.radio.frequencies.offsetMHz = c.offset;
    p.radio.dopplerRefRange = c.refRange;
    p.radio.dopplerRefTime = c.refTime;
    p.track.range = c.range;
    p.track.elevationRounded = c.elevation;
    p.clock.utcHours = c.time;
    DopplerSample(p);
    EXPECT_NEAR(p.radio.approachSpeed, c.speed, 1e-6 * std::fabs(c.speed) + 1e-6) << c.why;
    EXPECT_NEAR(p.radio.rxFreq, c.rxFreq, 1e-7) << c.why;
    // Light covers 1.08e9 km/h, so the shift in Hz for one MHz is the speed over 1080: 5400 gives
    // 5.
    EXPECT_NEAR(p.radio.dopplerPerMHz, c.speed / 1080, 1e-6) << c.why;
    // Padding to the full 22 columns also catches leftover characters; an expected text longer
    // than 22 would wrap the unsigned subtraction.
    EXPECT_EQ(r.run->TextAt(54, 21, 22), std::string(c.frequencyLine) + std::string(22 - strlen(c.frequencyLine), ' '))
        << c.why;
    EXPECT_EQ(r.run->TextAt(54, 20, 22), std::string(c.dopplerLine) + std::string(22 - strlen(c.dopplerLine), ' '))
        << c.why;
    EXPECT_EQ(p.radio.dopplerRefRange, c.range) << "the sample is renewed: " << c.why;
    EXPECT_EQ(p.radio.dopplerRefTime, c.time) << c.why;
  }
}

TEST(Doppler, MirvaloLinesAndWidths) {
  Rig r = MakeRig(kMirvalo);
  Program& p = r.P();
  p.radio.frequencies = {};
  p.radio.frequencies.downlinkFreq = 435.0;
  p.radio.dopplerRefRange = 1000;
  p.radio.dopplerRefTime = 12.0;
  p.track.range = 973;
  // Elevation 0 still gets the frequency line; the speed text starts at -1.
  p.track.elevationRounded = 0;
  p.clock.utcHours = 12.005;
  DopplerSample(p);
  EXPECT_EQ(r.run->TextAt(54, 12, 23), "Frx = 435.0022 MHz     ");
  EXPECT_EQ(r.run->TextAt(54, 11, 23), "Doppler +  5 Hz/MHz    ");
  p.track.range = 975.469;  // receding at 1234.5 km/h over the next 0.002 h
  p.track.elevationRounded = -1;
  p.clock.utcHours = 12.007;
  DopplerSample(p);
  EXPECT_EQ(r.run->TextAt(54, 12, 23), "Loittoni   1230 km/h   ");
}

// The limit lies at 0.0015 h: 12.0014 is 5.04 s after the reference and 12.0016 is 5.76 s.
TEST(Doppler, SamplesAreTakenEvery5Point4Seconds) {
  Rig r = MakeRig(kOrvela);
  Program& p = r.P();
  p.track.elevationRounded = 10;
  auto sample = [&](double range, double hours) {
    p.track.range = range;
    p.clock.utcHours = hours;
    DopplerSample(p);
  };
  sample(1000, 12.0);
  EXPECT_EQ(p.radio.dopplerRefRange, 1000) << "the first call only stores";
  EXPECT_EQ(r.run->TextAt(54, 21, 22), std::string(22, ' '));
  sample(995, 12.001);
  EXPECT_EQ(p.radio.dopplerRefTime, 12.0) << "0.001 h: the older sample is kept";
  EXPECT_EQ(p.radio.rxFreq, 0);
  sample(992, 12.0014);
  EXPECT_EQ(p.radio.dopplerRefTime, 12.0) << "0.0014 h: still kept";
  sample(991.9, 12.0016);
  // 1000 - 991.9 = 8.1 km over 0.0016 h, about 5062.5 km/h; the skipped readings at 995 and 992
  // play no part.
  EXPECT_NEAR(p.radio.approachSpeed, 8.1 / 0.0016, 1e-6) << "measured from the kept sample";
  EXPECT_EQ(p.radio.dopplerRefTime, 12.0016);
  // The clock set back 30 s: no interval to measure (not one of almost a
  // day), the sample starts again from this reading.
  sample(990, 12.0016 - 30 / 3600.0);
  EXPECT_NEAR(p.radio.approachSpeed, 8.1 / 0.0016, 1e-6) << "no step";
  EXPECT_EQ(p.radio.dopplerRefRange, 990);
  EXPECT_EQ(p.radio.dopplerRefTime, 12.0016 - 30 / 3600.0);
}

}  // namespace
