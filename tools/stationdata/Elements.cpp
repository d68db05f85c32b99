// Element sets in the two-line form, the values of the sets of every form,
// and RADAT.SAT from them.
#include <algorithm>
#include <array>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <iterator>
#include <sstream>

#include "StationData.h"
#include "datafiles/Float48.h"
#include "orbit/ElementLimits.h"
#include "platform/pc/Clock.h"
#include "platform/pc/Text.h"

namespace stationdata {

namespace {

constexpr int kRecords = 49, kRecordSize = 78;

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

// The catalogue number of an element line, columns 3-7: five digits (old
// files put blanks before a short number), or in the Alpha-5 form a capital
// letter other than I and O (which would read as 1 and 0) and four digits.
std::optional<long> CatalogueColumns(const std::string& line) {
  const std::string_view number5 = std::string_view(line).substr(2, 5);
  const size_t digits = number5.find_first_not_of(' ');
  if (digits == std::string_view::npos) return std::nullopt;
  return CatalogueNumberText(number5.substr(digits));
}

void CheckLine(const std::string& line, char number, const std::string& file, int lineNo) {
  if (!IsElementLine(line, number))
    throw ToolError(Where(file, lineNo) + "expected line " + number + " of an element set, found " + Quote(line));
  if (line.size() != 69)
    throw ToolError(Where(file, lineNo) + "line " + number + " has " + std::to_string(line.size()) +
                    " characters, an element line has 69");
  char c = line[68];
  if (c < '0' || c > '9') throw ToolError(Where(file, lineNo) + "the checksum in column 69 is not a digit");
  int sum = Checksum(line);
  if (sum != c - '0')
    throw ToolError(Where(file, lineNo) + "checksum error: the line adds up to " + std::to_string(sum) +
                    ", column 69 says " + c);
  if (!CatalogueColumns(line))
    throw ToolError(Where(file, lineNo) + "the catalogue number " + Quote(line.substr(2, 5)) +
                    " (columns 3-7) is neither a number of five digits nor a capital letter (not I or O) and four "
                    "digits");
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
    throw ToolError(Where(s.fileName, s.nameLine + lineNo) + "the " + what + " " + Quote(f) + " (columns " +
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
  throw ToolError(Where(s.fileName, s.nameLine + LineOfField(f.field)) + "the element set of " + Quote(s.name) +
                  ": " + what + f.text);
}

// The OMM keyword that gives a RADAT.SAT field (the semi-major axis is
// derived from the mean motion).
const char* OmmKeywordOf(const std::string& field) {
  static const char* const kKeywords[][2] = {
      {"epochYear", "EPOCH"},           {"epochDay", "EPOCH"},
      {"inclination", "INCLINATION"},   {"raan", "RA_OF_ASC_NODE"},
      {"eccentricity", "ECCENTRICITY"}, {"argPerigee", "ARG_OF_PERICENTER"},
      {"meanAnomaly", "MEAN_ANOMALY"},  {"meanMotion", "MEAN_MOTION"},
      {"decayRate", "MEAN_MOTION_DOT"}, {"epochOrbit", "REV_AT_EPOCH"},
      {"semiMajorAxis", "MEAN_MOTION"},
  };
  for (const auto& k : kKeywords)
    if (field == k[0]) return k[1];
  return "MEAN_MOTION";
}

std::string OmmSetOf(const OmmSet& s) { return "the element set of " + Quote(s.name) + ": "; }

[[noreturn]] void Refuse(const OmmSet& s, const ElementFault& f) {
  const char* keyword = OmmKeywordOf(f.field);
  std::string what = keyword;
  if (std::string(f.field) == "decayRate" && f.text.rfind("the ", 0) != 0)
    what += ": the decay rate (twice MEAN_MOTION_DOT) ";
  else if (f.text.rfind("the ", 0) == 0)
    what += ": ";
  else
    what += " ";
  throw ToolError(s.Place(s.Find(keyword)) + OmmSetOf(s) + what + f.text);
}

[[noreturn]] void Refuse(const ElementSource& s, const ElementFault& f) {
  if (const TwoLineSet* t = std::get_if<TwoLineSet>(&s)) Refuse(*t, f);
  Refuse(std::get<OmmSet>(s), f);
}

// The 78-byte record of a set; every value must fit its 48-bit real, and the
// record must pass the programs' own check of element sets.
RecordBuffer RecordOf(const ElementSource& s, const ElementValues& v) {
  RecordBuffer r(kRecordSize, 0);
  r[0] = static_cast<uint8_t>(v.name.size());
  std::copy(v.name.begin(), v.name.end(), r.begin() + 1);
  r[16] = static_cast<uint8_t>(v.epochYear & 0xFF);
  r[17] = static_cast<uint8_t>((v.epochYear >> 8) & 0xFF);
  const std::array<double, 10> reals = RealsOf(v);
  for (size_t k = 0; k < reals.size(); ++k) {
    Float48Bytes b{};
    if (!EncodeFloat48(reals[k], b)) Refuse(s, {kElementFieldLimits[k + 1].field, "does not fit a 48-bit real"});
    std::copy(b.begin(), b.end(), r.begin() + static_cast<long>(18 + 6 * k));
  }
  if (ElementFault f = ElementRecordFault(r)) Refuse(s, f);
  return r;
}

// The values of a set within the programs' limits (the record's own check
// follows in RecordOf).
template <typename Set>
void CheckLimits(const Set& s, const ElementValues& v) {
  const std::array<double, 10> reals = RealsOf(v);
  static_assert(std::size(kElementFieldLimits) == 1 + std::tuple_size<decltype(reals)>::value);
  static_assert(InRecordOrder(), "the limits are in the order of the record");
  if (ElementFault f = ElementFieldFault(kElementFieldLimits[0], v.epochYear)) Refuse(s, f);
  for (size_t k = 0; k < reals.size(); ++k)
    if (ElementFault f = ElementFieldFault(kElementFieldLimits[k + 1], reals[k])) Refuse(s, f);
}

// ---------------------------------------------------------------- OMM values

const OmmValue& Required(const OmmSet& s, const char* keyword) {
  const OmmValue* v = s.Find(keyword);
  if (!v) throw ToolError(s.Place() + OmmSetOf(s) + keyword + " is missing");
  return *v;
}

// A plain decimal number ("15.54190080", "-.00000031", "3.8550E-5").
bool DecimalNumber(const std::string& text, double& value) {
  const std::string t = TrimBlanks(text);
  if (t.empty() || t.find_first_not_of("0123456789+-.eE") != std::string::npos) return false;
  if (t.find_first_of("0123456789") == std::string::npos) return false;
  char* end = nullptr;
  value = std::strtod(t.c_str(), &end);
  return *end == '\0' && std::isfinite(value);
}

double OmmNumber(const OmmSet& s, const char* keyword) {
  const OmmValue& v = Required(s, keyword);
  double value = 0;
  if (v.isNumber ? std::isfinite(v.number) : DecimalNumber(v.text, value)) return v.isNumber ? v.number : value;
  throw ToolError(s.Place(&v) + OmmSetOf(s) + keyword + " " + Quote(v.text) + " is not a number");
}

// Digits of an exact field: count of them, all there.
bool Digits(const std::string& t, size_t at, size_t count, int& value) {
  if (at + count > t.size()) return false;
  value = 0;
  for (size_t i = at; i < at + count; ++i) {
    if (t[i] < '0' || t[i] > '9') return false;
    value = value * 10 + (t[i] - '0');
  }
  return true;
}

// A NORAD_CAT_ID: a whole number of up to nine digits (six and more since
// the five-digit numbers ran out).
std::optional<long> OmmCatalogueNumber(const OmmValue& id) {
  if (id.isNumber)
    return id.number >= 0 && id.number <= 999999999 && id.number == std::floor(id.number)
               ? std::optional<long>(static_cast<long>(id.number))
               : std::nullopt;
  // Digits alone: the Alpha-5 form is the two-line sets' own.
  const std::string t = TrimBlanks(id.text);
  if (t.find_first_not_of("0123456789") != std::string::npos) return std::nullopt;
  return CatalogueNumberText(t);
}

bool LeapYear(int y) { return (y % 4 == 0 && y % 100 != 0) || y % 400 == 0; }

// The epoch in the forms an OMM gives it: YYYY-MM-DDThh:mm:ss[.f][Z] or
// YYYY-DDDThh:mm:ss[.f][Z]. The day of the year with its fraction comes out
// of one division of whole numbers, so that an epoch written from a two-line
// set's day (eight decimals: whole microseconds) gives the same real as the
// two-line set.
bool ParseEpoch(std::string t, int& year, double& day) {
  t = TrimBlanks(t);
  if (!t.empty() && t.back() == 'Z') t.pop_back();
  const size_t timeAt = t.find('T');
  if (timeAt == std::string::npos || !Digits(t, 0, 4, year) || t.size() < 5 || t[4] != '-') return false;
  int dayOfYear = 0, month = 0, dayOfMonth = 0;
  if (timeAt == 8) {
    if (!Digits(t, 5, 3, dayOfYear) || dayOfYear < 1 || dayOfYear > (LeapYear(year) ? 366 : 365)) return false;
  } else if (timeAt == 10) {
    if (!Digits(t, 5, 2, month) || t[7] != '-' || !Digits(t, 8, 2, dayOfMonth) || month < 1 || month > 12)
      return false;
    static const int kMonthDays[] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
    const int length = kMonthDays[month - 1] + (month == 2 && LeapYear(year) ? 1 : 0);
    if (dayOfMonth < 1 || dayOfMonth > length) return false;
    dayOfYear = dayOfMonth;
    for (int m = 1; m < month; ++m) dayOfYear += kMonthDays[m - 1] + (m == 2 && LeapYear(year) ? 1 : 0);
  } else {
    return false;
  }
  const size_t h = timeAt + 1;
  int hour = 0, minute = 0, second = 0;
  if (!Digits(t, h, 2, hour) || t.size() < h + 8 || t[h + 2] != ':' || !Digits(t, h + 3, 2, minute) ||
      t[h + 5] != ':' || !Digits(t, h + 6, 2, second) || hour > 23 || minute > 59 || second > 60)
    return false;
  // Fractions of a second: eight digits are far below what a 48-bit real of
  // the day keeps; further digits are read and left out.
  int64_t units = 1, fraction = 0;
  size_t at = h + 8;
  if (at < t.size()) {
    if (t[at] != '.' || at + 1 == t.size()) return false;
    for (size_t i = at + 1; i < t.size(); ++i) {
      if (t[i] < '0' || t[i] > '9') return false;
      if (i - at <= 8) fraction = fraction * 10 + (t[i] - '0'), units *= 10;
    }
  }
  const int64_t perDay = 86400 * units;
  const int64_t count = dayOfYear * perDay + ((hour * 60 + minute) * 60 + second) * units + fraction;
  day = static_cast<double>(count) / static_cast<double>(perDay);
  return true;
}

}  // namespace

const OmmValue* OmmSet::Find(std::string_view keyword) const {
  for (const OmmValue& v : values)
    if (v.keyword == keyword) return &v;
  return nullptr;
}

std::string OmmSet::Place(const OmmValue* value) const {
  const int at = value && value->line ? value->line : line;
  if (at) return Where(fileName, at);
  return fileName + ": set " + std::to_string(index) + ": ";
}

ElementValues ElementsFromOmm(const OmmSet& s) {
  ElementValues v;
  const OmmValue& epoch = Required(s, "EPOCH");
  int year = 0;
  if (!ParseEpoch(epoch.text, year, v.epochDay))
    throw ToolError(s.Place(&epoch) + OmmSetOf(s) + "EPOCH " + Quote(epoch.text) +
                    " is not a date and time of the form 2018-01-20T22:17:30.703776");
  // The programs keep two digits of the year, 86-99 for 1986-1999.
  if (year < platform::kFirstYear || year > platform::kLastYear)
    throw ToolError(s.Place(&epoch) + OmmSetOf(s) + "EPOCH " + Quote(epoch.text) + ": the year " +
                    std::to_string(year) + " is outside " + std::to_string(platform::kFirstYear) + ".." +
                    std::to_string(platform::kLastYear) + ", the years of the programs' two-digit epoch year");
  v.epochYear = year % 100;
  v.meanMotion = OmmNumber(s, "MEAN_MOTION");
  v.eccentricity = OmmNumber(s, "ECCENTRICITY");
  v.inclination = OmmNumber(s, "INCLINATION");
  v.raan = OmmNumber(s, "RA_OF_ASC_NODE");
  v.argPerigee = OmmNumber(s, "ARG_OF_PERICENTER");
  v.meanAnomaly = OmmNumber(s, "MEAN_ANOMALY");
  v.epochOrbit = OmmNumber(s, "REV_AT_EPOCH");
  // MEAN_MOTION_DOT is the two-line set's field: half the first derivative.
  v.decayRate = 2.0 * OmmNumber(s, "MEAN_MOTION_DOT");
  v.semiMajorAxis = 0;  // the programs derive it from the mean motion
  // The programs store no catalogue number; one that is given must be one
  // (up to nine digits: six and more since the five-digit numbers ran out).
  if (const OmmValue* id = s.Find("NORAD_CAT_ID")) {
    if (!OmmCatalogueNumber(*id))
      throw ToolError(s.Place(id) + OmmSetOf(s) + "NORAD_CAT_ID " + Quote(id->text) +
                      " is not a catalogue number of 1 to 9 digits");
  }
  if (v.meanMotion < 0.1)
    throw ToolError(s.Place(s.Find("MEAN_MOTION")) + OmmSetOf(s) +
                    "MEAN_MOTION " + Number(v.meanMotion) + " is below 0.1 revolutions per day");
  CheckLimits(s, v);
  return v;
}

std::vector<ElementSource> ReadElementSets(std::string_view text, const std::string& fileName, ElementForm form) {
  std::vector<ElementSource> sets;
  if (form == ElementForm::TwoLine) {
    for (TwoLineSet& s : ReadTwoLineSets(text, fileName)) sets.emplace_back(std::move(s));
  } else {
    for (OmmSet& s : ReadOmmSets(text, fileName, form)) sets.emplace_back(std::move(s));
  }
  return sets;
}

std::vector<ElementSource> ReadElementSets(std::string_view text, const std::string& fileName) {
  return ReadElementSets(text, fileName, FormOfElementFile(text));
}

const std::string& NameOf(const ElementSource& set) {
  return std::visit([](const auto& s) -> const std::string& { return s.name; }, set);
}

std::vector<TwoLineSet> ReadTwoLineSets(std::string_view text, const std::string& fileName) {
  std::istringstream in{std::string(text)};
  return ReadTwoLineSets(in, fileName);
}

std::vector<TwoLineSet> ReadTwoLineSets(std::istream& in, const std::string& fileName) {
  int lineNo = 0;
  auto next = [&](std::string& l) {
    if (!ReadLine(in, l, fileName, lineNo + 1)) return false;
    ++lineNo;
    while (!l.empty() && (l.back() == '\r' || l.back() == ' ')) l.pop_back();
    return true;
  };
  std::vector<TwoLineSet> sets;
  std::string line;
  while (next(line)) {
    if (line.empty()) continue;
    const int nameLine = lineNo;
    // The keyword = value form of the message reads as nothing else.
    const size_t first = line.find_first_not_of(" \t");
    if (sets.empty() && first != std::string::npos && line.compare(first, 14, "CCSDS_OMM_VERS") == 0)
      throw ToolError(fileName + ": an OMM in the keyword = value form (KVN); fetch the sets as JSON, CSV or XML, "
                      "or as two-line sets");
    if (IsElementLine(line, '1') || IsElementLine(line, '2'))
      throw ToolError(Where(fileName, nameLine) + "an element line without a name line before it");
    TwoLineSet s;
    if (!next(s.line1) || !next(s.line2))
      throw ToolError(Where(fileName, nameLine) + "the element set of " + Quote(line) + " ends before its two lines");
    s.name = TrimBlanks(line);
    if (s.name.size() > 2 && s.name[0] == '0' && s.name[1] == ' ') s.name = TrimBlanks(s.name.substr(2));
    s.fileName = fileName;
    s.nameLine = nameLine;
    CheckLine(s.line1, '1', fileName, nameLine + 1);
    CheckLine(s.line2, '2', fileName, nameLine + 2);
    if (s.line1.substr(2, 5) != s.line2.substr(2, 5))
      throw ToolError(Where(fileName, nameLine + 2) + "catalogue number " + text::Excerpt(s.line2.substr(2, 5)) +
                      " differs from line 1's " + text::Excerpt(s.line1.substr(2, 5)));
    CheckSetCount(sets.size(), fileName);
    sets.push_back(std::move(s));
  }
  if (sets.empty()) throw ToolError(fileName + ": no element sets");
  return sets;
}

ElementValues ElementsFromTwoLine(const TwoLineSet& s) {
  ElementValues v;
  v.epochYear = static_cast<int>(Field(s, s.line1, 1, 19, 20, "epoch year"));
  v.epochDay = Field(s, s.line1, 1, 21, 32, "epoch day");
  // Day 1.0 is 1 January 0h; the last day is 365 or, in a leap year, 366
  // (every fourth year of the programs' 1986-2085).
  const int days = v.epochYear % 4 == 0 ? 366 : 365;
  if (v.epochDay < 1 || v.epochDay >= days + 1)
    throw ToolError(Where(s.fileName, s.nameLine + 1) + "the element set of " + Quote(s.name) + ": the epoch day " +
                    TrimBlanks(s.line1.substr(20, 12)) + " (columns 21-32) is not a day of " +
                    std::to_string(v.epochYear >= 86 ? 1900 + v.epochYear : 2000 + v.epochYear) + " (1 to " +
                    std::to_string(days) + ".99999999)");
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
  // whatever is written.
  CheckLimits(s, v);
  return v;
}

std::optional<long> CatalogueNumberText(std::string_view text) {
  // Alpha-5: a letter and four digits, A for 10 to Z for 33 without I and O.
  if (text.empty() || text.size() > 9) return std::nullopt;
  long number = 0;
  size_t at = 0;
  const char first = text[0];
  if (text.size() == 5 && first >= 'A' && first <= 'Z' && first != 'I' && first != 'O') {
    number = 10 + (first - 'A') - (first > 'I') - (first > 'O');
    at = 1;
  }
  for (; at < text.size(); ++at) {
    if (text[at] < '0' || text[at] > '9') return std::nullopt;
    number = number * 10 + (text[at] - '0');
  }
  return number;
}

std::optional<long> CatalogueNumberOf(const ElementSource& set) {
  if (const TwoLineSet* t = std::get_if<TwoLineSet>(&set)) return CatalogueColumns(t->line1);
  const OmmValue* id = std::get<OmmSet>(set).Find("NORAD_CAT_ID");
  return id ? OmmCatalogueNumber(*id) : std::nullopt;
}

std::string EpochTextOf(const ElementSource& set) {
  if (const TwoLineSet* t = std::get_if<TwoLineSet>(&set)) return t->line1.substr(18, 14);
  const OmmValue* epoch = std::get<OmmSet>(set).Find("EPOCH");
  if (!epoch) return "(no EPOCH)";
  int year = 0;
  double day = 0;
  if (!ParseEpoch(epoch->text, year, day)) return Quote(epoch->text);
  char text[32];
  std::snprintf(text, sizeof text, "%02d%012.8f", year % 100, day);
  return text;
}

std::string PlaceOf(const ElementSource& set) {
  if (const TwoLineSet* t = std::get_if<TwoLineSet>(&set)) return Where(t->fileName, t->nameLine);
  const OmmSet& omm = std::get<OmmSet>(set);
  return omm.Place(omm.Find("OBJECT_NAME"));
}

std::vector<uint8_t> ElementFileBytes(const std::vector<ElementSource>& sets, const std::vector<std::string>& select,
                                      std::vector<std::string>& notes) {
  if (select.empty() && sets.size() > kRecords)
    throw ToolError(std::to_string(sets.size()) + " element sets, RADAT.SAT holds 49: choose them with --select NAME,...");
  const std::vector<ChosenSet> chosen = ChooseElementSets(sets, select);
  if (chosen.size() > kRecords)
    throw ToolError("--select names " + std::to_string(chosen.size()) + " element sets, RADAT.SAT holds 49");
  std::vector<uint8_t> bytes(static_cast<size_t>(kRecords) * kRecordSize, 0);
  for (size_t i = 0; i < chosen.size(); ++i) {
    const ElementSource& set = *chosen[i].set;
    const TwoLineSet* twoLine = std::get_if<TwoLineSet>(&set);
    ElementValues v = twoLine ? ElementsFromTwoLine(*twoLine) : ElementsFromOmm(std::get<OmmSet>(set));
    v.name = chosen[i].cp437;
    RecordBuffer record = RecordOf(set, v);
    std::copy(record.begin(), record.end(), bytes.begin() + static_cast<long>(i * kRecordSize));
    std::string note = "  " + std::to_string(i + 1) + " " + chosen[i].name + ", epoch " + EpochTextOf(set);
    if (chosen[i].name != NameOf(set)) note += ": " + Quote(NameOf(set)) + " stored as " + chosen[i].name;
    notes.push_back(note);
  }
  notes.insert(notes.begin(), "RADAT.SAT: " + std::to_string(chosen.size()) +
                                  (chosen.size() == 1 ? " element set" : " element sets") + " in 49 records");
  return bytes;
}

}  // namespace stationdata
