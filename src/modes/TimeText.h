// The four-digit time text used by the mode display and the tracking screen.
#pragma once
#include <string>

// hh x 100 + mm as four characters: 5 gives "0005", 945 "0945", 1230 "1230";
// 0 stays "   0".
std::string FormatHhmm(double hhmm);
