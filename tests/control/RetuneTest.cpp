// The loop's own radio re-tuning: the end-of-pass retune after Down pulses,
// and the start tuning by CAT once per satellite taken.
#include <gtest/gtest.h>

#include "control/Retune.h"
#include "radio/Pulses.h"
#include "support/RecordingPort.h"
#include "support/TestSupport.h"

using namespace testing_support;

namespace {

// Runs the retuning against recorded printer and serial ports, so that a test can count what was
// sent. MakeRetuneRig builds a run with both ports attached and, on request, a CAT file for the
// satellite; the rig shares ownership of the ports and reads their records afterwards. Pulses and
// BytesSent turn those records into the counts the case tables expect. The run's clock shows the
// time spent waiting.
struct RetuneRig {
  std::unique_ptr<Run> run;
  std::shared_ptr<RecordingPort> lpt, uart;
  std::string dir;
  Program& P() { return *run->program; }
  int Pulses(uint8_t pattern) const {
    int n = 0;
    // Offset 2 from the base 0x378 is the printer's control port, where the pulse patterns are
    // written.
    for (const auto& a : lpt->Writes()) n += a.offset == 2 && a.value == pattern;
    return n;
  }
  int BytesSent() const {
    int n = 0;
    // A data byte counts only when the access just before it was a read, so writes to offset 0
    // that follow another write are left out. The loop starts at 1 because it looks one access
    // back.
    for (size_t i = 1; i < uart->accesses.size(); ++i)
      n += uart->accesses[i].write && uart->accesses[i].offset == 0 && !uart->accesses[i - 1].write;
    return n;
  }
};

RetuneRig MakeRetuneRig(bool catFile) {
  RetuneRig r;
  r.dir = MakeTempDir("retune");
  r.run = MakeRun(kOrvela, r.dir);
  Program& p = r.P();
  p.platform.Screen().SetTextMode();
  p.setup.pulseMs = 60;
  p.setup.tuningStepMHz = 0.005;
  // The CAT file written below is named after this satellite, so the two names must change
  // together.
  p.tracking.currentSatName = p.tracking.firstSatName = "AO-91";
  p.radio.frequencies.tuneStartFreq = 145.9;
  p.radio.frequencies.pulseTuningOn = true;
  r.lpt = std::make_shared<RecordingPort>(p.platform.ClockSource(), 0x04);
  r.uart = std::make_shared<RecordingPort>(p.platform.ClockSource(), 0x60);
  p.platform.Ports().Attach(0x378, 3, r.lpt);
  p.platform.Ports().Attach(0x3F8, 8, r.uart);
  if (catFile) {
    // The second line holds the command. The tests expect three bytes from it, F, A and the
    // semicolon, so the line end is not counted.
    std::string cat = "com1 9600baud 8bit 1stop\nFA;\n";
    WriteFile(r.dir, "AO-91com.dta", std::vector<uint8_t>(cat.begin(), cat.end()));
  }
  return r;
}

TEST(Retune, EndOfPass) {
  struct Case {
    const char* why;
    int elevation, pulsesGiven;
    bool catFile, alternation;
    int upPulses, bytes, pulsesAfter;
  } cases[] = {
      {"set, pulse tuning only: the Down pulses given back", -1, 3, false, false, 3, 0, 0},
      {"set, with a CAT file: the file sent again", -1, 3, true, false, 0, 3, 0},
      {"set, CAT file, alternating: nothing", -1, 3, true, true, 0, 0, 3},
      {"still up: nothing", 0, 3, false, false, 0, 0, 3},
      {"no pulses given: nothing", -1, 0, true, false, 0, 0, 0},
  };
  for (const auto& c : cases) {
    RetuneRig r = MakeRetuneRig(c.catFile);
    Program& p = r.P();
    p.track.elevationRounded = c.elevation;
    p.radio.pulsesGiven = c.pulsesGiven;
    // Cleared first, so that a true value afterwards can only come from the retune.
    p.radio.pulseRestart = false;
    p.radio.upDownMode = !c.catFile;
    p.tracking.alternationWanted = c.alternation;
    EndOfPassRetune(p);
    EXPECT_EQ(r.Pulses(kUpPulse), c.upPulses) << c.why;
    EXPECT_EQ(r.BytesSent(), c.bytes) << c.why;
    // The count drops to 0 once the pulses are given back or the file is sent; when nothing is
    // done it keeps its 3.
    EXPECT_EQ(p.radio.pulsesGiven, c.pulsesAfter) << c.why;
    EXPECT_EQ(p.radio.pulseRestart, c.upPulses > 0 || c.bytes > 0) << c.why;
  }
}

TEST(Retune, StartTuningOncePerSatelliteWithOrWithoutAFile) {
  for (bool file : {true, false}) {
    RetuneRig r = MakeRetuneRig(file);
    Program& p = r.P();
    StartTuning(p);
    const int64_t first = r.run->rig.clock->MonotonicMs();
    // Both cases reach 1000 ms. The file adds 3 * 1 for its three bytes and 500 more, which makes
    // 1503.
    EXPECT_EQ(first, file ? 1000 + 3 * 1 + 500 : 1000) << "a second's wait after the CAT step";
    EXPECT_TRUE(p.radio.catStartDone);
    EXPECT_EQ(r.BytesSent(), file ? 3 : 0);
    EXPECT_EQ(p.radio.upDownMode, !file);
    // With catStartDone set, a second call must neither wait nor send; any wait would move the
    // clock.
    StartTuning(p);
    EXPECT_EQ(r.run->rig.clock->MonotonicMs(), first) << "once only";
  }
}

}  // namespace
