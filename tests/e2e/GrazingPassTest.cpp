// Real passes that set without a maximum the search can find, from Cape Town
// with the example element sets of January 2018: AO-7 first rises to just
// below the horizon, FO-29 just to the horizon, and each comes up
// properly a pass later. The next-pass lines must both be of the later pass.
#include <gtest/gtest.h>

#include "StationFixture.h"

using namespace testing_support;

namespace {

struct NextPassLines {
  std::string aosLine, maxLine;
  double aosFirst;
};

// Starts ORVELA at the UTC instant with a typed station position, no test
// mode, no alternation and the satellite chosen by its number; returns the
// next-pass lines the first map screen shows.
NextPassLines FirstLinesShown(int day, int hour, int minute, const char* stationAndSatellite) {
  const std::string dir = e2e::BuildStation(kOrvela);
  auto run = MakeRunAt(kOrvela, dir, 2018, 1, day, hour, minute, 0, 500);
  run->rig.keys->Type(std::string("e0\r") + stationAndSatellite);
  run->rig.keys->PressAt(30000, platform::scan::F10);
  NextPassLines lines;
  run->rig.keys->observer = [&](const platform::Display& d, int64_t) {
    if (d.InGraphics() && text::ToUtf8(d.RowText(1).substr(0, 4)) == "Kork" && lines.aosLine.empty()) {
      lines.aosLine = text::ToUtf8(d.RowText(3).substr(3, 21));
      lines.maxLine = text::ToUtf8(d.RowText(3).substr(26, 27));
    }
  };
  RunStart(*run);
  EXPECT_EQ(run->exitCode, 0);
  lines.aosFirst = run->program->tracking.aosFirst;
  return lines;
}

TEST(GrazingPass, TheStartShownIsThatOfThePassWhoseMaximumIsShown) {
  // AO-7, height 0 m, from 17:35 on 25 January.
  NextPassLines ao7 = FirstLinesShown(25, 17, 35, "-33.9\r18.4\r0\re1\r");
  EXPECT_EQ(ao7.maxLine, "El maks= 24 26.01. UTC 0003");
  // The pass comes up ten minutes before its maximum, not at 22:12.
  EXPECT_EQ(ao7.aosLine, "El= 0 25.01. UTC 2353");
  EXPECT_GT(ao7.aosFirst, 25 + 23.75 / 24);
  EXPECT_LT(ao7.aosFirst, 26.0);
  // FO-29, height 10 m, from 02:48 on 22 January: the pass near 04:21 touches
  // 0 degrees and sets again without a maximum the search can find; the start
  // shown is that of the next pass, whose maximum is near 06:09.
  NextPassLines fo29 = FirstLinesShown(22, 2, 48, "-33.9\r18.4\r10\re3\r");
  EXPECT_EQ(fo29.maxLine, "El maks= 36 22.01. UTC 0610");
  EXPECT_EQ(fo29.aosLine, "El= 1 22.01. UTC 0559");
  EXPECT_GT(fo29.aosFirst, 22 + 5.9 / 24);
  EXPECT_LT(fo29.aosFirst, 22 + 6.1 / 24);
}

}  // namespace
