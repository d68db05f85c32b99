// A program on the headless platform with the radio's inputs set by hand: the
// station set-up's pulse values, the tracked satellite's frequencies, and a
// recording printer port at 378h and serial port at 3F8h.
#pragma once
#include <memory>
#include <string>

#include "support/RecordingPort.h"
#include "support/TestSupport.h"

namespace radio_test {

struct Rig {
  std::unique_ptr<testing_support::Run> run;
  std::shared_ptr<testing_support::RecordingPort> lpt, uart;
  std::string dir;
  Program& P() { return *run->program; }
  int64_t Ms() { return run->rig.clock->MonotonicMs(); }
  int Bells() { return run->rig.keys->Bells(); }
};

inline Rig MakeRig(const Variant& v, double tuneStart = 145.900, double stepMHz = 0.005) {
  Rig r;
  r.dir = testing_support::MakeTempDir("radio");
  r.run = testing_support::MakeRun(v, r.dir);
  Program& p = r.P();
  p.platform.Screen().SetTextMode();
  p.setup.pulseMs = 60;
  p.setup.tuningStepKHz = stepMHz * 1000;
  p.setup.tuningStepMHz = stepMHz;
  p.setup.pulseBeep = 0;
  p.tracking.currentSatName = p.tracking.firstSatName = "AO-91";
  SatelliteFrequencies& f = p.radio.frequencies;
  f.tuneStartFreq = tuneStart;
  f.downlinkFreq = tuneStart;
  f.pulseTuningOn = tuneStart > 10.0;
  r.lpt = std::make_shared<testing_support::RecordingPort>(p.platform.ClockSource(), 0x04);
  p.platform.Ports().Attach(0x378, 3, r.lpt);
  r.uart = std::make_shared<testing_support::RecordingPort>(p.platform.ClockSource(), 0x60);
  p.platform.Ports().Attach(0x3F8, 8, r.uart);
  return r;
}

// The pulses on the tuning lines: control-register writes of a pulse pattern.
inline int Pulses(const testing_support::RecordingPort& lpt, uint8_t pattern) {
  int n = 0;
  for (const auto& a : lpt.Writes())
    if (a.offset == 2 && a.value == pattern) ++n;
  return n;
}

}  // namespace radio_test
