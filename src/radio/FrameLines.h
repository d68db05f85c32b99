// The two map-frame lines under the radio's status places.
#pragma once

struct Program;

// ORVELA: blanks over the status places at (4, 23) and (18, 24) and the two
// frame lines under them drawn again in the current drawing colour.
void FrameLines(Program& p);
