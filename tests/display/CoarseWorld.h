// A coarse world map for tests and demonstrations: the land in bands of
// five degrees of latitude, as runs of KARPISTE.DTA.
#pragma once
#include <vector>

#include "display/DisplayState.h"

namespace testing_support {

// One run a land interval a map row, rows 25-175, without the end record.
std::vector<MapRun> CoarseWorldRuns();

}  // namespace testing_support
