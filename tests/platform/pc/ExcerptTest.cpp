// Outside input quoted in a message: escapes in place of what would act on a
// terminal, a bounded length, one line.
#include <gtest/gtest.h>

#include "platform/pc/Text.h"

namespace {

TEST(Excerpt, ShowsWhatWouldActAsEscapes) {
  // The doubled backslashes in the expected texts stand for one visible backslash. Literals such
  // as "\xc2\x9b" "2J" are split because a hex escape would otherwise take in the digits after it,
  // and the NUL case gives its length because a plain literal would end at the NUL.
  struct Case {
    std::string input, excerpt, why;
  } cases[] = {
      {"SO-50", "SO-50", "plain text as it is"},
      {"K\xc3\xa4yt\xc3\xa4", "K\xc3\xa4yt\xc3\xa4", "UTF-8 text as it is"},
      {"\x1b[2JISS", "\\x1b[2JISS", "an escape sequence that would clear the screen"},
      {"A\nB\r\tC", "A\\nB\\r\\tC", "line breaks and tabs keep the message on one line"},
      {std::string("IS\0S", 4), "IS\\x00S", "a NUL that would cut the message"},
      {"\x03ISS\x7f", "\\x03ISS\\x7f", "other control bytes"},
      {"IS\xe4S", "IS\\xe4S", "a byte that is no UTF-8"},
      {"\xc0\xafx\xed\xa0\x80y\xf4\x90\x80\x80", "\\xc0\\xafx\\xed\\xa0\\x80y\\xf4\\x90\\x80\\x80",
       "an overlong form, a surrogate and a value beyond U+10FFFF"},
      {"\xc2\x9b" "2J \xe2\x80\xae" "abc", "\\u009b2J \\u202eabc", "a C1 control and a direction override"},
      {"a\\x1b", "a\\\\x1b", "a backslash of the input is told from an escape"},
      {"\xe2\x82\xac", "\xe2\x82\xac", "a three-byte character"},
      {"\xe2\x82", "\\xe2\\x82", "a character cut short"},
  };
  for (const Case& c : cases) EXPECT_EQ(text::Excerpt(c.input), c.excerpt) << c.why;
}

TEST(Excerpt, IsCutToItsBound) {
  // The ellipsis is added beyond the bound: five characters are kept and the mark follows them.
  EXPECT_EQ(text::Excerpt(std::string(1000000, 'x'), 5), "xxxxx\u2026");
  // Three characters of two bytes each: a bound of 2 keeps four bytes, so a cut counted in bytes
  // would fail.
  EXPECT_EQ(text::Excerpt("\xc3\xa4\xc3\xa4\xc3\xa4", 2), "\xc3\xa4\xc3\xa4\u2026") << "characters are counted";
  EXPECT_EQ(text::Excerpt("abc", 3), "abc") << "a text of the bound is whole";
  // With no bound given, 40 characters are kept. Of 41 ESC bytes 40 remain, each written as the
  // four bytes \x1b, plus three bytes for the ellipsis: 163.
  EXPECT_EQ(text::Excerpt(std::string(41, '\x1b')).size(), 40 * 4 + 3u) << "escapes count as one character";
  // A whole message line keeps its backslashes and its length.
  EXPECT_EQ(text::OneLine("a\\b \x1b[2J\n" + std::string(500, 'y')), "a\\b \\x1b[2J\\n" + std::string(500, 'y'));
}

}  // namespace
