// The two points of the pass at which the loop itself re-tunes the radio.
#include "control/Retune.h"

#include "program/Program.h"
#include "radio/Cat.h"
#include "radio/Pulses.h"

void EndOfPassRetune(Program& p) {
  RadioState& r = p.radio;
  if (!(p.track.elevationRounded < 0 && r.frequencies.pulseTuningOn && r.pulsesGiven > 0)) return;
  if (r.upDownMode) {
    UpPulseStep(p);
  } else if (!p.tracking.alternationWanted) {
    // The CAT file puts the radio back where the pass began.
    r.pulsesGiven = 0;
    r.pulseRestart = true;
    PutRadioOnStart(p);
    CatStep(p, First5(p.tracking.currentSatName));
  }
}

void StartTuning(Program& p) {
  if (p.radio.catStartDone) return;
  CatStep(p, First5(p.tracking.currentSatName));
  p.radio.catStartDone = true;
  p.platform.Delay(1000);
}
