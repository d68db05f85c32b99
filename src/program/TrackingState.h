// Fields of the tracking control kept in the program state: the satellite
// choice, the loop, the next-pass search, the display clock and the
// alternation between two satellites.
#pragma once
#include <string>
#include <vector>

enum class SelectionState { Normal, Reselecting, FirstPass };

struct TrackingState {
  // Satellite choice and preparation.
  SelectionState selectionState = SelectionState::Normal;
  long chosenNumber = 0;             // as typed (held at the ends of long beyond them)
  int choiceIndex = 1;               // 1 or 2: which satellite is being asked for
  bool alternationWanted = false;
  bool alternationActive = false;
  std::string currentSatName, firstSatName, secondSatName;  // at most 13 characters
  double firstTuneStart = 0.0, secondTuneStart = 0.0;       // MHz

  // The loop.
  double dayStart = 0.0;  // day number of 0 h of the display day (the instant itself is p.clock.now)
  bool passKnown = true, belowTrigger = true, aboveHeaderShown = false;
  std::string aosLine, maxLine;  // at most 45 characters
  double lastElevationShown = 0.0;
  int lastKey = 1, lastKeyCode = 0;  // a non-zero lastKey: no function key waiting
  std::string tableHeader, modeLabel, antennaAngleHeader, subPointHeader, modeAreaLabel, modeTimedLabel;

  // Next-pass search.
  double aosMark = -10.0;
  double maxSearchElevation = 0.0;
  double savedNow = 0.0, savedDayStart = 0.0, savedDisplayDay = 0.0;
  int savedDisplayMonth = 1;
  double savedDisplayYear = 0.0;
  double aosFirst = 1.0, aosSecond = 1.0;
  double aosFirstHhmm = 0.0, aosSecondHhmm = 0.0;
  double maxElFirst = 0.0, maxElSecond = 0.0;
  // The last search of the first / the second satellite found no pass within
  // its bound: that satellite has no next-pass instant until it is searched again.
  bool firstNoPass = false, secondNoPass = false;

  // Display clock and calendar.
  int displayMonth = 1;
  double displayDay = 1.0, displayYear = 0.0;
  double hhmm = 0.0;
  // The texts are built from the values above only when something reads
  // them (UpdateDisplayClockTexts): the search steps need them only twice.
  std::string hhmmText, dayText, monthText, yearText, dateText;
  bool clockTextsDue = true;

  // Alternation.
  bool passEntered = true;
  bool downlinkSummaryOff = false;
  bool alternationDisplayPending = true;

  // The satellites whose old element set the operator has been told of (once each a run).
  std::vector<std::string> oldElementSetsTold;
};

// The no-pass flag of the satellite being tracked (the first's when the first
// is tracked, else the second's).
inline bool& CurrentNoPass(TrackingState& t) {
  return t.currentSatName == t.firstSatName ? t.firstNoPass : t.secondNoPass;
}
