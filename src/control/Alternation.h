// Two satellites tracked alternately: while the tracked one is below the
// horizon the program turns to whichever rises next, and while it tracks the
// second it turns to the first as soon as the first one's pass begins.
#pragma once
#include <string>

struct Program;

// The alternation rules, run on every normal pass of the loop; true when they
// switched satellites (the pass then ends and the loop starts afresh).
bool AlternationCheck(Program& p);
// Takes `name` for tracking in place of the satellite tracked: its element
// set, then the preparation as after a switch.
void SwitchTo(Program& p, const std::string& name);
