// The four-digit time text.
#include "modes/TimeText.h"

#include "platform/Text.h"

std::string FormatHhmm(double v) {
  std::string s = text::RealText(v, 4, 0);
  if (v > 0 && v < 1000 && s.size() == 4) {
    if (s[2] == ' ') s.replace(0, 3, "000");
    if (s[1] == ' ') s.replace(0, 2, "00");
    if (s[0] == ' ') s[0] = '0';
  }
  return text::KeepFirst(s, 4);
}
