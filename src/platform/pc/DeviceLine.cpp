// Putting the device line together for the room there is.
#include "platform/pc/DeviceLine.h"

#include <algorithm>
#include <numeric>

namespace platform {

namespace {

const char* const kWide = "  |  ";
const char* const kNarrow = " | ";
const char* const kEllipsis = "\xE2\x80\xA6";  // U+2026, one character

std::string Join(const std::vector<std::string>& texts, const char* separator) {
  std::string line;
  for (const std::string& t : texts) {
    if (!line.empty()) line += separator;
    line += t;
  }
  return line;
}

void TrimEnd(std::string& s) {
  while (!s.empty() && s.back() == ' ') s.pop_back();
}

}  // namespace

int Utf8Width(const std::string& s) {
  int n = 0;
  for (char c : s) n += (static_cast<unsigned char>(c) & 0xC0) != 0x80;
  return n;
}

std::string DeviceLine::Full() const {
  std::vector<std::string> texts;
  for (const Part& p : parts) texts.push_back(p.full);
  return Join(texts, kWide);
}

std::string DeviceLine::Fit(int columns) const {
  std::vector<std::string> texts;
  for (const Part& p : parts) texts.push_back(p.full);
  std::string line = Join(texts, kWide);
  if (Utf8Width(line) <= columns) return line;

  // Compact forms, the part that saves most first.
  auto saving = [this](size_t i) { return Utf8Width(parts[i].full) - Utf8Width(parts[i].compact); };
  std::vector<size_t> order(parts.size());
  std::iota(order.begin(), order.end(), size_t{0});
  std::stable_sort(order.begin(), order.end(), [&](size_t a, size_t b) { return saving(a) > saving(b); });
  for (size_t i : order) {
    if (saving(i) <= 0) continue;
    texts[i] = parts[i].compact;
    line = Join(texts, kWide);
    if (Utf8Width(line) <= columns) return line;
  }
  line = Join(texts, kNarrow);
  if (Utf8Width(line) <= columns) return line;

  // Words off the end of the longest part, until the line fits (the parts
  // that yield first before the others); each part keeps its first word.
  std::vector<bool> cut(texts.size(), false);
  for (;;) {
    size_t longest = texts.size();
    for (int yielding = 1; yielding >= 0 && longest == texts.size(); --yielding)
      for (size_t i = 0; i < texts.size(); ++i) {
        std::string t = cut[i] ? texts[i].substr(0, texts[i].size() - 3) : texts[i];
        if (parts[i].yieldsFirst != (yielding == 1) || t.find(' ') == std::string::npos) continue;
        if (longest == texts.size() || Utf8Width(texts[i]) > Utf8Width(texts[longest])) longest = i;
      }
    if (longest == texts.size()) break;
    std::string t = cut[longest] ? texts[longest].substr(0, texts[longest].size() - 3) : texts[longest];
    t.erase(t.find_last_of(' '));
    TrimEnd(t);
    texts[longest] = t + kEllipsis;
    cut[longest] = true;
    line = Join(texts, kNarrow);
    if (Utf8Width(line) <= columns) return line;
  }

  // Still too wide (names longer than the room): up to the last blank that fits.
  std::string shown;
  int width = 0;
  size_t lastBlank = 0;
  for (size_t i = 0; i < line.size(); ++i) {
    const bool starts = (static_cast<unsigned char>(line[i]) & 0xC0) != 0x80;
    if (starts && ++width > columns - 1) break;
    if (line[i] == ' ') lastBlank = i;
    shown += line[i];
  }
  shown.erase(lastBlank);
  TrimEnd(shown);
  return shown.empty() ? std::string() : shown + kEllipsis;
}

}  // namespace platform
