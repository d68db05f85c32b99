// Element sets in the two-line form, and RADAT.SAT from them.
#include <algorithm>
#include <array>
#include <cmath>
#include <cstdlib>
#include <iterator>

#include "StationData.h"
#include "datafiles/Float48.h"
#include "orbit/ElementLimits.h"
#include "platform/pc/Text.h"

namespace stationdata {

namespace {

constexpr int kRecords = 49, kRecordSize = 78, kNameCapacity = 15, kCatalogueName = 13;

std::string TrimBlanks(std::string s) {
  while (!s.empty() && (s.back() == ' ' || s.back() == '\r' || s.back() == '\t')) s.pop_back();
  size_t a = s.find_first_not_of(" \t");
  return a == std::string::npos ? std::string() : s.substr(a);
}

// Every digit counts its value, a minus sign 1; modulo 10.
int Checksum(const std::string& line) {
  int sum = 0;
  for (size_t i = 0; i < 68 && i < line.size(); ++i) {
    char c = line[i];
    if (c >= '0' && c <= '9') sum += c - '0';
    else if (c == '-') ++sum;
  }
  return sum % 10;
}

bool IsElementLine(const std::string& line, char number) {
  return line.size() >= 2 && line[0] == number && line[1] == ' ';
}

std::string Where(const std::string& file, int line) { return file + ":" + std::to_string(line) + ": "; }

void CheckLine(const std::string& line, char number, const std::string& file, int lineNo) {
  if (!IsElementLine(line, number))
    throw ToolError(Where(file, lineNo) + "expected line " + number + " of an element set, found \"" + line + "\"");
  if (line.size() < 69)
    throw ToolError(Where(file, lineNo) + "line " + number + " has " + std::to_string(line.size()) +
                    " characters, an element line has 69");
  char c = line[68];
  if (c < '0' || c > '9') throw ToolError(Where(file, lineNo) + "the checksum in column 69 is not a digit");
  int sum = Checksum(line);
  if (sum != c - '0')
    throw ToolError(Where(file, lineNo) + "checksum error: the line adds up to " + std::to_string(sum) +
                    ", column 69 says " + c);
}

// Columns first..last (counted from 1) as a number; "-12345-6" style
// exponent fields when withExponent, where the decimal point is implied.
double Field(const TwoLineSet& s, const std::string& line, int lineNo, int first, int last, const char* what,
             bool impliedPoint = false, bool withExponent = false) {
  std::string f = TrimBlanks(line.substr(first - 1, last - first + 1));
  std::string t = f;
  if (withExponent) {
    // [sign]ddddd[sign]d: mantissa 0.ddddd, exponent of ten.
    size_t e = t.find_last_of("+-");
    if (e != std::string::npos && e > 0) t = t.substr(0, e) + "e" + t.substr(e);
    size_t digits = (t[0] == '-' || t[0] == '+') ? 1 : 0;
    t.insert(digits, "0.");
  } else if (impliedPoint) {
    t = "0." + t;
  }
  char* end = nullptr;
  double v = t.empty() ? 0 : std::strtod(t.c_str(), &end);
  if (f.empty() || *end != '\0' || !std::isfinite(v))
    throw ToolError(Where(s.fileName, s.nameLine + lineNo) + "the " + what + " \"" + f + "\" (columns " +
                    std::to_string(first) + "-" + std::to_string(last) + ") is not a number");
  return v;
}

// The limits are listed in the order of the record: the year, then the reals.
constexpr bool InRecordOrder() {
  if (kElementFieldLimits[0].offset != 16) return false;
  for (int k = 1; k < 11; ++k)
    if (kElementFieldLimits[k].offset != 18 + 6 * (k - 1)) return false;
  return true;
}

// The reals of a set in the order of the record (after the year), which is
// also that of their limits after the year's.
std::array<double, 10> RealsOf(const ElementValues& v) {
  return {v.epochDay,    v.inclination, v.raan,      v.eccentricity, v.argPerigee,
          v.meanAnomaly, v.meanMotion,  v.decayRate, v.epochOrbit,   v.semiMajorAxis};
}

// The line of a two-line set that holds a RADAT.SAT field.
int LineOfField(const std::string& field) {
  return field == "epochYear" || field == "epochDay" || field == "decayRate" ? 1 : 2;
}

[[noreturn]] void Refuse(const TwoLineSet& s, const ElementFault& f) {
  std::string what = f.field;
  if (what == "decayRate") what = "decay rate (twice the first derivative of the mean motion)";
  // A derived value's text names what it is about itself.
  if (f.text.rfind("the ", 0) == 0) what.clear();
  else what += " ";
  throw ToolError(Where(s.fileName, s.nameLine + LineOfField(f.field)) + "the element set of \"" + s.name +
                  "\": " + what + f.text);
}

// The 78-byte record of a set; every value must fit its 48-bit real, and the
// record must pass the programs' own check of element sets.
RecordBuffer RecordOf(const TwoLineSet& s, const ElementValues& v) {
  RecordBuffer r(kRecordSize, 0);
  r[0] = static_cast<uint8_t>(v.name.size());
  std::copy(v.name.begin(), v.name.end(), r.begin() + 1);
  r[16] = static_cast<uint8_t>(v.epochYear & 0xFF);
  r[17] = static_cast<uint8_t>((v.epochYear >> 8) & 0xFF);
  const std::array<double, 10> reals = RealsOf(v);
  for (size_t k = 0; k < reals.size(); ++k) {
    Float48Bytes b{};
    if (!EncodeFloat48(reals[k], b))
      throw ToolError(Where(s.fileName, s.nameLine + LineOfField(kElementFieldLimits[k + 1].field)) + "the " +
                      kElementFieldLimits[k + 1].field + " of \"" + s.name + "\" does not fit a 48-bit real");
    std::copy(b.begin(), b.end(), r.begin() + static_cast<long>(18 + 6 * k));
  }
  if (ElementFault f = ElementRecordFault(r)) Refuse(s, f);
  return r;
}

}  // namespace

std::vector<TwoLineSet> ReadTwoLineSets(std::string_view text, const std::string& fileName) {
  std::vector<std::string> lines;
  size_t pos = 0;
  while (pos < text.size()) {
    size_t end = text.find('\n', pos);
    if (end == std::string_view::npos) end = text.size();
    std::string l(text.substr(pos, end - pos));
    while (!l.empty() && (l.back() == '\r' || l.back() == ' ')) l.pop_back();
    lines.push_back(l);
    pos = end + 1;
  }
  std::vector<TwoLineSet> sets;
  for (size_t i = 0; i < lines.size();) {
    if (lines[i].empty()) { ++i; continue; }
    const int nameLine = static_cast<int>(i) + 1;
    if (IsElementLine(lines[i], '1') || IsElementLine(lines[i], '2'))
      throw ToolError(Where(fileName, nameLine) + "an element line without a name line before it");
    if (i + 2 >= lines.size())
      throw ToolError(Where(fileName, nameLine) + "the element set of \"" + lines[i] + "\" ends before its two lines");
    TwoLineSet s;
    s.name = TrimBlanks(lines[i]);
    if (s.name.size() > 2 && s.name[0] == '0' && s.name[1] == ' ') s.name = TrimBlanks(s.name.substr(2));
    s.fileName = fileName;
    s.nameLine = nameLine;
    s.line1 = lines[i + 1];
    s.line2 = lines[i + 2];
    CheckLine(s.line1, '1', fileName, nameLine + 1);
    CheckLine(s.line2, '2', fileName, nameLine + 2);
    if (s.line1.substr(2, 5) != s.line2.substr(2, 5))
      throw ToolError(Where(fileName, nameLine + 2) + "catalogue number " + s.line2.substr(2, 5) +
                      " differs from line 1's " + s.line1.substr(2, 5));
    sets.push_back(s);
    i += 3;
  }
  if (sets.empty()) throw ToolError(fileName + ": no element sets");
  return sets;
}

ElementValues ElementsFromTwoLine(const TwoLineSet& s) {
  ElementValues v;
  std::string where = Where(s.fileName, s.nameLine), problem;
  if (!TextToCp437(s.name, kNameCapacity, v.name, problem)) throw ToolError(where + "the name " + problem);
  if (v.name.size() < 2) throw ToolError(where + "the name \"" + s.name + "\" is shorter than 2 characters");
  v.epochYear = static_cast<int>(Field(s, s.line1, 1, 19, 20, "epoch year"));
  v.epochDay = Field(s, s.line1, 1, 21, 32, "epoch day");
  // The line carries half the first derivative of the mean motion.
  v.decayRate = 2.0 * Field(s, s.line1, 1, 34, 43, "first derivative of the mean motion");
  v.inclination = Field(s, s.line2, 2, 9, 16, "inclination");
  v.raan = Field(s, s.line2, 2, 18, 25, "right ascension of the node");
  v.eccentricity = Field(s, s.line2, 2, 27, 33, "eccentricity", true);
  v.argPerigee = Field(s, s.line2, 2, 35, 42, "argument of perigee");
  v.meanAnomaly = Field(s, s.line2, 2, 44, 51, "mean anomaly");
  v.meanMotion = Field(s, s.line2, 2, 53, 63, "mean motion");
  v.epochOrbit = Field(s, s.line2, 2, 64, 68, "revolution number");
  v.semiMajorAxis = 0;  // the programs derive it from the mean motion
  if (v.meanMotion < 0.1)
    throw ToolError(Where(s.fileName, s.nameLine + 2) + "a mean motion below 0.1 revolutions per day");
  // Within the limits of the programs' element sets, so that they take
  // whatever is written (the record's own check follows in RecordOf).
  const std::array<double, 10> reals = RealsOf(v);
  static_assert(std::size(kElementFieldLimits) == 1 + std::tuple_size<decltype(reals)>::value);
  static_assert(InRecordOrder(), "the limits are in the order of the record");
  if (ElementFault f = ElementFieldFault(kElementFieldLimits[0], v.epochYear)) Refuse(s, f);
  for (size_t k = 0; k < reals.size(); ++k)
    if (ElementFault f = ElementFieldFault(kElementFieldLimits[k + 1], reals[k])) Refuse(s, f);
  return v;
}

std::vector<uint8_t> ElementFileBytes(const std::vector<TwoLineSet>& sets, const std::vector<std::string>& select,
                                      std::vector<std::string>& notes) {
  std::vector<const TwoLineSet*> chosen;
  if (select.empty()) {
    if (sets.size() > kRecords)
      throw ToolError(std::to_string(sets.size()) + " element sets, RADAT.SAT holds 49: choose them with --select NAME,...");
    for (const TwoLineSet& s : sets) chosen.push_back(&s);
  } else {
    for (const std::string& name : select) {
      const TwoLineSet* found = nullptr;
      for (const TwoLineSet& s : sets)
        if (s.name == name) found = &s;  // a later file's set of the same name is the fresher
      if (!found) throw ToolError("--select: no element set named \"" + name + "\"");
      chosen.push_back(found);
    }
    if (chosen.size() > kRecords)
      throw ToolError("--select names " + std::to_string(chosen.size()) + " element sets, RADAT.SAT holds 49");
  }
  std::vector<uint8_t> bytes(static_cast<size_t>(kRecords) * kRecordSize, 0);
  for (size_t i = 0; i < chosen.size(); ++i) {
    ElementValues v = ElementsFromTwoLine(*chosen[i]);
    for (size_t j = 0; j < i; ++j)
      if (chosen[j]->name == chosen[i]->name)
        throw ToolError(Where(chosen[i]->fileName, chosen[i]->nameLine) + "a second element set named \"" +
                        chosen[i]->name + "\"");
    RecordBuffer record = RecordOf(*chosen[i], v);
    std::copy(record.begin(), record.end(), bytes.begin() + static_cast<long>(i * kRecordSize));
    std::string note = "  " + std::to_string(i + 1) + " " + chosen[i]->name + ", epoch " + chosen[i]->line1.substr(18, 14);
    if (v.name.size() > kCatalogueName)
      note += " (the catalogue shows its first 13 characters; frequency entries and schedules name at most 13)";
    notes.push_back(note);
  }
  notes.insert(notes.begin(), "RADAT.SAT: " + std::to_string(chosen.size()) + " element sets in 49 records");
  return bytes;
}

}  // namespace stationdata
