// The DOS character output and the console library on the text screen.
#include <gtest/gtest.h>

#include "platform/pc/Display.h"
#include "platform/pc/Text.h"

using platform::Display;

namespace {

TEST(DosOutput, ControlCharactersActAsOnDos) {
  Display d;
  d.GotoXY(5, 3);
  // Starting at column 5, a and b leave the cursor at 7, BS takes it to 6 and c lands there, so
  // columns 5-7 read "ac ".
  d.DosWrite("ab\bc");  // BS moves left without erasing: c overwrites b
  EXPECT_EQ(d.RowText(3).substr(4, 3), "ac ");
  d.DosWrite("\rX");    // CR: back to column 1
  EXPECT_EQ(d.CharAt(1, 3), 'X');
  // X left the cursor at column 2, and LF keeps that column, so Y goes to (2, 4) and the cursor
  // ends at 3. The bell check below relies on that 3.
  d.DosWrite("\nY");    // LF: down one row, same column
  EXPECT_EQ(d.CharAt(2, 4), 'Y');
  d.DosWrite("\a\a");
  EXPECT_EQ(d.BellCount(), 2u);
  EXPECT_EQ(d.WhereX(), 3) << "the bell does not move the cursor";
  d.GotoXY(1, 4);
  d.DosWrite("\b");
  EXPECT_EQ(d.WhereX(), 1) << "BS stops at column 1";
}

TEST(DosOutput, WrapsAtColumn80AndScrollsAtRow25) {
  Display d;
  d.GotoXY(79, 10);
  // 1 and 2 fill columns 79 and 80, then 3, 4 and 5 take columns 1-3 of row 11, which leaves the
  // cursor at column 4.
  d.DosWrite("12345");
  EXPECT_EQ(d.CharAt(80, 10), '2');
  EXPECT_EQ(d.CharAt(1, 11), '3');
  EXPECT_EQ(d.WhereX(), 4);
  d.GotoXY(1, 1);
  // This marks the row that must be lost when the LF on row 25 scrolls the screen.
  d.DosWrite("top");
  d.GotoXY(1, 25);
  d.DosWrite("bottom\r\n");
  EXPECT_EQ(d.RowText(24).substr(0, 6), "bottom") << "the screen moved up one row";
  EXPECT_EQ(d.RowText(25), std::string(80, ' '));
  EXPECT_EQ(d.RowText(1).substr(0, 3), "   ");
  EXPECT_EQ(d.WhereY(), 25);
  d.GotoXY(80, 25);
  d.DosWrite("Z");  // the last cell: wraps and scrolls at once
  EXPECT_EQ(d.CharAt(80, 24), 'Z');
  EXPECT_EQ(d.WhereX(), 1);
  EXPECT_EQ(d.WhereY(), 25);
}

TEST(DosOutput, KeepsTheCellColoursOnTheTextScreen) {
  Display d;
  d.SetTextColour(12);
  d.SetTextBackground(1);
  d.ClearScreen();  // cells take the text attribute
  d.SetTextColour(14);
  d.GotoXY(1, 1);
  d.DosWrite("a");
  // The background is the high four bits and the text colour the low four: 1 and 12 give 0x1C. The
  // later SetTextColour(14) shows only in what ConsoleWrite puts out, as 0x1E.
  EXPECT_EQ(d.AttrAt(1, 1), 0x1C) << "DOS output keeps the attribute";
  d.ConsoleWrite("b");
  EXPECT_EQ(d.AttrAt(2, 1), 0x1E) << "the console library writes in the text attribute";
}

TEST(Console, ClearToEndOfLineAndGotoXY) {
  Display d;
  d.GotoXY(1, 2);
  // Eighty characters fill the row to its edge, so any cell that the clearing misses still shows
  // an x.
  d.ConsoleWrite(std::string(80, 'x'));
  d.GotoXY(30, 2);
  d.SetTextBackground(4);
  d.ClearToEndOfLine();
  // Clearing includes the cursor's own cell: columns 1-29 stay and 30-80, 51 cells, become blanks
  // in the current background.
  EXPECT_EQ(d.RowText(2), std::string(29, 'x') + std::string(51, ' '));
  EXPECT_EQ(d.AttrAt(80, 2) >> 4, 4);
  EXPECT_EQ(d.WhereX(), 30) << "the cursor stays";
  // A column past 80 is not clamped to the edge; the cursor stays at 30.
  d.GotoXY(81, 1);
  EXPECT_EQ(d.WhereX(), 30) << "outside the screen is ignored";
}

TEST(Text, Cp437AndNumberFormats) {
  EXPECT_EQ(text::Dos("äöÄÖåÅé"), "\x84\x94\x8E\x99\x86\x8F\x82");
  EXPECT_EQ(text::ToUtf8("\x18\x19\x84"), "↑↓ä");
  // The round trip through UTF-8 must give back the same byte, so no two codes may share a
  // character. NUL is left out.
  for (int c = 1; c < 256; ++c) {
    std::string one(1, static_cast<char>(c));
    EXPECT_EQ(text::Dos(text::ToUtf8(one)), one) << c;
  }
  EXPECT_EQ(text::RealText(5, 2, 0), " 5");
  // The usual printf rounding takes the exact half 2.5 to the even 2, so a plain "%2.0f" would
  // fail here.
  EXPECT_EQ(text::RealText(2.5, 2, 0), " 3") << "exact half away from zero";
  // A negative value that rounds to zero shows no minus sign.
  EXPECT_EQ(text::RealText(-0.2, 4, 0), "   0");
  EXPECT_EQ(text::RealText(123.456, 5, 1), "123.5");
  EXPECT_EQ(text::RealText(1234.5, 2, 0), "1235") << "widens when needed";
  EXPECT_EQ(text::IntText(-3, 2), "-3");
  EXPECT_EQ(text::IntText(7, 3), "  7");
  EXPECT_EQ(text::KeepFirst("ABCDEFGHIJKLMNO", 13), "ABCDEFGHIJKLM");
}

}  // namespace
