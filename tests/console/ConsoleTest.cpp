// Message rows and the fatal file exit.
#include <gtest/gtest.h>

#include "platform/pc/ProgramExit.h"
#include "support/TestSupport.h"

using namespace testing_support;

namespace {

// Runs the message row clearing and the fatal file exit against a test display, then reads back
// its text, cursor, colours and bell count.
TEST(Console, ClearMessageRowLeavesTheCursorAtColumnOneOfItsRow) {
  auto run = MakeRun(kOrvela, MakeTempDir("rows"));
  Program& p = *run->program;
  p.console.messageRow2 = 7;
  run->Screen().GotoXY(1, 7);
  WriteDosTextU(p, "vanha teksti");
  // The cursor is moved off row 7, so ending at (1, 7) shows that ClearMessageRow2 placed it
  // there.
  run->Screen().GotoXY(40, 3);
  ClearMessageRow2(p);
  EXPECT_EQ(run->Screen().WhereX(), 1);
  EXPECT_EQ(run->Screen().WhereY(), 7);
  EXPECT_EQ(p.console.messageBuffer, std::string(79, ' '));
  // The blanks expected after the new word reach past the twelve characters of the old text, so a
  // leftover letter fails the check.
  WriteDosTextU(p, "Uusi");
  EXPECT_TRUE(ShowsAt(*run, 1, 7, "Uusi         "));
}

TEST(Console, FatalFileErrorScreenAndExitCode) {
  auto run = MakeRun(kMirvalo, MakeTempDir("fatal"));
  Program& p = *run->program;
  run->Screen().StartGraphics(platform::ScreenMode::Vga);  // also from the map screen
  // Stays -1 if FatalFileError returns without throwing, which fails the check for 1.
  int code = -1;
  try {
    FatalFileError(p, "ROTACAL.DTA", "ROTCAL.COM/SUUNTA");
  } catch (const ProgramExit& e) {
    code = e.code;
  }
  EXPECT_EQ(code, 1) << "a fatal stop is a failure";
  platform::Display& d = run->Screen();
  EXPECT_FALSE(d.InGraphics());
  EXPECT_TRUE(ShowsAt(*run, 10, 12, "Tiedosto ROTACAL.DTA puuttuu tai on virheellinen"));
  // The low four bits of a text attribute are the foreground colour: 12 is light red, 14 yellow.
  EXPECT_EQ(d.AttrAt(10, 12) & 15, 12);
  EXPECT_TRUE(ShowsAt(*run, 1, 13, std::string(80, ' ')));
  EXPECT_TRUE(ShowsAt(*run, 1, 14, "         Käytä ohjelmaa ROTCAL.COM/SUUNTA "));
  EXPECT_EQ(d.AttrAt(10, 14) & 15, 14);
  EXPECT_EQ(d.BellCount(), 1u);
  EXPECT_EQ(d.WhereX(), 79);
  EXPECT_EQ(d.WhereY(), 24);
  EXPECT_EQ(d.TextAttr() & 15, 14);
}

}  // namespace
