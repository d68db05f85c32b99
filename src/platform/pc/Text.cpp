// CP437 tables and number formatting shared by every subsystem and front end.
#include "platform/pc/Text.h"

#include <cmath>
#include <cstdio>

namespace text {
namespace {

// Unicode of CP437 0x00-0x1F (graphic glyphs), then 0x7F, then 0x80-0xFF.
const char32_t kLow[32] = {
    0x0020, 0x263A, 0x263B, 0x2665, 0x2666, 0x2663, 0x2660, 0x2022,
    0x25D8, 0x25CB, 0x25D9, 0x2642, 0x2640, 0x266A, 0x266B, 0x263C,
    0x25BA, 0x25C4, 0x2195, 0x203C, 0x00B6, 0x00A7, 0x25AC, 0x21A8,
    0x2191, 0x2193, 0x2192, 0x2190, 0x221F, 0x2194, 0x25B2, 0x25BC};
// Entry i belongs to byte 0x80 + i. 0x7F lies between the two tables and is in neither, so
// UnicodeOf answers it itself. Cp437Of searches the same entries the other way round, so a changed
// entry changes both directions.
const char32_t kHigh[128] = {
    0x00C7, 0x00FC, 0x00E9, 0x00E2, 0x00E4, 0x00E0, 0x00E5, 0x00E7,
    0x00EA, 0x00EB, 0x00E8, 0x00EF, 0x00EE, 0x00EC, 0x00C4, 0x00C5,
    0x00C9, 0x00E6, 0x00C6, 0x00F4, 0x00F6, 0x00F2, 0x00FB, 0x00F9,
    0x00FF, 0x00D6, 0x00DC, 0x00A2, 0x00A3, 0x00A5, 0x20A7, 0x0192,
    0x00E1, 0x00ED, 0x00F3, 0x00FA, 0x00F1, 0x00D1, 0x00AA, 0x00BA,
    0x00BF, 0x2310, 0x00AC, 0x00BD, 0x00BC, 0x00A1, 0x00AB, 0x00BB,
    0x2591, 0x2592, 0x2593, 0x2502, 0x2524, 0x2561, 0x2562, 0x2556,
    0x2555, 0x2563, 0x2551, 0x2557, 0x255D, 0x255C, 0x255B, 0x2510,
    0x2514, 0x2534, 0x252C, 0x251C, 0x2500, 0x253C, 0x255E, 0x255F,
    0x255A, 0x2554, 0x2569, 0x2566, 0x2560, 0x2550, 0x256C, 0x2567,
    0x2568, 0x2564, 0x2565, 0x2559, 0x2558, 0x2552, 0x2553, 0x256B,
    0x256A, 0x2518, 0x250C, 0x2588, 0x2584, 0x258C, 0x2590, 0x2580,
    0x03B1, 0x00DF, 0x0393, 0x03C0, 0x03A3, 0x03C3, 0x00B5, 0x03C4,
    0x03A6, 0x0398, 0x03A9, 0x03B4, 0x221E, 0x03C6, 0x03B5, 0x2229,
    0x2261, 0x00B1, 0x2265, 0x2264, 0x2320, 0x2321, 0x00F7, 0x2248,
    0x00B0, 0x2219, 0x00B7, 0x221A, 0x207F, 0x00B2, 0x25A0, 0x00A0};

}  // namespace

// The value is taken as it comes, with no check for surrogates or the upper limit. U+2592, for
// example, falls in the three-byte range and gives E2 96 92.
void AppendUtf8(std::string& out, char32_t u) {
  if (u < 0x80) {
    out += static_cast<char>(u);
  } else if (u < 0x800) {
    out += static_cast<char>(0xC0 | (u >> 6));
    out += static_cast<char>(0x80 | (u & 0x3F));
  } else if (u < 0x10000) {
    out += static_cast<char>(0xE0 | (u >> 12));
    out += static_cast<char>(0x80 | ((u >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (u & 0x3F));
  } else {
    out += static_cast<char>(0xF0 | (u >> 18));
    out += static_cast<char>(0x80 | ((u >> 12) & 0x3F));
    out += static_cast<char>(0x80 | ((u >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (u & 0x3F));
  }
}

char32_t UnicodeOf(uint8_t c) {
  if (c < 0x20) return kLow[c];
  if (c == 0x7F) return 0x2302;
  if (c < 0x80) return c;
  return kHigh[c - 0x80];
}

// Printable ASCII maps to itself; the rest is searched through UnicodeOf, so the two directions
// agree. Control characters such as U+000A give -1, because the bytes below 0x20 stand for glyphs
// here.
int Cp437Of(char32_t u) {
  if (u >= 0x20 && u < 0x7F) return static_cast<int>(u);
  for (int c = 1; c < 256; ++c)
    if ((c < 0x20 || c >= 0x7F) && UnicodeOf(static_cast<uint8_t>(c)) == u) return c;
  return -1;
}

// The lead byte alone decides how many bytes are taken, and the bytes after it are masked without
// a check, so the input should be well-formed. "ä" (C3 A4) decodes to U+00E4 and comes out as byte
// 0x84. A lone continuation byte, or a lead byte too near the end, becomes '?' and uses up one
// byte.
std::string Dos(std::string_view s) {
  std::string out;
  out.reserve(s.size());
  for (size_t i = 0; i < s.size();) {
    unsigned char b = static_cast<unsigned char>(s[i]);
    char32_t u;
    int n;
    if (b < 0x80) { u = b; n = 1; }
    else if ((b >> 5) == 6 && i + 1 < s.size()) { u = ((b & 0x1F) << 6) | (s[i + 1] & 0x3F); n = 2; }
    else if ((b >> 4) == 14 && i + 2 < s.size()) {
      u = ((b & 0x0F) << 12) | ((s[i + 1] & 0x3F) << 6) | (s[i + 2] & 0x3F); n = 3;
    } else if ((b >> 3) == 30 && i + 3 < s.size()) {
      u = ((b & 0x07) << 18) | ((s[i + 1] & 0x3F) << 12) | ((s[i + 2] & 0x3F) << 6) | (s[i + 3] & 0x3F);
      n = 4;
    } else { u = '?'; n = 1; }
    i += n;
    // ASCII goes through untouched, control characters included: Cp437Of has no byte for a newline
    // and would turn it into '?'.
    if (u < 0x80) { out += static_cast<char>(u); continue; }
    int c = Cp437Of(u);
    out += static_cast<char>(c < 0 ? '?' : c);
  }
  return out;
}

std::string ToUtf8(std::string_view s) {
  std::string out;
  for (char ch : s) AppendUtf8(out, UnicodeOf(static_cast<uint8_t>(ch)));
  return out;
}

// Capacity counts bytes, which are characters in CP437. A text shorter than that is returned
// whole.
std::string KeepFirst(std::string_view s, size_t capacity) {
  return std::string(s.substr(0, capacity));
}

std::string IntText(long value, int width) {
  char buf[64];
  std::snprintf(buf, sizeof buf, "%*ld", width, value);
  return buf;
}

// 7.4 is formatted as " 7" and becomes "07"; 9.5 rounds to "10" and stays. Negative values and
// those of three digits or more have no leading blank and pass unchanged.
std::string TwoDigitsZero(double value) {
  std::string s = RealText(value, 2, 0);
  if (s.size() == 2 && s[0] == ' ') s[0] = '0';
  return s;
}

std::string RealText(double value, int width, int decimals) {
  if (decimals < 0) decimals = 0;
  if (!std::isfinite(value)) value = 0.0;  // never show a NaN or infinity
  double scaled = value * std::pow(10.0, decimals);
  // The largest double has 309 digits before the point, so the buffer leaves room for a sign, the
  // point and decimals.
  char buf[512];
  // printf rounds an exact binary half to even: 0.125 with two decimals would show 0.12. Here it
  // scales to 12.5, rounds to 13 and shows 0.13. From 2^52, about 4.5e15, doubles have no
  // fraction, so larger values need no such test.
  if (std::fabs(scaled) < 4e15 && scaled - std::floor(scaled) == 0.5) {
    // An exact half in the last shown place: away from zero, as the console does.
    double r = std::round(scaled) / std::pow(10.0, decimals);
    std::snprintf(buf, sizeof buf, "%*.*f", width, decimals, r);
  } else {
    std::snprintf(buf, sizeof buf, "%*.*f", width, decimals, value);
  }
  std::string s = buf;
  // "-0" and "-0.00" show as the console shows a rounded zero: without sign.
  bool allZero = true;
  for (char c : s) if (c >= '1' && c <= '9') allZero = false;
  if (allZero) {
    auto p = s.find('-');
    // Taking the sign out shortens the text, so a blank in front restores the width: "-0.00" at
    // width 5 becomes " 0.00".
    if (p != std::string::npos) { s.erase(p, 1); if ((int)s.size() < width) s.insert(0, " "); }
  }
  return s;
}

// Overflow is held off by maxDigits alone; 18 digits fit a 64-bit long. Leading zeros count as
// digits. Use the value only after true: "12x" returns false with 12 already stored, while an
// empty or too long text leaves it untouched.
bool DecimalNumber(std::string_view s, size_t maxDigits, long& value) {
  if (s.empty() || s.size() > maxDigits) return false;
  value = 0;
  for (char c : s) {
    if (c < '0' || c > '9') return false;
    value = value * 10 + (c - '0');
  }
  return true;
}

namespace {

// The length of the UTF-8 character at the front of s and its value; 0 for
// a byte that starts no well-formed character (overlong forms, surrogates
// and values beyond U+10FFFF included).
size_t Utf8Character(std::string_view s, char32_t& u) {
  const auto b = [&s](size_t i) { return static_cast<uint8_t>(s[i]); };
  // The first byte is read without a length check, so s must not be empty.
  const uint8_t first = b(0);
  if (first < 0x80) return u = first, 1;
  size_t length = first >= 0xF0 ? 4 : first >= 0xE0 ? 3 : first >= 0xC0 ? 2 : 0;
  if (length == 0 || first > 0xF4 || s.size() < length) return 0;
  // The mask keeps the payload bits of the lead byte: 0x1F for two bytes, 0x0F for three, 0x07 for
  // four.
  u = first & (0x7F >> length);
  for (size_t i = 1; i < length; ++i) {
    if ((b(i) & 0xC0) != 0x80) return 0;
    u = (u << 6) | (b(i) & 0x3F);
  }
  // Indexed by length, the smallest value that needs that many bytes. C0 80 decodes to 0, below
  // 0x80, and is refused as overlong.
  static const char32_t kLeast[] = {0, 0, 0x80, 0x800, 0x10000};
  if (u < kLeast[length] || u > 0x10FFFF || (u >= 0xD800 && u <= 0xDFFF)) return 0;
  return length;
}

// Characters of Unicode that act rather than show: the C1 controls, the
// line and paragraph separators, and the direction marks that reorder text.
bool ActingCharacter(char32_t u) {
  return (u >= 0x80 && u <= 0x9F) || u == 0x2028 || u == 0x2029 || (u >= 0x202A && u <= 0x202E) ||
         (u >= 0x2066 && u <= 0x2069) || u == 0x200E || u == 0x200F || u == 0x061C;
}

// The limit counts characters of the input, and an escape counts as one, so the result can be
// longer than maxChars.
std::string Escaped(std::string_view s, size_t maxChars, bool escapeBackslash) {
  std::string out;
  size_t count = 0;
  char hex[16];
  for (size_t i = 0; i < s.size();) {
    // Tested only while input remains, so a text of exactly maxChars characters gets no ellipsis.
    if (count == maxChars) return out + "\u2026";
    ++count;
    char32_t u = 0;
    const size_t length = Utf8Character(s.substr(i), u);
    if (length == 0) {
      std::snprintf(hex, sizeof hex, "\\x%02x", static_cast<uint8_t>(s[i]));
      out += hex;
      // Just one byte is skipped, so reading picks up again at the next one: C3 28 gives \xc3 and
      // then "(".
      ++i;
      continue;
    }
    const std::string_view character = s.substr(i, length);
    i += length;
    if (u == '\n') out += "\\n";
    else if (u == '\r') out += "\\r";
    else if (u == '\t') out += "\\t";
    else if (u == '\\' && escapeBackslash) out += "\\\\";
    else if (u < 0x20 || u == 0x7F) {
      std::snprintf(hex, sizeof hex, "\\x%02x", static_cast<unsigned>(u));
      out += hex;
    } else if (ActingCharacter(u)) {
      // Four digits are enough, as the characters ActingCharacter picks all lie below U+10000.
      std::snprintf(hex, sizeof hex, "\\u%04x", static_cast<unsigned>(u));
      out += hex;
    } else {
      out += character;
    }
  }
  return out;
}

}  // namespace

// Backslashes are doubled so that a typed \n can be told from a real line break.
std::string Excerpt(std::string_view outside, size_t maxChars) { return Escaped(outside, maxChars, true); }

// Backslashes stay single, so an Excerpt already inside the message is not escaped twice.
std::string OneLine(std::string_view message) { return Escaped(message, std::string_view::npos, false); }

}  // namespace text
