// Reading the station description.
#include "StationData.h"

namespace stationdata {

namespace {

// Only the end loses a '\r': ParseIni splits at '\n', so a CRLF line still carries one there. A
// string of blanks comes out empty.
std::string Trim(std::string_view s) {
  size_t a = 0, b = s.size();
  while (a < b && (s[a] == ' ' || s[a] == '\t')) ++a;
  while (b > a && (s[b - 1] == ' ' || s[b - 1] == '\t' || s[b - 1] == '\r')) --b;
  return std::string(s.substr(a, b - a));
}

// A "#" after a blank starts a comment, except inside "...".
std::string WithoutComment(const std::string& v) {
  bool quoted = false;
  for (size_t i = 0; i < v.size(); ++i) {
    if (v[i] == '"') quoted = !quoted;
    // With i > 0, a value that begins with "#" is kept whole, and "a#b # c" becomes "a#b". After a
    // quote that is never closed, no "#" cuts the value.
    if (!quoted && v[i] == '#' && i > 0 && (v[i - 1] == ' ' || v[i - 1] == '\t')) return Trim(v.substr(0, i));
  }
  return v;
}

}  // namespace

// Sections and entries are appended in file order, so a repeated heading or key stands as another
// item and is not merged. Values keep their quotes.
IniDocument ParseIni(std::string_view text, const std::string& fileName) {
  IniDocument doc;
  doc.fileName = fileName;
  int lineNo = 0;
  size_t pos = 0;
  // Editors on some systems begin a UTF-8 file with a byte-order mark.
  if (text.substr(0, 3) == "\xEF\xBB\xBF") pos = 3;
  while (pos < text.size()) {
    size_t end = text.find('\n', pos);
    // A last line without '\n' runs to the end of the text; pos then becomes size + 1, which ends
    // the loop.
    if (end == std::string_view::npos) end = text.size();
    std::string line = Trim(text.substr(pos, end - pos));
    pos = end + 1;
    ++lineNo;
    const std::string where = fileName + ":" + std::to_string(lineNo) + ": ";
    // A NUL would end the value early for every reader of it.
    if (line.find('\0') != std::string::npos) throw ToolError(where + "a NUL byte in the line");
    if (line.empty() || line[0] == '#' || line[0] == ';') continue;
    if (line[0] == '[') {
      if (line.back() != ']' || line.size() < 3) throw ToolError(where + "a section heading is [name]");
      doc.sections.push_back({Trim(std::string_view(line).substr(1, line.size() - 2)), lineNo, {}});
      continue;
    }
    // The first "=" divides the line, so the value may hold more of them: "a = b=c" gives "b=c".
    size_t eq = line.find('=');
    if (eq == std::string::npos) throw ToolError(where + "expected [section] or key = value, found " + Quote(line));
    // This check must come before sections.back() below, which needs a section to exist.
    if (doc.sections.empty()) throw ToolError(where + Quote(line) + " stands before the first [section]");
    std::string key = Trim(std::string_view(line).substr(0, eq));
    if (key.empty()) throw ToolError(where + "a value without a key");
    doc.sections.back().entries.push_back({key, WithoutComment(Trim(std::string_view(line).substr(eq + 1))), lineNo});
  }
  return doc;
}

// The words are returned even when there is a problem, so a caller that passes null gets no sign
// of one. Only the first problem found is kept.
std::vector<std::string> SplitWords(std::string_view v, std::string* problem) {
  std::vector<std::string> words;
  if (problem) problem->clear();
  auto fail = [problem](const char* what) {
    if (problem && problem->empty()) *problem = what;
  };
  size_t i = 0;
  while (i < v.size()) {
    if (v[i] == ' ' || v[i] == '\t') { ++i; continue; }
    std::string w;
    if (v[i] == '"') {
      size_t close = v.find('"', i + 1);
      if (close == std::string_view::npos) {
        close = v.size();
        fail("has a quote that is not closed");
      }
      // An empty pair of quotes gives an empty word, which blanks alone never do.
      w = std::string(v.substr(i + 1, close - i - 1));
      i = close + 1;
      // Words are apart: "a""b" would be one word or two, depending on who reads it.
      if (i < v.size() && v[i] != ' ' && v[i] != '\t') fail("has a quote inside a word");
    } else {
      while (i < v.size() && v[i] != ' ' && v[i] != '\t') {
        if (v[i] == '"') fail("has a quote inside a word");
        w += v[i++];
      }
    }
    words.push_back(w);
  }
  return words;
}

}  // namespace stationdata
