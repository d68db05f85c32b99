// The two points of the pass at which the loop itself re-tunes the radio.
#pragma once

struct Program;

// When the satellite has set after Down pulses: the Up pulses back (pulse
// tuning only), or the CAT file sent again (no alternation).
void EndOfPassRetune(Program& p);
// The CAT file of a newly taken satellite, once, followed by a second's wait.
void StartTuning(Program& p);
