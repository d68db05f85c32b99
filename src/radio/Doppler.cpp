// Doppler sample, computation and the radio area's frequency lines.
#include "radio/Doppler.h"

#include <cmath>
#include <string>

#include "program/Program.h"
#include "platform/pc/Text.h"
#include "radio/Pulses.h"

namespace {

// The frequency (or speed) line and the Doppler line of the radio area.
struct RadioLines { int col, frequencyRow, dopplerRow; };
RadioLines LinesOf(const Program& p) {
  return p.variant.IsOrvela() ? RadioLines{54, 21, 20} : RadioLines{54, 12, 11};
}

std::string FrequencyText(const Program& p, double mhz) {
  return "Frx = " + text::RealText(mhz, 8, 4) + (p.variant.IsOrvela() ? " MHz   " : " MHz    ");
}

}  // namespace

double SampleElapsed(const Program& p) { return ClockHoursBetween(p.radio.dopplerRefTime, p.clock.utcHours); }

void DopplerSample(Program& p) {
  RadioState& r = p.radio;
  if (r.dopplerRefRange == 0 || r.dopplerRefTime == 0 || SampleElapsed(p) < 0) {
    r.dopplerRefRange = p.track.range;
    r.dopplerRefTime = p.clock.utcHours;
    return;
  }
  if (SampleElapsed(p) > 0.0015) {
    DopplerStep(p);
    r.dopplerRefRange = p.track.range;
    r.dopplerRefTime = p.clock.utcHours;
  }
}

void DopplerStep(Program& p) {
  RadioState& r = p.radio;
  const SatelliteFrequencies& f = r.frequencies;
  const bool orvela = p.variant.IsOrvela();
  const RadioLines at = LinesOf(p);

  // The speed of light is 1.08e9 km/h here, taken to three figures and
  // divided in two steps as the receive frequency has always been computed.
  r.approachSpeed = (r.dopplerRefRange - p.track.range) / SampleElapsed(p);
  r.rxFreq = f.downlinkFreq + f.offsetMHz + f.downlinkFreq * r.approachSpeed / 108000 / 10000;
  r.dopplerPerMHz = r.approachSpeed / 1080;

  if (p.track.elevationRounded < 0) {
    // Below the horizon: the range rate, truncated to tens of km/h.
    const double speedTens = std::trunc(r.approachSpeed / 10);
    WriteDosTextAt(p, at.col, at.frequencyRow,
                   std::string(speedTens >= 0 ? "Lahestyi " : "Loittoni ") +
                       text::RealText(std::fabs(speedTens * 10), 6, 0) + (orvela ? " km/h " : " km/h  "));
    return;
  }
  if (f.pulseTuningOn) {
    // The receiver follows in whole steps; the line shows where it stands.
    DownPulseStep(p);
    WriteDosTextAt(p, at.col, at.frequencyRow, FrequencyText(p, r.tunedFreq));
    return;
  }
  int dopplerRow = at.frequencyRow;
  if (f.downlinkFreq > 0) {
    WriteDosTextAt(p, at.col, at.frequencyRow, FrequencyText(p, r.rxFreq));
    dopplerRow = at.dopplerRow;
  }
  const std::string shift = r.dopplerPerMHz >= 0 ? "+" + text::RealText(r.dopplerPerMHz, 3, 0)
                                                 : "-" + text::RealText(std::fabs(r.dopplerPerMHz), 3, 0);
  WriteDosTextAt(p, at.col, dopplerRow, "Doppler " + shift + (orvela ? " Hz/MHz  " : " Hz/MHz   "));
}
