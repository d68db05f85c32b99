// The next-pass search stepped with scripted elevations: which step becomes
// the pass start, which the maximum, and that the two describe one pass.
#include <gtest/gtest.h>

#include <vector>

#include "control/DisplayClock.h"
#include "control/Search.h"
#include "modes/TimeText.h"
#include "platform/pc/Text.h"
#include "support/TestSupport.h"

using namespace testing_support;

namespace {

struct SearchCase {
  const char* name;
  std::vector<double> elevations;  // one per search step, degrees
  int startStep;                   // the step whose instant is the pass start
  int endStep;                     // the step at which the maximum is found
  double maxElevation;
};

const SearchCase kCases[] = {
    {"an ordinary pass", {-8, -2, -0.2, 4, 9, 7}, 2, 5, 9},
    // Before the mend the start of the grazing pass (step 2) was shown with
    // the maximum of the pass after it.
    {"a grazing pass below 0 forgets its start", {-2, -0.2, -0.1, -0.25, -0.5, -3, -0.6, -0.1, 5, 10, 8}, 7, 10, 10},
    {"two grazing passes", {-0.2, -0.4, -0.29, -1, -0.2, 3, 2}, 4, 6, 3},
    {"a dip that stays above -0.3 keeps its start", {-1, -0.2, -0.29, -0.1, 2, 1}, 1, 5, 2},
    {"a start recorded at or above 0", {-6, 0.3, 1, 0.5}, 1, 3, 1},
    // A pass at or above 0 for one step and then lower has no maximum (that
    // needs a lower step at or above 0): once it sinks to -0.3 it has set, and
    // its start was shown with the maximum of the pass after it.
    {"a pass reaching exactly 0 for one step forgets its start", {-1, -0.2, 0.0, -0.2, -0.5, -2, -0.1, 3, 2}, 6, 8, 3},
    {"a pass a little above 0 for one step forgets its start", {-1, -0.2, 0.4, -0.1, -0.5, -2, -0.2, 6, 12, 11}, 6, 9, 12},
    {"two such passes in a row", {-0.2, 0.1, -0.3, -1, -0.25, 0.0, -0.35, -0.1, 2, 4, 3}, 7, 10, 4},
    {"a pass above 0 that dips but stays above -0.3 keeps its start", {-1, -0.2, 0.2, -0.1, 3, 7, 6}, 1, 6, 7},
};

struct Step {
  double now, hhmm;
  std::string hhmmText;
};

// Runs a search from 20:00 on 25 January over the scripted elevations and
// returns the instant and clock of every step.
std::vector<Step> RunSearch(Program& p, const SearchCase& c, bool firstSatellite) {
  TrackingState& t = p.tracking;
  t.firstSatName = "AO-7";
  t.secondSatName = "FO-29";
  t.currentSatName = firstSatellite ? "AO-7" : "FO-29";
  t.displayDay = 25;
  t.displayMonth = 1;
  t.displayYear = 18;
  t.dayStart = 25;
  p.clock.now = 25 + 20 / 24.0;
  std::vector<Step> steps;
  StartSearch(p);
  for (double elevation : c.elevations) {
    if (t.passKnown) break;
    p.track.elevation = elevation;
    UpdateDisplayClock(p);
    UpdateDisplayClockTexts(p);
    steps.push_back({p.clock.now, t.hhmm, t.hhmmText});
    SearchStep(p);
  }
  return steps;
}

class SearchPairing : public ::testing::TestWithParam<const Variant*> {};

TEST_P(SearchPairing, StartAndMaximumDescribeOnePass) {
  for (const SearchCase& c : kCases) {
    for (bool firstSatellite : {true, false}) {
      SCOPED_TRACE(std::string(c.name) + (firstSatellite ? ", first satellite" : ", second satellite"));
      auto run = MakeRun(*GetParam(), MakeTempDir("search"));
      Program& p = *run->program;
      TrackingState& t = p.tracking;
      t.aosFirst = t.aosSecond = 7.0;  // the other satellite's start stays as it was
      std::vector<Step> steps = RunSearch(p, c, firstSatellite);
      ASSERT_TRUE(t.passKnown);
      ASSERT_EQ(static_cast<int>(steps.size()) - 1, c.endStep);
      const Step& start = steps[c.startStep];
      EXPECT_EQ(firstSatellite ? t.aosFirst : t.aosSecond, start.now);
      EXPECT_EQ(firstSatellite ? t.aosFirstHhmm : t.aosSecondHhmm, start.hhmm);
      EXPECT_EQ(firstSatellite ? t.aosSecond : t.aosFirst, 7.0);
      EXPECT_EQ(t.aosLine, "El=" + text::RealText(c.elevations[c.startStep], 2, 0) + " 25.01. UTC " + start.hhmmText);
      EXPECT_EQ(t.maxLine, "El maks=" + text::RealText(c.maxElevation, 3, 0) + " 25.01. UTC " +
                               steps[c.endStep].hhmmText);
      EXPECT_EQ(firstSatellite ? t.maxElFirst : t.maxElSecond, c.maxElevation);
      // The real instant is back.
      EXPECT_EQ(p.clock.now, 25 + 20 / 24.0);
    }
  }
}

INSTANTIATE_TEST_SUITE_P(BothPrograms, SearchPairing, ::testing::Values(&kOrvela, &kMirvalo),
                         testing_support::ProgramCaseName);

}  // namespace
