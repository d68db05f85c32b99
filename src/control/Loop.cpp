// The tracking loop: one pass after another until F10, each computing the
// satellite for the instant `now`, updating the screen and reading the clock.
#include "control/Loop.h"

#include <cmath>

#include "control/Alternation.h"
#include "control/Choice.h"
#include "control/DisplayClock.h"
#include "control/Retune.h"
#include "modes/ModeDisplay.h"
#include "modes/TimeText.h"
#include "program/Program.h"
#include "control/Search.h"
#include "control/SatellitePoint.h"
#include "display/MapMarks.h"
#include "display/WorldMap.h"
#include "orbit/ClockState.h"
#include "orbit/TrackState.h"
#include "orbit/OrbitState.h"
#include "platform/pc/ProgramExit.h"
#include "platform/pc/Text.h"
#include "radio/Doppler.h"
#include "rotator/RotatorControl.h"

namespace {

// Degrees in one radian (180 / pi). LivePanel multiplies the sub-point by it, so latitude and
// longitude are held in radians.
constexpr double kDegrees = 57.295779;

std::string Blanks(int n) { return std::string(n, ' '); }

// Writes the changing values over the fixed labels without clearing first. Each number is padded
// to a set width, so a shorter value covers the longer one before it.
void LivePanel(Program& p) {
  TrackingState& t = p.tracking;
  const TrackState& tr = p.track;
  const bool orvela = p.variant.IsOrvela();
  // Has to come before hhmmText, dateText and yearText are read: UpdateDisplayClock leaves only
  // numbers and a due flag, and without this call the panel would show the texts of an earlier
  // instant.
  UpdateDisplayClockTexts(p);
  WriteDosTextAt(p, 8, 1, text::RealText(tr.elevationRounded, 3, 0));
  WriteDosTextAt(p, 17, 1, text::RealText(tr.azimuthRounded, 3, 0));
  WriteDosTextAt(p, 26, 1, t.hhmmText);
  WriteDosTextAt(p, 32, 1, t.dateText + t.yearText);
  WriteDosTextAt(p, 48, 1, text::RealText(p.orbit.phase, 3, 0));
  WriteDosTextAt(p, 59, 1, text::RealText(p.orbit.orbitNumber, 6, 0));
  // Rounds to the nearest whole number: 1234.6 + 0.5 = 1235.1, shown as 1235.
  WriteDosTextAt(p, 74, 1, text::RealText(std::trunc(tr.range + 0.5), 5, 0));
  if (p.attitude.attitudeShown) WriteDosTextAt(p, 66, 2, text::RealText(tr.antennaAngle, 3, 0));
  if (tr.elevationRounded >= 0) {
    if (p.modes.schedule.scheduleKind != "0" && t.passKnown) ShowModeInForce(p);
    WriteDosTextAt(p, 63, 3, text::RealText(p.display.subPoint.latitude * kDegrees, 3, 0));
    WriteDosTextAt(p, 71, 3, text::RealText(p.display.subPoint.longitude * kDegrees, 4, 0));
  } else {
    WriteDosTextAt(p, 4, 3, t.aosLine);
    WriteDosTextAt(p, 27, 3, t.maxLine);
  }
  // The next-pass lines.
  const int col = orvela ? 6 : 5, row1 = orvela ? 18 : 9, row2 = orvela ? 19 : 10;
  // One layout starts at column 6 with no leading space, the other at column 5 with one, so the
  // digit stands in column 6 in both.
  const std::string one = orvela ? "1. " : " 1. ", two = orvela ? "2. " : " 2. ";
  // Wider than the countdown texts of the same layout, so it covers one left on the row when the
  // satellite rises or its search gives up.
  const std::string blank = Blanks(orvela ? 15 : 18);
  const bool below = tr.elevationRounded < 0;
  // A satellite whose search gave up has no countdown. Each text is built
  // only where a row shows it (this runs at every pass of the loop).
  auto first = [&] { return t.firstNoPass ? blank : TimeToEventText(p, t.aosFirst); };
  auto second = [&] { return t.secondNoPass ? blank : TimeToEventText(p, t.aosSecond); };
  // The tracked satellite has a countdown only while it is below the horizon; the waiting one is
  // shown whatever the tracked one's elevation. Without alternation row2 is left alone.
  if (t.currentSatName == t.firstSatName) {
    WriteDosTextAt(p, col, row1, one + (below ? first() : blank));
    if (t.alternationWanted) WriteDosTextAt(p, col, row2, two + second());
  }
  if (t.alternationWanted && t.currentSatName == t.secondSatName) {
    WriteDosTextAt(p, col, row2, two + (below ? second() : blank));
    WriteDosTextAt(p, col, row1, one + first());
  }
}

// Only sets the state for a new choice; the dialogue itself comes after TrackingPass has returned
// NewChoice. Alternation is ended here because ChooseSatellites asks about it only in text mode,
// and while it is wanted would move on to the second satellite.
void NewChoiceKey(Program& p) {
  TrackingState& t = p.tracking;
  if (p.variant.IsOrvela() && t.alternationWanted) {
    WriteDosTextAt(p, 6, 19, Blanks(17));
    WriteDosTextAt(p, 6, 21, Blanks(17));
    WriteDosTextAt(p, 6, 22, Blanks(17));
  }
  // PrepareSatellite reads this state to skip the first-run set-up, and ChooseSatellites to store
  // the answer as the current satellite.
  t.selectionState = SelectionState::Reselecting;
  t.choiceIndex = 1;
  p.rotator.azForce = p.rotator.elForce = true;
  if (t.alternationWanted) {
    ClearMessageRow2(p);
    ClearMessageRow3(p);
    ClearMessageRow1(p);
    WriteDosTextU(p, "Ei satelliittien vuorottelua");
    p.platform.Delay(2000);
    t.alternationWanted = false;
    t.alternationActive = false;
  }
}

}  // namespace

void SetPanelLabels(Program& p) {
  TrackingState& t = p.tracking;
  // The gaps are where the values go: Kork fills columns 1 to 4, the arrow takes column 6 and the
  // elevation 8 to 10. Changing a gap means changing the columns used in LivePanel and
  // TrackingPass too.
  t.tableHeader = text::Dos("Kork       Suun      UTC                 Vaihe      Kierr        Et km");
  t.modeLabel = text::Dos("Mode ");
  t.antennaAngleHeader = text::Dos("Antennikulma     astetta");
  t.subPointHeader = text::Dos("Satell lev     pit");
  t.modeAreaLabel = text::Dos("Modealue  ");
  t.modeTimedLabel = text::Dos("Modella aikarajat");
}

// Returns at once when no key waits, and then leaves lastKey as it was. A key not yet acted upon
// is replaced by the next one read.
void PollKeys(Program& p) {
  if (!p.platform.KeyPressed()) return;
  p.tracking.lastKey = p.platform.ReadKey();
  // A function key arrives as 0 followed by its scan code. Both are taken here, or the code would
  // be read later as a key of its own.
  if (p.tracking.lastKey == 0) p.tracking.lastKeyCode = p.platform.ReadKey();
}

// Both instants are in days. The result has the same width whether the event is ahead or past, so
// one text overwrites the other.
std::string TimeToEventText(const Program& p, double at) {
  const double now = p.clock.now;
  const bool orvela = p.variant.IsOrvela();
  if (at >= now) {
    // The 0.0083 h is about half a minute, for rounding. The minutes then become the decimals:
    // 0.0625 days is 1.5 h, 1.5083 with the rounding, giving 1 and 30 minutes, so 1.30.
    double h = (at - now) * 24.0 + 0.0083;
    double value = std::trunc(h) + std::trunc((h - std::trunc(h)) * 60.0) / 100.0;
    return text::RealText(value, 5, 2) + (orvela ? " hh.mm" : " hh.mm   ");
  }
  return orvela ? " QRX !     " : " -            ";
}

void AskCorrections(Program& p) {
  StartState& s = p.start;
  const bool orvela = p.variant.IsOrvela();
  const int row = orvela ? 24 : 14;
  if (p.rotator.azAutoShown) {
    // The old correction stays in place until the answer is assigned, so the prompt can show it as
    // the present value.
    s.azCorrection = AskReal(p, [&] {
      WriteDosTextAt(p, 14, row, Blanks(31));
      WriteDosTextAt(p, 39, row, Blanks(3));
      WriteDosTextAt(p, 14, row, text::Dos("Suuntakorjaus (on " + text::RealText(s.azCorrection, 3, 0) + ") ? "));
    });
    // Padded to 30 columns, more than the 25 of the prompt, so that the prompt is overwritten.
    s.azCorrectionText = text::Dos("Suuntakorjaus  " + text::RealText(s.azCorrection, 3, 0) + Blanks(12));
    WriteDosTextAt(p, 14, row, s.azCorrectionText);
  }
  if (p.rotator.elAutoShown) {
    s.elCorrection = AskReal(p, [&] {
      WriteDosTextAt(p, 48, row, Blanks(31));
      WriteDosTextAt(p, 48, row, text::Dos("Korkeuskorjaus (on " + text::RealText(s.elCorrection, 3, 0) + ") ? "));
    });
    s.elCorrectionText = text::Dos("Korkeuskorjaus " + text::RealText(s.elCorrection, 3, 0) + Blanks(15));
    WriteDosTextAt(p, 48, row, s.elCorrectionText);
  }
  p.rotator.azForce = true;
  p.rotator.elForce = true;
}

void AlternationLines(Program& p) {
  TrackingState& t = p.tracking;
  const bool orvela = p.variant.IsOrvela();
  if (t.alternationWanted) {
    // The lines describe the satellite that is not being tracked, so every pair below is picked
    // crosswise: while the second is tracked, the first one's name, times and label 1 are shown.
    const bool second = t.currentSatName == t.secondSatName;
    const std::string& name = second ? t.firstSatName : t.secondSatName;
    double aos = second ? t.aosFirst : t.aosSecond;
    double aosHhmm = second ? t.aosFirstHhmm : t.aosSecondHhmm;
    double maxEl = second ? t.maxElFirst : t.maxElSecond;
    const bool noPass = second ? t.firstNoPass : t.secondNoPass;
    std::string label = second ? "1. " : "2. ";
    // Padded to 14 characters so that a short name covers a longer one after a switch.
    std::string padded = name + Blanks(static_cast<int>(name.size() < 14 ? 14 - name.size() : 0));
    WriteDosTextAt(p, orvela ? 6 : 5, orvela ? 21 : 11, (orvela ? "" : " ") + label + padded);
    std::string line;
    // The rise time is shown only while it lies ahead and a pass was found; otherwise the row is
    // blanked.
    if (p.clock.now < aos && !noPass)
      line = (orvela ? "UTC " : " UTC ") + FormatHhmm(aosHhmm) + " Maks " + text::RealText(maxEl, 2, 0) +
             (orvela ? "" : " ");
    else
      line = Blanks(orvela ? 17 : 18);
    WriteDosTextAt(p, orvela ? 6 : 5, orvela ? 22 : 12, line);
  }
  WriteDosTextAt(p, 5, orvela ? 23 : 13, " " + t.currentSatName + " ");
  WriteDosTextAt(p, 1, 1, t.tableHeader);
  if (p.attitude.attitudeShown) WriteDosTextAt(p, 53, 2, t.antennaAngleHeader);
  t.alternationDisplayPending = false;
}

void EndScreen(Program& p) {
  platform::Display& d = p.platform.Screen();
  d.CloseGraphics();
  d.SetTextMode();
  d.ClearScreen();
  if (p.variant.IsOrvela()) {
    if (p.start.antennaControlOn) {
      Colour(p, 11);
      At(p, 6, 12);
      Write(p, "K Ä Y S   V I L K A I S E M A S S A   O V A T K O   A N T E N N I T");
      At(p, 21, 14);
      Write(p, "V I E L Ä   M A S T O S S A  -   H E I");
    } else {
      At(p, 12, 12);
      WriteLn(p, "O L I S I T P A S   K E R R A N K I N   K O K E L L U T");
      At(p, 12, 14);
      WriteLn(p, "A N T E N N I E S I   T I E T O K O N E O H J A U S T A");
    }
    At(p, 1, 24);
  }
  // Leaves by exception, so nothing after the call in TrackingPass runs; the F10 case there needs
  // no break for this reason.
  throw ProgramExit{0, ""};
}

LoopExit TrackingLoop(Program& p) {
  for (;;) {
    PassResult r = TrackingPass(p);
    if (r == PassResult::NewChoice) return LoopExit::NewChoice;
    if (r == PassResult::Switch) return LoopExit::Switch;
  }
}

// Computes everything for the instant in p.clock.now, which the end of the previous full pass
// read. The early returns for a search step, a new choice or a switch leave before that reading.
PassResult TrackingPass(Program& p) {
  TrackingState& t = p.tracking;
  const bool orvela = p.variant.IsOrvela();
  // 1-5: keys, the clamp, position and look angles, the display clock.
  PollKeys(p);
  // UpdateDisplayClock counts hours from dayStart and can only carry forward, so an instant before
  // it would give negative hours.
  if (p.clock.now < t.dayStart) p.clock.now = t.dayStart;
  Propagate(p);
  LookAngles(p);
  if (orvela) PollKeys(p);
  UpdateDisplayClock(p);
  const TrackState& tr = p.track;

  // 6: below the horizon, the next-pass search borrows the loop.
  if (tr.elevationRounded < 0 && t.belowTrigger) StartSearch(p);
  // While a search runs the pass stops here, so the rotators, radio and panel do not act on the
  // instants being searched. An F1 pressed meanwhile waits in lastKey unless another key replaces
  // it.
  if (!t.passKnown) {
    const bool endKey = t.lastKey == 0 && (t.lastKeyCode == platform::scan::F5 || t.lastKeyCode == platform::scan::F10);
    if (!endKey) {
      SearchStep(p);
      return PassResult::Continue;
    }
    EndSearchEarly(p);  // F5 and F10 are served also while a search runs
  }

  // 7: the satellite has risen: row 3 switches to the sub-point and mode headers.
  if (tr.elevationRounded >= 0 && t.passKnown && !t.aboveHeaderShown) {
    ClearMessageRow3(p);
    WriteDosTextAt(p, 53, 3, t.subPointHeader);
    const ModeSchedule& modes = p.modes.schedule;
    if (modes.scheduleKind == "phase") {
      WriteDosTextAt(p, 1, 3, t.modeAreaLabel + modes.modeRangeText);
      WriteDosTextAt(p, 31, 3, t.modeLabel);
    } else if (modes.scheduleKind == "time") {
      WriteDosTextAt(p, 1, 3, t.modeTimedLabel);
    }
    t.aboveHeaderShown = true;
    // Rearms the search for when the satellite sets again.
    t.belowTrigger = true;
    CurrentNoPass(t) = false;
  }

  // 8: the rising/falling arrow.
  if (std::fabs(tr.elevation - t.lastElevationShown) > 0.2) {
    WriteDosTextAt(p, 6, 1, std::string(1, tr.elevation > t.lastElevationShown ? '\x18' : '\x19'));
    // Updated only when an arrow is drawn, so slow motion adds up: from 10.0, 10.15 draws nothing
    // but 10.25 does.
    t.lastElevationShown = tr.elevation;
  }

  // 9: keyboard commands; a function key is acted upon once.
  if (t.lastKey == 0) {
    // PollKeys keeps the old value when nothing is pressed, so without this the same command would
    // run again on the next pass.
    t.lastKey = 1;
    switch (t.lastKeyCode) {
      case platform::scan::F5:
        NewChoiceKey(p);
        return PassResult::NewChoice;
      case platform::scan::F1:
        if (p.start.antennaControlOn) AskCorrections(p);
        break;
      case platform::scan::F10:
        EndScreen(p);
      default:
        break;
    }
  }

  // 10: the rotators.
  RotatorPassStep(p);
  // 11: the Doppler sample (with the Down pulses) and the end-of-pass retune.
  DopplerSample(p);
  // Follows DopplerSample because it tests the count of pulses given, and acts only once the
  // rounded elevation is negative.
  EndOfPassRetune(p);
  // 12: the alternation rules; a switch ends the pass (the other satellite
  // has been prepared and the loop starts afresh with it).
  if (AlternationCheck(p)) return PassResult::Switch;
  // 13: the start tuning by CAT, once per satellite taken.
  StartTuning(p);

  // 14: the first pass after a new choice redraws the marker.
  if (t.selectionState == SelectionState::FirstPass) {
    if (orvela) {
      EraseMarkerAndFootprint(p);
    } else {
      WriteDosTextAt(p, 6, 21, Blanks(17));
      WriteDosTextAt(p, 6, 22, Blanks(17));
    }
    DrawSatellitePoint(p);
    // PrepareSatellite sets FirstPass; leaving it here keeps this redraw to one pass.
    t.selectionState = SelectionState::Normal;
  }

  // 15-16: the alternation lines and the live value panel.
  if (t.alternationDisplayPending) AlternationLines(p);
  LivePanel(p);

  // 17: marker and footprint refresh.
  if (p.clock.timeStep > 0 || p.clock.second == 30 || p.clock.second == 59) {
    // With a time step set, each pass that gets this far redraws; otherwise only those whose clock
    // reading has second 30 or 59. Erasing comes first so that the old marker does not stay on the
    // map.
    EraseMarkerAndFootprint(p);
    DrawSatellitePoint(p);
  }
  if (!orvela) ShowMirvaloBanner(p);

  // 18: the clock gives the next instant.
  ReadClock(p);
  FollowClockReading(p.clock);
  WriteDosTextAt(p, 36, orvela ? 23 : 12, p.clock.clockText);
  return PassResult::Continue;
}
