// The next-pass search.
#pragma once

struct Program;

// How far ahead a search looks for a pass before it gives up, in days.
constexpr double kSearchLimitDays = 14.0;

void StartSearch(Program& p);
// One step of the search; always ends the loop's pass.
void SearchStep(Program& p);
// F5 or F10 during a search: the real-time values back, no result.
void EndSearchEarly(Program& p);
