// The next-pass search: the loop borrowed in simulated time until the coming
// pass has been found, its start and highest elevation kept and shown.
#include "control/Search.h"

#include "control/DisplayClock.h"
#include "program/Program.h"
#include "control/SatellitePoint.h"
#include "display/MapMarks.h"
#include "platform/pc/Text.h"

namespace {

// The search is over: the real-time values of the loop back in place.
void EndSearch(Program& p) {
  TrackingState& t = p.tracking;
  p.clock.now = t.savedNow;
  t.dayStart = t.savedDayStart;
  t.displayDay = t.savedDisplayDay;
  t.displayMonth = t.savedDisplayMonth;
  t.displayYear = t.savedDisplayYear;
  ClearMessageRow3(p);
  SearchEnds(t);
}

}  // namespace

void SearchBegins(TrackingState& t) {
  t.passKnown = false;
  t.belowTrigger = false;
  t.aosMark = -10.0;
  CurrentNoPass(t) = false;
}

void SearchEnds(TrackingState& t) {
  t.passKnown = true;
  t.aboveHeaderShown = false;
}

void StartSearch(Program& p) {
  TrackingState& t = p.tracking;
  ClearMessageRow3(p);
  SearchBegins(t);
  t.savedNow = p.clock.now;
  t.savedDayStart = t.dayStart;
  t.savedDisplayDay = t.displayDay;
  t.savedDisplayMonth = t.displayMonth;
  t.savedDisplayYear = t.displayYear;
  if (p.display.footprintCount > 0) EraseMarkerAndFootprint(p);
  if (p.display.trailCount > 0) EraseTrail(p);
  if (p.variant.IsOrvela()) {
    WriteDosTextAt(p, 38, 3, "QRX !");
  } else {
    p.platform.Screen().OutTextXY(300, 32, "QRX !");
  }
}

double SearchStepDays(double elevation) { return elevation > -5.0 ? 0.0003 : 0.0007; }

SearchStepResult SearchRules(TrackingState& t, double elevation, double now) {
  SearchStepResult r;
  const bool first = t.currentSatName == t.firstSatName;
  // A pass whose start is recorded and that sinks to -0.3 degrees or below
  // before its maximum is found has set without one (it grazed the horizon,
  // or rose to 0 or a little above for a single step): its start is
  // forgotten, so that the next rise records its own and the two lines
  // describe one pass.
  if (t.aosMark >= -9.0 && !(elevation > -0.3)) t.aosMark = -10.0;
  if (elevation > -0.3 && t.aosMark < -9.0) {
    r.passStart = true;
    t.aosMark = elevation;
    if (first) {
      t.aosFirst = now;
      t.aosFirstHhmm = t.hhmm;
    } else {
      t.aosSecond = now;
      t.aosSecondHhmm = t.hhmm;
    }
  }
  if (elevation < t.maxSearchElevation && elevation >= 0) {
    r.maximum = true;
    if (first) t.maxElFirst = t.maxSearchElevation;
    if (t.currentSatName == t.secondSatName) t.maxElSecond = t.maxSearchElevation;
    return r;
  }
  t.maxSearchElevation = elevation;
  r.stepDays = SearchStepDays(elevation);
  return r;
}

void SearchStep(Program& p) {
  TrackingState& t = p.tracking;
  const double elevation = p.track.elevation;
  DrawSatellitePoint(p);
  const SearchStepResult r = SearchRules(t, elevation, p.clock.now);
  if (r.passStart) {
    UpdateDisplayClockTexts(p);
    t.aosLine = text::KeepFirst("El=" + text::RealText(elevation, 2, 0) + " " + t.dateText + " UTC " + t.hhmmText, 45);
  }
  if (r.maximum) {
    UpdateDisplayClockTexts(p);
    t.maxLine = text::KeepFirst(
        "El maks=" + text::RealText(t.maxSearchElevation, 3, 0) + " " + t.dateText + " UTC " + t.hhmmText, 45);
    EndSearch(p);
    return;
  }
  p.clock.now += r.stepDays;
  // A satellite that never comes up for the station (a geostationary one
  // below the horizon) must not hold the program: the search is bounded.
  if (p.clock.now - t.savedNow > kSearchLimitDays) {
    EndSearch(p);
    t.aosLine.clear();
    t.maxLine.clear();
    CurrentNoPass(t) = true;
    WriteDosTextU(p, "Seuraavaa ylitystä ei löytynyt 14 vuorokauden ajalta");
  }
}

void EndSearchEarly(Program& p) { EndSearch(p); }
