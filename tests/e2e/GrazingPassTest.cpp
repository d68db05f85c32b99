// A real grazing pass: AO-7 seen from Cape Town on the evening of 25 January
// 2018 first rises to just below the horizon and then, nearly two hours
// later, comes up properly. The next-pass lines must both be of the later pass.
#include <gtest/gtest.h>

#include "StationFixture.h"

using namespace testing_support;

namespace {

TEST(GrazingPass, TheStartShownIsThatOfThePassWhoseMaximumIsShown) {
  const std::string dir = e2e::BuildStation(kOrvela);
  auto run = MakeRunAt(kOrvela, dir, 2018, 1, 25, 17, 35, 0, 500);
  // No test mode, a typed station position, no alternation, AO-7.
  run->rig.keys->Type("e0\r-33.9\r18.4\r0\re1\r");
  run->rig.keys->PressAt(30000, platform::scan::F10);
  std::string aosLine, maxLine;
  run->rig.keys->observer = [&](const platform::Display& d, int64_t) {
    if (d.InGraphics() && text::ToUtf8(d.RowText(1).substr(0, 4)) == "Kork" && aosLine.empty()) {
      aosLine = text::ToUtf8(d.RowText(3).substr(3, 21));
      maxLine = text::ToUtf8(d.RowText(3).substr(26, 27));
    }
  };
  RunStart(*run);
  EXPECT_EQ(run->exitCode, 0);
  const TrackingState& t = run->program->tracking;
  EXPECT_EQ(maxLine, "El maks= 24 26.01. UTC 0003");
  // The pass comes up ten minutes before its maximum, not at 22:12.
  EXPECT_EQ(aosLine, "El= 0 25.01. UTC 2353");
  EXPECT_GT(t.aosFirst, 25 + 23.75 / 24);
  EXPECT_LT(t.aosFirst, 26.0);
}

}  // namespace
