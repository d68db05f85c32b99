// The next-pass search.
#pragma once

struct Program;
struct TrackingState;

// How far ahead a search looks for a pass before it gives up, in days.
constexpr double kSearchLimitDays = 14.0;

// What one step of the search's rules found at the elevation of its instant.
struct SearchStepResult {
  bool passStart = false;  // the pass start recorded at this instant
  bool maximum = false;    // the maximum lies one step back: the search is over
  double stepDays = 0;     // otherwise: how far on the next step lies
};

// The search's rules for one step, over the tracking state alone: a start
// that sank back to -0.3 degrees is forgotten, a rise above -0.3 records the
// pass start (aosMark, and the instant `now` with t.hhmm in the tracked
// satellite's fields), a lower step at or above 0 finds the maximum (its
// elevation in the tracked satellite's field), and otherwise the step on.
// The loop's search and the station data tool's pass planning run on it.
SearchStepResult SearchRules(TrackingState& t, double elevation, double now);
// The step of the search from an instant at this elevation: 0.0003 days near
// the horizon (above -5 degrees), 0.0007 days lower down.
double SearchStepDays(double elevation);

// The tracking state's fields as a search begins (the pass unknown, no start
// recorded, the tracked satellite's no-pass flag down) and as it ends (the
// pass known, its header to be shown again when the satellite is up).
void SearchBegins(TrackingState& t);
void SearchEnds(TrackingState& t);

void StartSearch(Program& p);
// One step of the search; always ends the loop's pass.
void SearchStep(Program& p);
// F5 or F10 during a search: the real-time values back, no result.
void EndSearchEarly(Program& p);
