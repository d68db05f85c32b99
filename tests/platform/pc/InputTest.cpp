// Keys and line input: DOS codes, the Esc-digit function keys, number parsing,
// and plain-name file access.
#include <gtest/gtest.h>

#include <limits>

#include "platform/pc/Files.h"
#include "platform/options/HeadlessRig.h"
#include "platform/frontends/StreamFrontEnd.h"

namespace {

// These tests check the input side of the platform layer, and the clock, file-name and port rules
// beside it. Byte decoding, number parsing, file names and empty ports are called directly with
// literal input. The other tests build a headless rig, queue keys on it and then read through the
// platform, so the keys must be queued before the blocking read that takes them. Time in the rig
// is virtual, so waits and paced readings can be checked to the millisecond.
TEST(Keys, TerminalBytesBecomeDosCodes) {
  // A function key is two codes, 0 and then its scan code, counting up from 3Bh for F1: F5 is 3Bh
  // + 4 = 3Fh and F10 is 3Bh + 9 = 44h. The literals are split after "\x1b" because a hex escape
  // swallows every hex digit that follows, and the NUL case passes its length because a plain C
  // string would end at the NUL.
  struct Case { std::string bytes; std::vector<uint8_t> codes; const char* why; } cases[] = {
      {"\x1b" "1", {0, 0x3B}, "Esc 1 is F1"},
      {"\x1b" "5", {0, 0x3F}, "Esc 5 is F5"},
      {"\x1b" "0", {0, 0x44}, "Esc 0 is F10"},
      {"\x1b" "x", {27, 'x'}, "Esc and a letter stay two keys"},
      {"a\n", {'a', 13}, "LF is Enter"},
      {"\x7f", {8}, "DEL is backspace"},
      {"\xc3\xa4", {0x84}, "UTF-8 ä is CP437 84h"},
      {"\xe2\x82\xac", {}, "a character without a CP437 form is dropped"},
      // Bytes that are no UTF-8 are one unknown key; the next byte is itself.
      {"\xc3" "ab", {'a', 'b'}, "a lead byte before a letter"},
      {"\xe2\x82" "5\r", {'5', 13}, "a character broken off before a digit and Enter"},
      {"\xf0\x9f" "\x1b" "0", {0, 0x44}, "a broken character before Esc 0 (F10)"},
      {"\xff" "k", {'k'}, "a byte that starts nothing"},
      {"\xc3\xc3\xa4", {0x84}, "a lead byte before a whole ä"},
      {"\xc0\xafx", {'x'}, "an overlong form is no character"},
      {"\xed\xa0\x80y", {'y'}, "a surrogate is no character"},
      {"\x80\xbfz", {'z'}, "continuation bytes alone"},
      // A NUL byte is no key: it would make the key after it a function key (D is F10).
      {std::string("\0D", 2), {'D'}, "a NUL byte before a letter"},
  };
  for (const auto& c : cases) {
    // A fresh decoder for each case, so that a sequence left unfinished by one case cannot change
    // the next.
    platform::KeyDecoder dec;
    std::deque<uint8_t> keys;
    for (char b : c.bytes) dec.Feed(static_cast<uint8_t>(b), keys);
    // Settles whatever the decoder still holds back, since no further byte will come to decide it.
    dec.Flush(keys);
    EXPECT_EQ(std::vector<uint8_t>(keys.begin(), keys.end()), c.codes) << c.why;
  }
}

TEST(LineInput, NumbersAndNotNumbers) {
  constexpr long kMax = std::numeric_limits<long>::max(), kMin = std::numeric_limits<long>::min();
  // The fields i and shown count only when isInt is set, and r only when isReal is. A whole number
  // is both, while "1e2" is real only, although its value is 100. In 32 bits 4294967297 (2^32 + 1)
  // would wrap to 1 and 2147483653 to a negative number. For a number held at the end of long, the
  // text still shows the digits as typed.
  struct Case { const char* text; bool isInt; long i; const char* shown; bool isReal; double r; } cases[] = {
      {"30", true, 30, "30", true, 30}, {" -20 ", true, -20, "-20", true, -20}, {"0.4", false, 0, "", true, 0.4},
      {"1e2", false, 0, "", true, 100}, {"+7", true, 7, "7", true, 7}, {"", false, 0, "", false, 0},
      {"abc", false, 0, "", false, 0}, {"12x", false, 0, "", false, 0}, {"1.2.3", false, 0, "", false, 0},
      {"-", false, 0, "", false, 0}, {".", false, 0, "", false, 0}, {"inf", false, 0, "", false, 0},
      {"0x10", false, 0, "", false, 0}, {"1e999", false, 0, "", false, 0},
      {"007", true, 7, "7", true, 7}, {"-0", true, 0, "0", true, 0},
      // Numbers beyond 32 bits keep their value; beyond long they are held at its ends, never wrapped.
      {"4294967297", true, 4294967297L, "4294967297", true, 4294967297.0},
      {"2147483653", true, 2147483653L, "2147483653", true, 2147483653.0},
      {"99999999999999999999", true, kMax, "99999999999999999999", true, 1e20},
      {"-99999999999999999999", true, kMin, "-99999999999999999999", true, -1e20},
  };
  for (const auto& c : cases) {
    platform::LineInput in = platform::ParseNumber(c.text);
    EXPECT_EQ(in.isInteger, c.isInt) << c.text;
    EXPECT_EQ(in.isReal, c.isReal) << c.text;
    if (c.isInt) {
      EXPECT_EQ(in.integer, c.i) << c.text;
      EXPECT_EQ(in.integerText, c.shown) << c.text;
    }
    if (c.isReal) { EXPECT_DOUBLE_EQ(in.real, c.r) << c.text; }
  }
}

TEST(LineInput, NumbersTakenOneFieldAtATime) {
  // A line holding several numbers gives them one at a time; a field that is
  // not a number is refused without taking the rest of the line with it.
  std::string line = "  200   10 x";
  // The field is cut off the front of the string itself, so each call goes on where the last one
  // stopped.
  platform::LineInput first = platform::TakeNumberField(line);
  EXPECT_TRUE(first.isReal);
  EXPECT_DOUBLE_EQ(first.real, 200);
  platform::LineInput second = platform::TakeNumberField(line);
  EXPECT_DOUBLE_EQ(second.real, 10);
  // The blank after 10 is still there: a field takes the blanks before it, not those behind it.
  EXPECT_EQ(line, " x");
  // The refused "x" is removed as well, so a caller that keeps asking reaches the end of the line
  // instead of meeting the same field again.
  EXPECT_FALSE(platform::TakeNumberField(line).isReal);
  EXPECT_EQ(line, "");
  EXPECT_FALSE(platform::TakeNumberField(line).isReal) << "nothing left";
}

TEST(LineInput, EchoesAndEndsWithALineBreak) {
  auto rig = platform::MakeHeadless(".");
  rig.keys->Type("12");
  rig.keys->Press(platform::scan::F5);  // function keys have no place in a line
  // Backspace takes back the 2, so the line goes "12", "1", "13", and Enter ends it.
  rig.keys->Type("\b3\r");
  auto& d = rig.platform->Screen();
  d.GotoXY(10, 5);
  platform::LineInput in = rig.platform->ReadLine();
  EXPECT_EQ(in.text, "13");
  EXPECT_TRUE(in.isInteger);
  // Columns count from 1 and the string from 0, so column 10 is index 9. The blank behind "13"
  // shows that neither F5 nor the backspace left a character.
  EXPECT_EQ(d.RowText(5).substr(9, 3), "13 ");
  EXPECT_EQ(d.WhereX(), 1);
  EXPECT_EQ(d.WhereY(), 6);
}

TEST(Keys, ScriptedKeysWaitForTheirInstant) {
  auto rig = platform::MakeHeadless(".");
  rig.keys->PressAt(5000, platform::scan::F10);
  EXPECT_FALSE(rig.platform->KeyPressed());
  // Brings the clock to 4000 ms, still short of the key's instant at 5000.
  rig.platform->Delay(4000);
  EXPECT_FALSE(rig.platform->KeyPressed());
  // The wait covers the time still missing. The 0 announces a function key, and the next read
  // gives its scan code.
  EXPECT_EQ(rig.platform->ReadKey(), 0) << "ReadKey waits on the virtual clock";
  EXPECT_EQ(rig.platform->ReadKey(), platform::scan::F10);
  EXPECT_GE(rig.clock->MonotonicMs(), 5000);
}

TEST(Clock, TimeReadingsArePacedAndFollowTheVirtualClock) {
  // Starts in the last second of the year, so that a small advance has to carry through every
  // field up to the year.
  auto rig = platform::MakeHeadless(".", 2026, 12, 31, 23, 59, 59, 100);
  platform::DosDate date;
  platform::DosTime t;
  rig.platform->GetTime(t);
  EXPECT_EQ(t.hour, 23);
  EXPECT_EQ(t.second, 59);
  // With the reading above, these make eleven readings and ten gaps between them, 100 ms each.
  for (int i = 0; i < 10; ++i) rig.platform->GetTime(t);
  EXPECT_EQ(rig.clock->MonotonicMs(), 1000) << "each reading comes a pace after the last";
  rig.platform->GetDate(date);
  EXPECT_EQ(date.year, 2027);
  EXPECT_EQ(date.month, 1);
  EXPECT_EQ(date.day, 1);
  // t still holds the last reading of the loop, taken after midnight.
  EXPECT_EQ(t.hour, 0);
  EXPECT_EQ(t.hundredths, 0);
}

TEST(Files, OnlyPlainNamesAreOpened) {
  // Separators of both systems, the empty name and names that start with a dot are refused. Dots
  // further in are allowed, as "x..y" below shows.
  for (const char* bad : {"../STNSETUP.DTA", "/etc/passwd", "a/b", "a\\b", "..", ".", "", "..x"})
    EXPECT_FALSE(platform::Files::PlainName(bad)) << bad;
  for (const char* good : {"STNSETUP.DTA", "AO-27com.dta", "x..y"})
    EXPECT_TRUE(platform::Files::PlainName(good)) << good;
}

TEST(Ports, NothingConnectedReadsFF) {
  platform::PortSpace ports;
  EXPECT_EQ(ports.In(0x379), 0xFF);
  // Were the write kept as in memory, the read below would give 55h.
  ports.Out(0x378, 0x55);  // vanishes
  EXPECT_EQ(ports.In(0x378), 0xFF);
}

}  // namespace

namespace {

TEST(LineInput, EchoIsVisibleOnTheGraphicsScreen) {
  auto rig = platform::MakeHeadless(".");
  auto& d = rig.platform->Screen();
  d.StartGraphics(platform::ScreenMode::Vga);
  d.GotoXY(20, 3);
  rig.keys->Type("47\r");
  platform::LineInput in = rig.platform->ReadLine();
  EXPECT_EQ(in.integer, 47);
  EXPECT_EQ(d.CharAt(20, 3), '4');
  EXPECT_EQ(d.CharAt(21, 3), '7');
  int lit = 0;
  // Cells are 8 by 16 pixels: column 20 starts at x = 19 * 8 = 152, column 21 ends before 168, and
  // row 3 covers y = 32 to 47.
  for (int y = 32; y < 48; ++y)
    for (int x = 152; x < 168; ++x) lit += d.GetPixel(x, y) != 0;
  // A loose lower bound, so that the test does not depend on the exact shape of the glyphs.
  EXPECT_GT(lit, 10) << "the typed digits are drawn in their cells";
}

}  // namespace
