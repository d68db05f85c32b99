// Two satellites tracked alternately: while the tracked one is below the
// horizon the program turns to whichever rises next, and while it tracks the
// second it turns to the first as soon as the first one's pass begins.
#pragma once
#include <string>

struct Program;
struct TrackingState;

// What the alternation rules decided at one pass.
enum class AlternationTurn {
  None,
  FirstPassBegins,  // A2: the first satellite's pass has begun while the second is tracked
  NextRiser,        // A4: below the horizon, the satellite that rises next is taken
};
struct AlternationDecision {
  AlternationTurn turn = AlternationTurn::None;
  std::string to;  // the satellite to take (A4 may name the one already tracked)
};

// The rules A1-A4 over the tracking state alone, at the instant `now` with
// the tracked satellite's rounded elevation: they keep the two next-pass
// instants apart, consume the tracked satellite's pass start and say which
// satellite to take. AlternationCheck acts on the decision; the station data
// tool runs the same rules on a simulated clock.
AlternationDecision AlternationRules(TrackingState& t, int elevationRounded, double now);

// The alternation rules, run on every normal pass of the loop; true when they
// switched satellites (the pass then ends and the loop starts afresh).
bool AlternationCheck(Program& p);
// Takes `name` for tracking in place of the satellite tracked: its element
// set, then the preparation as after a switch.
void SwitchTo(Program& p, const std::string& name);
