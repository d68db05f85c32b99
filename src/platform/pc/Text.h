// Texts of the system are code page 437 byte strings (one byte per character).
// These helpers convert the system's own UTF-8 source texts to CP437, back to
// Unicode for the front ends, keep the first characters of a fixed-capacity
// text, and format numbers the way the console's Write(x:w:d) shows them.
#pragma once
#include <cstdint>
#include <string>
#include <string_view>

namespace text {

// UTF-8 source text -> CP437 bytes. A character with no CP437 form becomes '?'.
std::string Dos(std::string_view utf8);
// The Unicode character a CP437 byte shows (the graphic glyphs for 01h-1Fh, 7Fh).
char32_t UnicodeOf(uint8_t cp437);
// CP437 bytes -> UTF-8, every byte shown as its glyph (0 as a blank).
std::string ToUtf8(std::string_view cp437);
// The CP437 byte for a Unicode character, or -1 when it has none.
int Cp437Of(char32_t u);
// One Unicode character appended to out in UTF-8.
void AppendUtf8(std::string& out, char32_t u);

// Assignment to a fixed-capacity text keeps its first characters.
std::string KeepFirst(std::string_view s, size_t capacity);

// Write(n:width): right-aligned, widened when needed.
std::string IntText(long value, int width);
// Two characters, "0" in place of the leading blank below 10 (day, month, hour...).
std::string TwoDigitsZero(double value);
// Write(x:width:decimals): fixed point, right-aligned, widened when needed;
// an exact half in the last place goes away from zero.
std::string RealText(double value, int width, int decimals);

// A number of an option: 1 to maxDigits decimal digits and nothing else (no
// sign, no blanks, no other base); its value in `value`.
bool DecimalNumber(std::string_view s, size_t maxDigits, long& value);

// A piece of outside input (a file's text, a name, a daemon's reply, an
// option's value) as a message quotes it: control characters, backslashes
// and bytes that are not UTF-8 as escapes (\x1b, \n, \\, \u0085 for the
// control and direction characters of Unicode), at most maxChars characters
// and then "…". What comes out is one line that cannot drive a terminal.
std::string Excerpt(std::string_view outside, size_t maxChars = 40);
// A whole message line as it goes out to a terminal or a log: the same
// escapes (a backslash stays as it is), nothing cut.
std::string OneLine(std::string_view message);

}  // namespace text
