// Up/Down pulse tuning: the pulse trains, their test-mode display and beeps.
#include "radio/Pulses.h"

#include <algorithm>
#include <cmath>

#include "program/Program.h"
#include "platform/pc/Text.h"
#include "rotator/RotatorInterface.h"

namespace {

// Pulses are counted in a 16-bit integer: a count beyond it (a tuning step so
// small that the reach of pulse tuning is more steps than that) is held at
// its end rather than converted with overflow, and the pulses given stay
// bounded.
int PulseCount(double pulses) {
  if (std::isnan(pulses)) return 0;
  if (!(pulses > -32768)) return -32768;
  if (!(pulses < 32767)) return 32767;
  return static_cast<int>(pulses);
}

bool TestMode(const Program& p) { return p.clock.timeStep > 0; }

// The bell on the console: every tuning pulse can be heard.
void Beep(Program& p) { WriteDosText(p, "\a"); }

// One pulse: the pattern for pulseMs, then idle for pulseMs. `count` (when
// given) is counted once the line is idle again, before the pause.
void GivePulse(Program& p, uint8_t pattern, int* count = nullptr) {
  WriteControl(p, pattern);
  p.platform.Delay(p.setup.pulseMs);
  WriteControl(p, kTuningIdle);
  if (count) ++*count;
  p.platform.Delay(p.setup.pulseMs);
}

// Pulse `number` of a train: shown in test mode, heard when the bell is on,
// then given.
void TrainPulse(Program& p, const std::string& label, int number, const std::string& satName, uint8_t pattern,
                int* count = nullptr) {
  if (TestMode(p)) PulseShow(p, label, number, satName);
  if (p.setup.pulseBeep != 0) Beep(p);
  GivePulse(p, pattern, count);
}

void BlankCountLine(Program& p) { WriteDosTextAt(p, 48, 24, std::string(25, ' ')); }

std::string DownLabel(const Program& p) { return p.variant.IsOrvela() ? " Down-pulssit" : "Down  "; }
std::string UpLabel(const Program& p) { return p.variant.IsOrvela() ? " Up-pulssit  " : "Up    "; }
std::string SwitchLabel(const Program& p, bool toSecond) {
  if (p.variant.IsOrvela()) return "   VAIHTO    ";
  return toSecond ? "VAIHTO " : "VAIHTO";
}

}  // namespace

void RadioTakeOver(Program& p) {
  RadioState& r = p.radio;
  r.frequencies = FindSatelliteFrequencies(p.frequencies, p.tracking.currentSatName);
  // Pulses of a zero step would never bring the receiver anywhere.
  if (p.setup.tuningStepMHz == 0) r.frequencies.pulseTuningOn = false;
  r.pulseRestart = true;
  r.pulsesGiven = 0;
  r.rxFreq = 0;
  PutRadioOnStart(p);
}

void PutRadioOnStart(Program& p) {
  const double start = p.radio.frequencies.tuneStartFreq;
  if (platform::RigDaemon* rig = p.platform.Rig(); rig && start > kFilledInAboveMHz) rig->SetFrequency(start * 1e6);
}

int LongestTrain(const Program& p) {
  const int pulseMs = p.setup.pulseMs;
  return pulseMs > 0 ? std::min(32767, kLongestTrainMs / (2 * pulseMs)) : 32767;
}

bool WithinPulseReach(const Program& p, double fromMHz, double toMHz) {
  const double apart = std::fabs(fromMHz - toMHz);
  // (A zero step gives no pulses at all: only the band counts then.)
  const double step = std::fabs(p.setup.tuningStepMHz);
  return apart <= kPulseReachMHz && (step == 0 || std::round(apart / step) <= LongestTrain(p));
}

bool StartFollowsDownlink(const Program& p) {
  const SatelliteFrequencies& f = p.radio.frequencies;
  return WithinPulseReach(p, f.tuneStartFreq, f.downlinkFreq + f.offsetMHz);
}

void PulseShow(Program& p, const std::string& label, int number, const std::string& satName) {
  const bool orvela = p.variant.IsOrvela();
  WriteDosTextAt(p, orvela ? 48 : 27, orvela ? 23 : 22, label);
  WriteDosTextAt(p, orvela ? 48 : 1, orvela ? 24 : 22, text::IntText(number, 3) + " PULSSI " + satName);
  if (p.setup.pulseBeep == 0) Beep(p);
  p.platform.Delay(300);
  if (!orvela) WriteDosTextAt(p, 1, 22, std::string(21, ' '));
}

void DownPulseStep(Program& p) {
  RadioState& r = p.radio;
  const double start = r.frequencies.tuneStartFreq;
  const double step = p.setup.tuningStepMHz;
  if (r.pulseRestart) {
    r.pulseRestart = false;
    r.tunedFreq = start;
    r.pulsesGiven = 0;
    if (p.variant.IsOrvela()) WriteDosTextAt(p, 54, 20, std::string(22, ' '));
  }
  if (!StartFollowsDownlink(p) || !(r.tunedFreq - r.rxFreq >= step)) return;
  // No further below the start than the longest train reaches.
  const int n = std::min(PulseCount(std::trunc((start - r.rxFreq) / step)), LongestTrain(p));
  r.tunedFreq = start - n * step;
  const int k = n - r.pulsesGiven;
  for (int i = 1; i <= k; ++i) {
    TrainPulse(p, DownLabel(p), i, p.tracking.currentSatName, kDownPulse, &r.pulsesGiven);
  }
  if (p.start.antennaControlOn) RestoreControl(p);
  if (p.variant.IsOrvela()) BlankCountLine(p);
}

void UpPulseStep(Program& p) {
  RadioState& r = p.radio;
  const TrackingState& t = p.tracking;
  const bool orvela = p.variant.IsOrvela();
  for (int i = 1; i <= r.pulsesGiven; ++i) {
    TrainPulse(p, UpLabel(p), i, t.currentSatName, kUpPulse);
  }
  if (orvela) BlankCountLine(p);
  r.pulsesGiven = 0;
  r.pulseRestart = true;
  PutRadioOnStart(p);
  if (p.start.antennaControlOn) RestoreControl(p);

  if (t.alternationActive) {
    // The receiver moves between the two satellites' start frequencies.
    const double step = p.setup.tuningStepMHz;
    const long m =
        step != 0 ? PulseCount(RoundToInteger(p.variant, std::fabs(t.secondTuneStart - t.firstTuneStart) / step)) : 0;
    if (t.currentSatName == t.firstSatName) {
      const uint8_t pattern = t.secondTuneStart > t.firstTuneStart ? kUpPulse : kDownPulse;
      for (long i = 1; i <= m; ++i) {
        TrainPulse(p, SwitchLabel(p, true), static_cast<int>(i), t.secondSatName, pattern);
      }
    } else {
      const uint8_t pattern = t.firstTuneStart > t.secondTuneStart ? kUpPulse : kDownPulse;
      for (long i = 1; i <= m; ++i) {
        TrainPulse(p, SwitchLabel(p, false), static_cast<int>(i), t.firstSatName, pattern, &r.pulsesGiven);
      }
    }
    if (p.start.antennaControlOn) RestoreControl(p);
  }
  if (TestMode(p)) {
    if (orvela) BlankCountLine(p);
    else WriteDosTextAt(p, 1, 22, std::string(37, ' '));
  }
}
