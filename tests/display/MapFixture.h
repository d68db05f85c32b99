// A program on the map screen: headless run in a temporary station directory
// with a map file written from runs, the screen type detected as chosen.
#pragma once
#include <functional>
#include <memory>
#include <ostream>
#include <string>
#include <vector>

#include "display/DisplayState.h"
#include "support/TestSupport.h"

namespace testing_support {

// KARPISTE.DTA bytes of the runs, followed by the end record when asked.
std::vector<uint8_t> MapFileBytes(const std::vector<MapRun>& runs, bool endRecord = true);

struct ScreenCase {
  const char* name;
  const Variant* variant;
  platform::Adapter adapter;
};
// Parameterised tests print the case by its name, not as raw bytes.
inline void PrintTo(const ScreenCase& c, std::ostream* os) { *os << c.name; }
// ORVELA VGA, ORVELA CGA and MIRVALO.
extern const ScreenCase kScreens[3];

// Screen values set as at program start and adapter detection, land colour 2.
std::unique_ptr<Run> ScreenRun(const ScreenCase& sc);
// The same, then the map of the runs shown and (ORVELA) its frame drawn.
std::unique_ptr<Run> MapScreen(const ScreenCase& sc, const std::vector<MapRun>& runs);

// The exit code with which the call ends the run, or -1 when it returns.
int ExitCodeOf(const std::function<void()>& call);

// The shown colour of every pixel: what the operator sees.
std::vector<uint32_t> Appearance(const platform::Display& d);

}  // namespace testing_support
