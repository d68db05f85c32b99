// The alternation rules between the two chosen satellites. The first chosen
// has priority when both can be heard: its pass beginning ends the second's
// tracking at once.
#include "control/Alternation.h"

#include "control/Choice.h"
#include "orbit/ElementSet.h"
#include "program/Program.h"
#include "radio/Cat.h"
#include "radio/Pulses.h"

namespace {

// The next-pass instants of both satellites are known: found by a search, or
// known not to come within the search's bound.
bool BothInstantsKnown(const TrackingState& t) {
  return (t.aosFirst > 0 || t.firstNoPass) && (t.aosSecond > 0 || t.secondNoPass);
}

// The satellite to turn to below the horizon: the one rising next, or the
// one that has a next pass when the other's search gave up.
const std::string& NextRiser(const TrackingState& t) {
  if (t.firstNoPass && t.secondNoPass) return t.firstSatName;
  if (t.firstNoPass) return t.secondSatName;
  if (t.secondNoPass) return t.firstSatName;
  return t.aosFirst < t.aosSecond ? t.firstSatName : t.secondSatName;
}

}  // namespace

AlternationDecision AlternationRules(TrackingState& t, int elevationRounded, double now) {
  const bool below = elevationRounded < 0;
  // A1: two equal instants are kept apart, so that the first is chosen.
  if (t.aosSecond == t.aosFirst) t.aosSecond += 0.0007;
  // A2: the first satellite's pass has begun while the second is tracked.
  // (Without alternation the second name is empty.)
  if (t.currentSatName == t.secondSatName && !t.firstNoPass && t.aosFirst > 0 && now > t.aosFirst)
    return {AlternationTurn::FirstPassBegins, t.firstSatName};
  // A3: the tracked satellite's pass has been entered.
  if (!below && !t.passEntered) {
    if (t.currentSatName == t.firstSatName) t.aosFirst = 0;
    if (t.currentSatName == t.secondSatName) t.aosSecond = 0;
    t.passEntered = true;
  }
  // A4: below the horizon, turn to the next riser; the satellite already
  // tracked is then prepared afresh, which searches its next pass. When
  // neither satellite has a pass within reach the first stays tracked
  // without being searched again at every pass.
  if (below && t.alternationWanted && t.passEntered) {
    if (t.firstNoPass && t.secondNoPass && t.currentSatName == t.firstSatName) return {};
    t.downlinkSummaryOff = true;
    AlternationDecision d{AlternationTurn::NextRiser, NextRiser(t)};
    if (BothInstantsKnown(t)) t.passEntered = false;
    return d;
  }
  return {};
}

bool AlternationCheck(Program& p) {
  TrackingState& t = p.tracking;
  const AlternationDecision d = AlternationRules(t, p.track.elevationRounded, p.clock.now);
  switch (d.turn) {
    case AlternationTurn::None:
      return false;
    case AlternationTurn::FirstPassBegins:
      // The radio goes over to the first satellite: the pulses of the pass
      // given back with the switch pulses to its start frequency, or its CAT file.
      if (p.radio.upDownMode && p.radio.pulsesGiven > 0) UpPulseStep(p);
      else CatStep(p, First5(t.firstSatName));
      break;
    case AlternationTurn::NextRiser:
      p.rotator.azForce = p.rotator.elForce = true;
      break;
  }
  SwitchTo(p, d.to);
  return true;
}

void SwitchTo(Program& p, const std::string& name) {
  TrackingState& t = p.tracking;
  t.currentSatName = name;
  t.selectionState = SelectionState::Reselecting;
  ResetTrackState(p);
  LoadElementSet(p, t.currentSatName);
  PrepareSatellite(p, true);
}
