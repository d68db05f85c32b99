// The record layouts of the station's data files, read from and written to
// the station description: one table of fields per record, so that building a
// file and printing it back follow the same rules.
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <map>
#include <set>

#include "StationData.h"
#include "datafiles/Float48.h"
#include "datafiles/RecordFile.h"
#include "orbit/ElementLimits.h"
#include "platform/pc/Text.h"
#include "platform/pc/Utf8Keys.h"
#include "program/Variant.h"

namespace stationdata {

namespace {

// ---------------------------------------------------------------- fields

enum class Type { Int16, Flag, Real, Text };
// A missing Required field is refused unless the section describes an unused slot. A missing
// Optional one is stored as 0, and in a used record it is printed even when it is 0.
enum class Use { Required, Optional, Hidden };  // Hidden: an unused field, 0 unless given

// One field of a record, at a byte offset from the record's start. A Text field takes capacity + 1
// bytes, the first for its length. min and max are applied to Int16 and Real only; a Flag is held
// to 0..255 by ParseFlag and a Text by its capacity.
struct Field {
  const char* key;
  int offset;
  Type type;
  int capacity;  // Text
  double min, max;
  Use use;
};

constexpr double kInt16Min = -32768, kInt16Max = 32767;
constexpr double kBig = 1e6;
// Rotator positions are the interface unit's 8-bit counts.

struct RecordTable {
  FileKind kind;
  const char* section;
  const char* fileName;
  int size;
  int records;          // 1: one record, one section
  const char* nameKey;  // the satellite or site name; an empty one marks an unused slot
  const char* what;     // "site", "frequency entry", ...
  // DumpRecordFields prints in this order, and EncodeRecord reports the first missing field by it.
  // Offset plus width must stay within size, because the writers do not check: in the site record
  // heightM starts at 28 and its 6 bytes end at 34.
  std::vector<Field> fields;
};

// The ranges of the element-set fields are those the programs take.
std::vector<Field> ElementFields() {
  // The name has no numeric limits, so it is put in front by hand; its length byte and 15
  // characters fill bytes 0 to 15.
  std::vector<Field> fields = {{"name", 0, Type::Text, 15, 0, 0, Use::Required}};
  for (const ElementFieldLimit& l : kElementFieldLimits) {
    const std::string key = l.field;
    Use use = key == "decayRate" || key == "epochOrbit" || key == "semiMajorAxis" ? Use::Optional : Use::Required;
    // The field at offset 16, right after the name, is the one stored as a 16-bit integer; the
    // others taken from the limits are 48-bit reals.
    fields.push_back({l.field, l.offset, l.offset == 16 ? Type::Int16 : Type::Real, 0, l.low, l.high, use});
  }
  return fields;
}

// The tables are built once and live until the program ends, so the returned reference stays
// valid. Modes and Map have no entry here, because their layouts are handled by their own
// functions; asking for them ends in the logic_error.
const RecordTable& TableOf(FileKind kind) {
  static const std::vector<RecordTable> tables = {
      {FileKind::Setup, "setup", "STNSETUP.DTA", 23, 1, nullptr, "set-up",
       {{"setupMapColour", 0, Type::Int16, 0, 0, 15, Use::Required},
        {"reservedWord", 2, Type::Int16, 0, kInt16Min, kInt16Max, Use::Optional},
        {"printerPort", 4, Type::Int16, 0, 1, 2, Use::Required},
        {"pulseMs", 6, Type::Int16, 0, 1, 10000, Use::Required},
        {"utcOffsetHours", 8, Type::Int16, 0, -23, 23, Use::Required},
        {"controlThresholdDeg", 10, Type::Real, 0, 0, 180, Use::Required},
        {"tuningStepKHz", 16, Type::Real, 0, 0, 1000, Use::Required},
        {"pulseBeep", 22, Type::Flag, 0, 0, 255, Use::Optional}}},
      {FileKind::Sites, "site", "SITELIST.DTA", 34, 6, "siteName", "site",
       {{"siteName", 0, Type::Text, 15, 0, 0, Use::Required},
        {"latitudeDeg", 16, Type::Real, 0, -90, 90, Use::Required},
        {"longitudeDeg", 22, Type::Real, 0, -180, 180, Use::Required},
        {"heightM", 28, Type::Real, 0, -500, 9000, Use::Required}}},
      {FileKind::Frequencies, "frequency", "RIGTUNE.DTA", 41, 21, "rigSatName", "frequency entry",
       {{"leadingWord", 0, Type::Int16, 0, kInt16Min, kInt16Max, Use::Hidden},
        {"rigSatName", 2, Type::Text, 13, 0, 0, Use::Required},
        {"fsk", 16, Type::Flag, 0, 0, 255, Use::Optional},
        {"uplinkMHz", 17, Type::Real, 0, 0, kBig, Use::Required},
        {"downlinkMHz", 23, Type::Real, 0, 0, kBig, Use::Required},
        {"tuneStartMHz", 29, Type::Real, 0, 0, kBig, Use::Optional},
        {"offsetKHz", 35, Type::Real, 0, -kBig, kBig, Use::Optional}}},
      {FileKind::Azimuth, "azimuth", "ROTACAL.DTA", 38, 1, nullptr, "azimuth calibration",
       {{"leadingWord", 0, Type::Int16, 0, kInt16Min, kInt16Max, Use::Hidden},
        {"azCountAtRef", 2, Type::Real, 0, 0, 255, Use::Required},
        {"azCountAtEnd", 8, Type::Real, 0, 0, 255, Use::Required},
        {"azCountsPerDeg", 14, Type::Real, 0, -255, 255, Use::Required},
        {"azRefDeg", 20, Type::Real, 0, 0, 360, Use::Required},
        {"spareReal", 26, Type::Real, 0, -kBig, kBig, Use::Hidden},
        {"azEndMargin", 32, Type::Real, 0, 0, 127, Use::Required}}},
      {FileKind::Elevation, "elevation", "ROTECAL.DTA", 26, 1, nullptr, "elevation calibration",
       {{"leadingWord", 0, Type::Int16, 0, kInt16Min, kInt16Max, Use::Hidden},
        {"elThresholdDeg", 2, Type::Real, 0, 0, 90, Use::Required},
        {"elMaxDeg", 8, Type::Real, 0, 0, 180, Use::Required},
        {"elCountAtZero", 14, Type::Real, 0, 0, 255, Use::Required},
        {"elCountsPerDeg", 20, Type::Real, 0, -255, 255, Use::Required}}},
      {FileKind::Elements, "satellite", "RADAT.SAT", 78, 49, "name", "element set", ElementFields()},
  };
  for (const RecordTable& s : tables)
    if (s.kind == kind) return s;
  throw std::logic_error("no record table");
}

// ---------------------------------------------------------------- byte helpers

void PutInt16(std::vector<uint8_t>& r, int offset, int v) {
  // Low byte first, negative values in two's complement: 300 is stored as 2C 01 and -2 as FE FF.
  // The value is cut to 16 bits without a check, so the caller must have held it to the range.
  r[offset] = static_cast<uint8_t>(v & 0xFF);
  r[offset + 1] = static_cast<uint8_t>((v >> 8) & 0xFF);
}

void PutReal(std::vector<uint8_t>& r, int offset, double v) {
  // Every field's range lies well inside the 48-bit real's; this is the guard
  // should a range ever be widened beyond it.
  Float48Bytes b{};
  if (!EncodeFloat48(v, b)) throw ToolError(Number(v) + " does not fit a 48-bit real");
  std::copy(b.begin(), b.end(), r.begin() + offset);
}

void PutText(std::vector<uint8_t>& r, int offset, const std::string& cp437) {
  // The length byte comes first, then the characters with no terminator. Nothing here checks the
  // capacity: a text longer than its field would run into the next one, so it must come through
  // ParseText or be known to fit. Bytes behind a shorter text keep what they held, which is 0 in a
  // fresh record.
  r[offset] = static_cast<uint8_t>(cp437.size());
  std::copy(cp437.begin(), cp437.end(), r.begin() + offset + 1);
}

// The range is half open: the byte at to is not looked at.
bool AllZero(const std::vector<uint8_t>& b, size_t from, size_t to) {
  return std::all_of(b.begin() + static_cast<long>(from), b.begin() + static_cast<long>(to),
                     [](uint8_t c) { return c == 0; });
}

// ---------------------------------------------------------------- reading values

// Where a value stands: "file:line: [section] key: ".
struct Place {
  // The file name and section are held by reference and the entry by pointer, so a Place must not
  // outlive the document it points into. A null entry stands for the section as a whole.
  const std::string& file;
  const IniSection& section;
  const IniEntry* entry;
  std::string Text() const {
    // With an entry the line is the entry's own, without one it is that of the section's heading.
    // A field that is missing has no line, so it is reported by the heading.
    std::string s = file + ":" + std::to_string(entry ? entry->line : section.line) + ": [" + text::Excerpt(section.name) + "]";
    if (entry) s += " " + text::Excerpt(entry->key);
    return s + ": ";
  }
  [[noreturn]] void Fail(const std::string& what) const { throw ToolError(Text() + what); }
};

// Takes off one enclosing pair and leaves quotes further in alone. A single quote character is
// returned as it is, since it cannot be both the opening and the closing one.
std::string Unquote(const std::string& v) {
  if (v.size() >= 2 && v.front() == '"' && v.back() == '"') return v.substr(1, v.size() - 2);
  return v;
}

long ParseWhole(const Place& at, const std::string& v, double min, double max) {
  char* end = nullptr;
  // strtol reports a number too large for a long only through errno and does not clear it on
  // success, so an older error would otherwise be taken for this one.
  errno = 0;
  long n = v.empty() ? 0 : std::strtol(v.c_str(), &end, 10);
  // The whole value must be used up, so "12x" and "1.5" are refused. The empty value is tested
  // first because end is still null then and must not be read.
  if (v.empty() || *end != '\0' || errno != 0) at.Fail(Quote(v) + " is not a whole number");
  if (n < min || n > max) at.Fail(text::Excerpt(v) + " is outside " + Number(min) + ".." + Number(max));
  return n;
}

double ParseReal(const Place& at, const std::string& v, double min, double max) {
  char* end = nullptr;
  double x = v.empty() ? 0 : std::strtod(v.c_str(), &end);
  // strtod accepts "nan" and "inf", and a NaN would slip through the range test below, as both
  // comparisons with it are false. isfinite stops these, and also an overflow such as 1e999.
  if (v.empty() || *end != '\0' || !std::isfinite(x)) at.Fail(Quote(v) + " is not a number");
  if (x < min || x > max) at.Fail(text::Excerpt(v) + " is outside " + Number(min) + ".." + Number(max));
  return x;
}

// Besides yes and no it takes the number of the byte, so that a flag byte such as 7, which FlagOut
// prints as "7", can be written back unchanged.
int ParseFlag(const Place& at, const std::string& v) {
  if (v == "yes") return 1;
  if (v == "no") return 0;
  char* end = nullptr;
  long n = v.empty() ? -1 : std::strtol(v.c_str(), &end, 10);
  if (v.empty() || *end != '\0' || n < 0 || n > 255) at.Fail(Quote(v) + " is not yes, no or 0..255");
  return static_cast<int>(n);
}

// The capacity counts characters after the conversion to CP437, not the bytes of the UTF-8 text.
std::string ParseText(const Place& at, const std::string& utf8, int capacity) {
  std::string out, problem;
  if (!TextToCp437(utf8, static_cast<size_t>(capacity), out, problem)) at.Fail(problem);
  return out;
}

// A value's words; a quote left open, or one inside a word, is refused
// rather than guessed at.
std::vector<std::string> Words(const Place& at, const std::string& value) {
  std::string problem;
  auto words = SplitWords(value, &problem);
  if (!problem.empty()) at.Fail(Quote(value) + " " + problem);
  return words;
}

// A text value: "..." keeps blanks at its ends.
std::string TextValue(const Place& at, const std::string& v) {
  // Only a quote at the start opens a quoted value. One that stands just at the end, or inside,
  // belongs to the text and is kept.
  if (!v.empty() && v.front() == '"' && (v.size() < 2 || v.back() != '"'))
    at.Fail(text::Excerpt(v) + " has a quote that is not closed");
  return Unquote(v);
}

// ---------------------------------------------------------------- printing values

std::string Quoted(const std::string& utf8, bool word) {
  // Quotes are set where the reader would otherwise change the text: blanks at the ends, a first
  // character that looks like an opening quote, or a " #" that would begin a comment.
  bool quote = !utf8.empty() && (utf8.front() == ' ' || utf8.back() == ' ' || utf8.front() == '"' ||
                                  utf8.find(" #") != std::string::npos);
  // A word after the first stands after a blank, where "#" starts a comment.
  if (word) quote = quote || utf8.empty() || utf8.find(' ') != std::string::npos || utf8.front() == '#';
  return quote ? "\"" + utf8 + "\"" : utf8;
}

std::string TextOut(const std::string& cp437, bool word = false) { return Quoted(text::ToUtf8(cp437), word); }

std::string Plural(const std::string& what, int n) {
  if (n == 1) return what;
  // "frequency entry" becomes "frequency entries" and "site" becomes "sites"; 0 takes the plural
  // too.
  return what.back() == 'y' ? what.substr(0, what.size() - 1) + "ies" : what + "s";
}

std::string FlagOut(int v) { return v == 0 ? "no" : v == 1 ? "yes" : std::to_string(v); }

// ---------------------------------------------------------------- one section

// Duplicate keys are refused; each key's entry, by name.
std::map<std::string, const IniEntry*> KeysOf(const std::string& file, const IniSection& s,
                                              const std::set<std::string>& repeatable = {}) {
  std::map<std::string, const IniEntry*> keys;
  for (const IniEntry& e : s.entries) {
    // Repeatable keys are left out of the map altogether, so a lookup for one finds nothing;
    // callers walk the entries for them. The pointers in the map lead into the section's own
    // entries and are good only as long as it is.
    if (repeatable.count(e.key)) continue;
    if (keys.count(e.key)) Place{file, s, &e}.Fail("given twice");
    keys[e.key] = &e;
  }
  return keys;
}

// One record from its section's fields. extra: keys that the caller reads itself.
std::vector<uint8_t> EncodeRecord(const RecordTable& table, const std::string& file, const IniSection& s, int size,
                                  const std::set<std::string>& extra = {}) {
  // Starting from zeros gives absent fields, and the bytes behind short texts, a defined value, so
  // the same description gives the same bytes each time.
  std::vector<uint8_t> r(size, 0);
  auto keys = KeysOf(file, s, extra);
  for (const IniEntry& e : s.entries) {
    if (extra.count(e.key)) continue;
    // Unknown keys are refused before any value is read, so a misspelt key is reported as such and
    // not as the required field it was meant to be.
    auto f = std::find_if(table.fields.begin(), table.fields.end(), [&](const Field& x) { return e.key == x.key; });
    if (f == table.fields.end()) Place{file, s, &e}.Fail("unknown key");
  }
  bool unusedSlot = false;
  if (table.nameKey) {
    auto n = keys.find(table.nameKey);
    // The name must be present and empty to mark an unused slot; the other fields may then be left
    // out. A section without the name key is not an unused slot, and the name is reported as
    // missing.
    unusedSlot = n != keys.end() && Unquote(n->second->value).empty();
  }
  const Field* missing = nullptr;
  for (const Field& f : table.fields) {
    auto k = keys.find(f.key);
    if (k == keys.end()) {
      // Only noted here and reported after the loop, so that a wrong value in a line that is there
      // is reported before a line that is absent.
      if (f.use == Use::Required && !unusedSlot && !missing) missing = &f;
      continue;
    }
    Place at{file, s, k->second};
    const std::string& v = k->second->value;
    switch (f.type) {
      case Type::Int16: PutInt16(r, f.offset, static_cast<int>(ParseWhole(at, v, f.min, f.max))); break;
      case Type::Flag: r[f.offset] = static_cast<uint8_t>(ParseFlag(at, v)); break;
      case Type::Real: PutReal(r, f.offset, ParseReal(at, v, f.min, f.max)); break;
      case Type::Text: PutText(r, f.offset, ParseText(at, TextValue(at, v), f.capacity)); break;
    }
  }
  if (missing) Place{file, s, nullptr}.Fail(std::string(missing->key) + " is missing");
  return r;
}

void DumpRecordFields(const RecordTable& table, const RecordBuffer& r, std::string& out) {
  // An unused slot shows its name and whatever else it holds.
  const Field* name = nullptr;
  for (const Field& f : table.fields)
    if (table.nameKey && std::string(f.key) == table.nameKey) name = &f;
  // Tables without a name key, such as the set-up and the calibrations, have no unused slots, so
  // name stays null and their fields are printed.
  const bool unusedSlot = name && ReadShortString(r, name->offset, name->capacity).empty();
  for (const Field& f : table.fields) {
    // In an unused slot zeros are left out, but a value other than 0 is still printed, so leftover
    // data in the slot is not lost. The name is exempt, because its empty value is what marks the
    // slot when the text is read again.
    const bool zeroHidden = f.use == Use::Hidden || (unusedSlot && &f != name);
    std::string v;
    switch (f.type) {
      case Type::Int16: {
        int n = ReadInt16(r, f.offset);
        // The continue belongs to the loop over the fields, not to the switch, so the line at the
        // end of the loop is not written for this field.
        if (zeroHidden && n == 0) continue;
        v = std::to_string(n);
        break;
      }
      case Type::Flag:
        if (zeroHidden && ReadByte(r, f.offset) == 0) continue;
        v = FlagOut(ReadByte(r, f.offset));
        break;
      case Type::Real: {
        double x = DecodeFloat48(r, f.offset);
        if (zeroHidden && x == 0.0) continue;
        v = RealText48(x);
        break;
      }
      case Type::Text:
        if (zeroHidden && r[f.offset] == 0) continue;
        v = TextOut(ReadShortString(r, f.offset, f.capacity));
        break;
    }
    out += std::string(f.key) + " = " + v + "\n";
  }
}

// The checks that span fields, on the record as it will be stored.
void CheckRecord(FileKind kind, const std::string& file, const IniSection& s, const RecordBuffer& r) {
  // The values are read from the record, and the keys are looked up only to find the line for a
  // message. A key that was not given falls back to the section's heading.
  auto keys = KeysOf(file, s, {"range", "period", "run"});
  auto fail = [&](const char* key, const std::string& what) {
    auto k = keys.find(key);
    Place{file, s, k == keys.end() ? nullptr : k->second}.Fail(what);
  };
  switch (kind) {
    case FileKind::Azimuth:
      // The rotator control divides by the counts per degree.
      if (DecodeFloat48(r, 14) == 0.0) fail("azCountsPerDeg", "must not be 0");
      {
        // Near a stop the control sends the count twice the margin inside it:
        // both such counts must lie between the stops, the lower below the upper.
        const double ref = DecodeFloat48(r, 2), end = DecodeFloat48(r, 8), margin = DecodeFloat48(r, 32);
        // With stops at 10 and 250, a margin of 5 gives 20 and 240 and passes; a margin of 60
        // gives 130 and 130 and is refused, since equal counts leave no room. A margin of 0 still
        // demands that the end count be above the reference.
        if (ref + 2 * margin >= end - 2 * margin)
          fail("azEndMargin", RealText48(margin) + " leaves no room between the end stops (azCountAtRef " +
                                  RealText48(ref) + ", azCountAtEnd " + RealText48(end) +
                                  "): 4 x azEndMargin must be less than azCountAtEnd - azCountAtRef");
      }
      break;
    case FileKind::Elevation: {
      if (DecodeFloat48(r, 20) == 0.0) fail("elCountsPerDeg", "must not be 0");
      // The highest elevation's count reaches the port as 8 bits.
      const double top = DecodeFloat48(r, 14) + DecodeFloat48(r, 20) * DecodeFloat48(r, 8);
      // The half count at the upper end allows for rounding: 255.4 still gives 255, while 255.5
      // would not fit in 8 bits. With 20 counts at zero and 1.25 per degree, 180 degrees give 20 +
      // 225 = 245.
      if (top < -0.5 || top >= 255.5)
        fail("elMaxDeg", "its count, elCountAtZero + elCountsPerDeg x elMaxDeg = " + RealText48(top) +
                             ", is outside 0..255");
      break;
    }
    case FileKind::Elements:
      // An unused slot is mostly zeros, which the limits for a real set need not allow, so it is
      // left before they are applied.
      if (ReadShortString(r, 0, 15).empty()) break;
      // Nothing the programs would refuse as a damaged set.
      if (ElementFault fault = ElementRecordFault(r)) fail(fault.field, fault.text);
      if (ReadShortString(r, 0, 15).size() == 1) fail("name", "a one-character name marks an unused slot");
      break;
    case FileKind::Sites:
      if (ReadShortString(r, 0, 15).size() == 1) fail("siteName", "a one-character name marks an unused slot");
      break;
    default: break;
  }
}

// ---------------------------------------------------------------- mode file

struct ModeLayout {
  // Byte offsets within a record. From kName on, the fields join without a gap: 6 names of 3 bytes
  // run from 25 to 43, and 6 pairs of limits of 4 bytes from 43 to 67, where the short record
  // ends. The long one goes on with 30 entries in each list, the last 2 bytes wide: 729 + 60 =
  // 789. A change to one count or width moves all that follows.
  static constexpr int kName = 3, kKind = 17, kRangeCount = 23, kModeNames = 25, kLimits = 43;
  static constexpr int kPeriodCount = 67, kStartText = 69, kEndText = 219, kStartDay = 369, kEndDay = 549,
                       kPeriodMode = 729;
  static constexpr int kRanges = 6, kPeriods = 30, kRecords = 7;
};

// The time of day of a day value as hhmm, the way the mode display turns it.
std::string HhmmOf(double day) {
  // Only the fraction counts: 32.75 gives 0.75, so 18 hours and the text "1800".
  double f = day - std::floor(day);
  int h = static_cast<int>(24 * f);
  // The tenth of a minute keeps a time that should be a whole minute, but comes out a trifle below
  // it in floating point, from being cut to the minute before.
  int mm = static_cast<int>((24 * f - h) * 60 + 0.1);
  // The same tenth can lift 59.95 minutes to 60, which is carried into the hour.
  if (mm == 60) { mm = 0; ++h; }
  char buf[16];
  std::snprintf(buf, sizeof buf, "%02d%02d", h, mm);
  return buf;
}

// Builds one record in a single walk over the entries. Ranges and periods go into the next free
// slot, so their order in the description is their order in the record; the counts and the checks
// that need the whole section follow after the loop.
std::vector<uint8_t> EncodeSchedule(const std::string& file, const IniSection& s, ProgramKind program) {
  using L = ModeLayout;
  const int size = ModeRecordSize(program);
  std::vector<uint8_t> r(size, 0);
  auto keys = KeysOf(file, s, {"range", "period"});
  int ranges = 0, periods = 0;
  const IniEntry* firstPeriod = nullptr;
  for (const IniEntry& e : s.entries) {
    Place at{file, s, &e};
    if (e.key == "leadingWord") {
      PutInt16(r, 0, static_cast<int>(ParseWhole(at, e.value, kInt16Min, kInt16Max)));
    } else if (e.key == "scheduleSatName") {
      PutText(r, L::kName, ParseText(at, TextValue(at, e.value), 13));
    } else if (e.key == "scheduleKind") {
      // The longest kind that is stored has 5 characters, which is what the field holds. The wider
      // limit of 13 only lets a wrong word get as far as the message that names the two choices.
      std::string kind = ParseText(at, TextValue(at, e.value), 13);
      if (kind != "phase" && kind != "time") at.Fail(Quote(e.value) + " is not phase or time");
      if (kind == "time" && program == ProgramKind::Mirvalo)
        at.Fail("timed schedules are kept only in ORVELA's 789-byte records (--program orvela)");
      PutText(r, L::kKind, kind);
    } else if (e.key == "phaseRangeCount") {
      PutInt16(r, L::kRangeCount, static_cast<int>(ParseWhole(at, e.value, 0, L::kRanges)));
    } else if (e.key == "range") {
      // Must come before the writes: a seventh name would start at 25 + 18 = 43, on top of the
      // first range's limits.
      if (ranges == L::kRanges) at.Fail("more than 6 phase ranges");
      auto w = Words(at, e.value);
      if (w.size() != 3) at.Fail(Quote(e.value) + " is not NAME START END");
      // The second range, index 1, has its name at 28 and its limits at 47 and 49.
      PutText(r, L::kModeNames + 3 * ranges, ParseText(at, w[0], 2));
      PutInt16(r, L::kLimits + 4 * ranges, static_cast<int>(ParseWhole(at, w[1], 0, 255)));
      PutInt16(r, L::kLimits + 4 * ranges + 2, static_cast<int>(ParseWhole(at, w[2], 0, 255)));
      ++ranges;
    } else if (e.key == "periodCount" || e.key == "period") {
      // In the 67-byte record these fields would begin at its very end, so a write would go past
      // the buffer. The refusal must stay ahead of both branches.
      if (program == ProgramKind::Mirvalo)
        at.Fail("timed periods are kept only in ORVELA's 789-byte records (--program orvela)");
      if (e.key == "periodCount") {
        PutInt16(r, L::kPeriodCount, static_cast<int>(ParseWhole(at, e.value, 0, L::kPeriods)));
        continue;
      }
      if (periods == L::kPeriods) at.Fail("more than 30 periods");
      auto w = Words(at, e.value);
      if (w.size() != 3 && w.size() != 5) at.Fail(Quote(e.value) + " is not START-DAY END-DAY MODE [START END]");
      // The whole part is the day and the fraction the time of day, as HhmmOf reads it, so 367 is
      // the very end of day 366.
      double start = ParseReal(at, w[0], 1, 367), end = ParseReal(at, w[1], 1, 367);
      if (end < start) at.Fail("the period ends before it starts");
      const int i = periods;
      PutReal(r, L::kStartDay + 6 * i, start);
      PutReal(r, L::kEndDay + 6 * i, end);
      PutText(r, L::kPeriodMode + 2 * i, ParseText(at, w[2], 1));
      // With three words the clock texts are worked out from the day values: 32.5 gives "1200".
      // With five they are stored as given, even if they do not agree with the days.
      PutText(r, L::kStartText + 5 * i, w.size() == 5 ? ParseText(at, w[3], 4) : HhmmOf(start));
      PutText(r, L::kEndText + 5 * i, w.size() == 5 ? ParseText(at, w[4], 4) : HhmmOf(end));
      if (!firstPeriod) firstPeriod = &e;
      ++periods;
    } else {
      at.Fail("unknown key");
    }
  }
  // A count that was given stands, even if it differs from the number of range lines; otherwise
  // the lines are counted.
  if (!keys.count("phaseRangeCount")) PutInt16(r, L::kRangeCount, ranges);
  // The test for the program is needed, since the shorter record has no room for this count.
  if (program == ProgramKind::Orvela && !keys.count("periodCount")) PutInt16(r, L::kPeriodCount, periods);
  // Without a name the slot is unused, so neither a kind nor any range or period is demanded. What
  // was given is still stored.
  if (ReadShortString(r, L::kName, 13).empty()) return r;
  std::string kind = ReadShortString(r, L::kKind, 5);
  if (kind.empty()) Place{file, s, nullptr}.Fail("scheduleKind is missing");
  // The test is on the stored count, not on the lines read, so an explicit phaseRangeCount = 0 is
  // refused even when ranges follow.
  if (kind == "phase" && ReadInt16(r, L::kRangeCount) == 0) Place{file, s, nullptr}.Fail("a phase schedule needs 1 to 6 ranges");
  if (kind == "time" && ReadInt16(r, L::kPeriodCount) == 0) Place{file, s, nullptr}.Fail("a timed schedule needs 1 to 30 periods");
  return r;
}

std::string DumpSchedule(const RecordBuffer& r, ProgramKind program) {
  using L = ModeLayout;
  std::string out = "[schedule]\n";
  if (int w = ReadInt16(r, 0)) out += "leadingWord = " + std::to_string(w) + "\n";
  out += "scheduleSatName = " + TextOut(ReadShortString(r, L::kName, 13)) + "\n";
  std::string kind = ReadShortString(r, L::kKind, 5);
  if (!kind.empty()) out += "scheduleKind = " + TextOut(kind) + "\n";
  // Finds the last slot that holds anything. Empty slots before it are printed as well, since
  // leaving them out would move the later ranges to other positions.
  int last = 0;
  for (int i = 0; i < L::kRanges; ++i)
    if (!AllZero(r, L::kModeNames + 3 * i, L::kModeNames + 3 * i + 3) || !AllZero(r, L::kLimits + 4 * i, L::kLimits + 4 * i + 4))
      last = i + 1;
  // The count is printed only when it is not the one EncodeSchedule would work out from the range
  // lines.
  if (ReadInt16(r, L::kRangeCount) != last) out += "phaseRangeCount = " + std::to_string(ReadInt16(r, L::kRangeCount)) + "\n";
  for (int i = 0; i < last; ++i)
    out += "range = " + TextOut(ReadShortString(r, L::kModeNames + 3 * i, 2), true) + " " +
           std::to_string(ReadInt16(r, L::kLimits + 4 * i)) + " " + std::to_string(ReadInt16(r, L::kLimits + 4 * i + 2)) + "\n";
  // The short record ends here; reading on for the periods would leave the buffer.
  if (program == ProgramKind::Mirvalo) return out;
  last = 0;
  for (int i = 0; i < L::kPeriods; ++i)
    if (!AllZero(r, L::kStartText + 5 * i, L::kStartText + 5 * i + 5) || !AllZero(r, L::kEndText + 5 * i, L::kEndText + 5 * i + 5) ||
        !AllZero(r, L::kStartDay + 6 * i, L::kStartDay + 6 * i + 6) || !AllZero(r, L::kEndDay + 6 * i, L::kEndDay + 6 * i + 6) ||
        !AllZero(r, L::kPeriodMode + 2 * i, L::kPeriodMode + 2 * i + 2))
      last = i + 1;
  if (ReadInt16(r, L::kPeriodCount) != last) out += "periodCount = " + std::to_string(ReadInt16(r, L::kPeriodCount)) + "\n";
  // All five words are written each time, so the clock texts are taken over as stored and not
  // worked out anew from the days.
  for (int i = 0; i < last; ++i)
    out += "period = " + RealText48(DecodeFloat48(r, L::kStartDay + 6 * i)) + " " +
           RealText48(DecodeFloat48(r, L::kEndDay + 6 * i)) + " " +
           TextOut(ReadShortString(r, L::kPeriodMode + 2 * i, 1), true) + " " +
           TextOut(ReadShortString(r, L::kStartText + 5 * i, 4), true) + " " +
           TextOut(ReadShortString(r, L::kEndText + 5 * i, 4), true) + "\n";
  return out;
}

// ---------------------------------------------------------------- map runs

std::vector<uint8_t> EncodeMapSection(const std::string& file, const IniSection& s) {
  std::vector<uint8_t> bytes;
  int runs = 0;
  for (const IniEntry& e : s.entries) {
    Place at{file, s, &e};
    if (e.key != "run") at.Fail("unknown key");
    // Tested before the run is added, so that one of the 800 entries stays free for the end
    // record.
    if (runs == kMapTableEntries - 1) at.Fail("more than 799 runs: the programs' table holds 800 entries with the end record");
    auto w = Words(at, e.value);
    if (w.size() != 3 && w.size() != 4) at.Fail(Quote(e.value) + " is not ROW START-X END-X [TAG]");
    int row = static_cast<int>(ParseWhole(at, w[0], kMapFirstRow, kMapLastRow));
    int startX = static_cast<int>(ParseWhole(at, w[1], 0, 639));
    int endX = static_cast<int>(ParseWhole(at, w[2], 0, 639));
    int tag = w.size() == 4 ? static_cast<int>(ParseWhole(at, w[3], kInt16Min, kInt16Max)) : 0;
    if (endX < startX) at.Fail("the run ends before it starts");
    // The stored order is tag, row, start, end. In the text the tag comes last, because it may be
    // left out and then counts as 0.
    std::vector<uint8_t> r(8, 0);
    PutInt16(r, 0, tag);
    PutInt16(r, 2, row);
    PutInt16(r, 4, startX);
    PutInt16(r, 6, endX);
    bytes.insert(bytes.end(), r.begin(), r.end());
    ++runs;
  }
  // Eight zero bytes are the end record, known by its row 0; DumpFile stops there. A section
  // without runs gives just this record.
  bytes.insert(bytes.end(), 8, 0);
  return bytes;
}

}  // namespace

// ---------------------------------------------------------------- public

std::string Number(double v) {
  char buf[40];
  // Ten significant digits at most and no trailing zeros: 24.0 becomes "24" and 0.5 stays "0.5".
  std::snprintf(buf, sizeof buf, "%.10g", v);
  return buf;
}

std::string Quote(std::string_view outside) { return "\"" + text::Excerpt(outside) + "\""; }

// On failure problem holds the reason and out may hold the part converted so far, so out is to be
// used only when the result is true.
bool TextToCp437(std::string_view utf8, size_t capacity, std::string& out, std::string& problem) {
  const std::string quoted = Quote(utf8);
  out.clear();
  // Only well-formed characters, as from the keyboard; the text ends with
  // its last character complete.
  platform::Utf8Assembler assembler;
  std::u32string chars;
  for (const char byte : utf8) {
    // A character of several bytes shows up in chars only once its last byte has been fed; until
    // then the inner loop has nothing to do.
    chars.clear();
    if (!assembler.Feed(static_cast<uint8_t>(byte), chars)) {
      problem = quoted + " is not UTF-8 text";
      return false;
    }
    for (const char32_t u : chars) {
      // A tab is below 0x20 too, so this must come first for it to get its own message.
      if (u == '\t') {
        problem = quoted + " has a tab: a name holds blanks, not tabs";
        return false;
      }
      if (u < 0x20 || u == 0x7F) {
        char code[8];
        std::snprintf(code, sizeof code, "%02X", static_cast<unsigned>(u));
        problem = quoted + " has the control character " + code + "h";
        return false;
      }
      const int c = text::Cp437Of(u);
      if (c < 0) {
        problem = quoted + " has a character that code page 437 does not have";
        return false;
      }
      if (!IsNameCharacter(static_cast<uint8_t>(c))) {
        problem = quoted + " has a character that the console takes as a control character";
        return false;
      }
      out += static_cast<char>(c);
    }
  }
  // A text cut off in the middle of a character has no wrong byte in it, so this shows only after
  // the last one.
  if (assembler.Pending()) {
    problem = quoted + " is not UTF-8 text";
    return false;
  }
  // Measured on the converted text, where a letter such as ä counts once although it takes two
  // bytes in UTF-8.
  if (out.size() > capacity) {
    problem = quoted + " is longer than " + std::to_string(capacity) + " characters";
    return false;
  }
  return true;
}

int ModeRecordSize(ProgramKind program) {
  return program == ProgramKind::Orvela ? kOrvelaModeRecordSize : kMirvaloModeRecordSize;
}

// Finds the shortest decimal text that encodes to the same six bytes as the value. Files can so be
// printed without long tails of digits and still give the same real when they are built again.
std::string RealText48(double value) {
  Float48Bytes want{}, got{};
  if (!EncodeFloat48(value, want)) return Number(value);  // not a 48-bit value: as it is
  char buf[40];
  for (int precision = 1; precision <= 17; ++precision) {
    std::snprintf(buf, sizeof buf, "%.*g", precision, value);
    // The bytes are compared, not the doubles: the text need only be nearer to this 48-bit value
    // than to its neighbours.
    if (EncodeFloat48(std::strtod(buf, nullptr), got) && got == want) {
      // Plain digits rather than an exponent for the sizes a station uses.
      double magnitude = std::fabs(value);
      if (std::string(buf).find('e') != std::string::npos && magnitude >= 1e-6 && magnitude < 1e15) {
        // Keeps the same significant digits without the exponent. 0.00002 is found as "2e-05" with
        // precision 1, and 1 - 1 + 5 gives 5 decimals; 1200000 is found as "1.2e+06", where the
        // result is below 0 and is raised to 0. Zero does not get here, so the logarithm is
        // defined.
        int decimals = std::max(0, precision - 1 - static_cast<int>(std::floor(std::log10(magnitude))));
        std::snprintf(buf, sizeof buf, "%.*f", decimals, value);
      }
      break;
    }
  }
  return buf;
}

namespace {

std::string ModeFileNote(int used, ProgramKind p) {
  return "XPMODES.DTA: " + std::to_string(used) + " schedule" + (used == 1 ? "" : "s") + " in " +
         std::to_string(ModeLayout::kRecords) + " records of " + std::to_string(ModeRecordSize(p)) + " bytes, for " +
         (p == ProgramKind::Orvela ? "ORVELA" : "MIRVALO");
}

}  // namespace

OutputFile EmptyModeFile(ProgramKind program, std::vector<std::string>& notes) {
  notes.push_back(ModeFileNote(0, program) + " (the description has no [modes])");
  // Seven records of zeros, which are seven unused slots: 7 * 789 = 5523 bytes or 7 * 67 = 469.
  return {"XPMODES.DTA", std::vector<uint8_t>(static_cast<size_t>(ModeRecordSize(program)) * ModeLayout::kRecords, 0)};
}

// Works in two steps: first all sections are sorted by file and counted, then the files are built
// one after another. The first fault throws, so the caller gets either all the files or none; the
// notes get one line for each file built.
std::vector<OutputFile> BuildFiles(const IniDocument& doc, std::optional<ProgramKind> program,
                                   std::vector<std::string>& notes) {
  const std::string& file = doc.fileName;
  const std::vector<FileKind> recordKinds = {FileKind::Setup, FileKind::Sites, FileKind::Frequencies,
                                             FileKind::Azimuth, FileKind::Elevation};
  std::map<FileKind, std::vector<const IniSection*>> sections;
  const IniSection* modes = nullptr;
  std::vector<const IniSection*> schedules;
  const IniSection* map = nullptr;
  for (const IniSection& s : doc.sections) {
    bool known = false;
    for (FileKind k : {FileKind::Setup, FileKind::Sites, FileKind::Frequencies, FileKind::Azimuth,
                       FileKind::Elevation, FileKind::Elements}) {
      const RecordTable& table = TableOf(k);
      if (s.name != table.section) continue;
      known = true;
      auto& list = sections[k];
      // Comes before the general limit, which would also catch a second section of a single-record
      // file but with a less fitting message.
      if (table.records == 1 && !list.empty()) Place{file, s, nullptr}.Fail("a second [" + s.name + "] section");
      if (static_cast<int>(list.size()) == table.records)
        Place{file, s, nullptr}.Fail(std::string("more than ") + std::to_string(table.records) + " sections: " +
                                     table.fileName + " holds " + std::to_string(table.records) + " records");
      list.push_back(&s);
    }
    if (s.name == "modes") {
      known = true;
      if (modes) Place{file, s, nullptr}.Fail("a second [modes] section");
      modes = &s;
    } else if (s.name == "schedule") {
      known = true;
      if (schedules.size() == ModeLayout::kRecords) Place{file, s, nullptr}.Fail("more than 7 schedules: XPMODES.DTA holds 7 records");
      schedules.push_back(&s);
    } else if (s.name == "map") {
      known = true;
      if (map) Place{file, s, nullptr}.Fail("a second [map] section");
      map = &s;
    }
    if (!known) throw ToolError(file + ":" + std::to_string(s.line) + ": unknown section [" + text::Excerpt(s.name) + "]");
  }

  std::vector<OutputFile> out;
  auto buildRecords = [&](FileKind k) {
    auto it = sections.find(k);
    // A file with no section in the description is not built at all, rather than built empty.
    if (it == sections.end()) return;
    const RecordTable& table = TableOf(k);
    OutputFile f{table.fileName, {}};
    int used = 0;
    for (const IniSection* s : it->second) {
      std::vector<uint8_t> r = EncodeRecord(table, file, *s, table.size);
      // Runs on the encoded record, so the checks see the values as rounded to 48 bits, which is
      // what the programs will read.
      CheckRecord(k, file, *s, r);
      // Counts for the note only. A frequency record begins with its leading word and not with its
      // name, so the test at offset 0 says nothing about it, and each frequency section is
      // counted.
      if (!table.nameKey || !ReadShortString(r, 0, 1).empty() || k == FileKind::Frequencies) ++used;
      f.bytes.insert(f.bytes.end(), r.begin(), r.end());
    }
    // The file has its full number of records whatever the description gives: two sites fill 68
    // bytes, and zeros bring it to 6 * 34 = 204. The added records have an empty name and so are
    // unused slots.
    f.bytes.resize(static_cast<size_t>(table.size) * table.records, 0);
    std::string note = std::string(table.fileName) + ": ";
    if (table.records == 1) note += table.what;
    else note += std::to_string(used) + " " + Plural(table.what, used) + " in " + std::to_string(table.records) + " records";
    notes.push_back(note);
    out.push_back(std::move(f));
  };
  for (FileKind k : recordKinds) buildRecords(k);

  if (modes || !schedules.empty()) {
    std::optional<ProgramKind> chosen = program;
    int useFirstSite = 0;
    if (modes) {
      // Called for its refusal of keys given twice; the loop below reads the values.
      auto keys = KeysOf(file, *modes);
      for (const IniEntry& e : modes->entries) {
        Place at{file, *modes, &e};
        if (e.key == "program") {
          if (e.value != "orvela" && e.value != "mirvalo") at.Fail(Quote(e.value) + " is not orvela or mirvalo");
          // The program asked for by the caller wins over the one in the description, whose value
          // is still checked. If neither names one, ORVELA is taken.
          if (!program) chosen = e.value == "orvela" ? ProgramKind::Orvela : ProgramKind::Mirvalo;
        } else if (e.key == "useFirstSite") {
          useFirstSite = ParseFlag(at, e.value);
        } else {
          at.Fail("unknown key");
        }
      }
    }
    ProgramKind p = chosen.value_or(ProgramKind::Orvela);
    const int size = ModeRecordSize(p);
    OutputFile f{"XPMODES.DTA", {}};
    int used = 0;
    for (const IniSection* s : schedules) {
      std::vector<uint8_t> r = EncodeSchedule(file, *s, p);
      if (!ReadShortString(r, ModeLayout::kName, 13).empty()) ++used;
      f.bytes.insert(f.bytes.end(), r.begin(), r.end());
    }
    f.bytes.resize(static_cast<size_t>(size) * ModeLayout::kRecords, 0);
    // Byte 2 of the first record holds a setting for the whole file. It lies between the leading
    // word and the name, and EncodeSchedule leaves it at 0. The resize must come first, since
    // without any schedule the buffer would still be empty.
    f.bytes[2] = static_cast<uint8_t>(useFirstSite);
    notes.push_back(ModeFileNote(used, p));
    out.push_back(std::move(f));
  }
  buildRecords(FileKind::Elements);
  if (map) {
    OutputFile f{"KARPISTE.DTA", EncodeMapSection(file, *map)};
    // One record of 8 bytes is the end record: three runs make 32 bytes, and 32 / 8 - 1 = 3.
    notes.push_back("KARPISTE.DTA: " + std::to_string(f.bytes.size() / 8 - 1) + " land runs and the end record");
    out.push_back(std::move(f));
  }
  if (out.empty()) throw ToolError(file + ": no section for any data file");
  return out;
}

// Goes by the name alone, without its directory and in any case: data/radat.sat is taken as
// RADAT.SAT. The contents are not looked at.
std::optional<FileKind> KindFromFileName(std::string_view path) {
  size_t slash = path.find_last_of('/');
  std::string name(slash == std::string_view::npos ? path : path.substr(slash + 1));
  // The cast to unsigned char is needed, since toupper is not defined for the negative values a
  // plain char can have.
  for (char& c : name) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
  const std::pair<const char*, FileKind> names[] = {
      {"STNSETUP.DTA", FileKind::Setup},     {"SITELIST.DTA", FileKind::Sites},   {"RIGTUNE.DTA", FileKind::Frequencies},
      {"ROTACAL.DTA", FileKind::Azimuth},    {"ROTECAL.DTA", FileKind::Elevation}, {"XPMODES.DTA", FileKind::Modes},
      {"RADAT.SAT", FileKind::Elements},     {"KARPISTE.DTA", FileKind::Map}};
  for (const auto& [n, k] : names)
    if (name == n) return k;
  return std::nullopt;
}

// The word must match exactly, in lower case. Some of these differ from the section names: sites
// here, but [site] in the description.
std::optional<FileKind> KindFromWord(std::string_view w) {
  const std::pair<const char*, FileKind> words[] = {
      {"setup", FileKind::Setup},     {"sites", FileKind::Sites},         {"frequencies", FileKind::Frequencies},
      {"azimuth", FileKind::Azimuth}, {"elevation", FileKind::Elevation}, {"modes", FileKind::Modes},
      {"elements", FileKind::Elements}, {"map", FileKind::Map}};
  for (const auto& [n, k] : words)
    if (w == n) return k;
  return std::nullopt;
}

// The reverse of BuildFiles for a single file: the text it returns is laid out as a description,
// with the file's name and size in a comment line on top where records are counted.
std::string DumpFile(FileKind kind, const std::vector<uint8_t>& bytes, const std::string& fileName) {
  auto wholeRecords = [&](int size) {
    // An empty file is refused too, although 0 divides evenly; the code below relies on at least
    // one record.
    if (bytes.empty() || bytes.size() % size != 0)
      throw ToolError(fileName + ": " + std::to_string(bytes.size()) + " bytes is not a whole number of " +
                      std::to_string(size) + "-byte records");
  };
  std::string out;
  if (kind == FileKind::Modes) {
    ProgramKind program;
    // The size alone tells the two programs' files apart. Full files of seven records have 5523
    // and 469 bytes, and 5523 is not a multiple of 67. The first size to fit both is 67 * 789 =
    // 52863 bytes, which is taken as ORVELA's.
    if (!bytes.empty() && bytes.size() % 789 == 0) program = ProgramKind::Orvela;
    else if (!bytes.empty() && bytes.size() % 67 == 0) program = ProgramKind::Mirvalo;
    else throw ToolError(fileName + ": " + std::to_string(bytes.size()) + " bytes is neither 67-byte nor 789-byte records");
    const int size = ModeRecordSize(program);
    const int count = static_cast<int>(bytes.size()) / size;
    out += "# " + fileName + ": " + std::to_string(count) + (count == 1 ? " record" : " records") + " of " + std::to_string(size) + " bytes\n";
    out += "[modes]\nprogram = " + std::string(program == ProgramKind::Orvela ? "orvela" : "mirvalo") + "\n";
    out += "useFirstSite = " + FlagOut(bytes[2]) + "\n";
    int last = 0;
    for (int i = 0; i < count; ++i) {
      RecordBuffer r(bytes.begin() + static_cast<long>(i) * size, bytes.begin() + static_cast<long>(i + 1) * size);
      // The setting in byte 2 has been printed under [modes] already. It is cleared in this copy
      // so that it alone does not make an unused first schedule look used.
      if (i == 0) r[2] = 0;
      if (!AllZero(r, 0, r.size())) last = i + 1;
    }
    // Unused records before the last used one are printed too, so that each schedule keeps its
    // place in the file.
    for (int i = 0; i < last; ++i) {
      RecordBuffer r(bytes.begin() + static_cast<long>(i) * size, bytes.begin() + static_cast<long>(i + 1) * size);
      out += "\n" + DumpSchedule(r, program);
    }
    return out;
  }
  if (kind == FileKind::Map) {
    std::vector<uint8_t> copy = bytes;
    out += "# " + fileName + ": land runs (row, first and last pixel column)\n[map]\n";
    for (size_t i = 0; i + 8 <= bytes.size(); i += 8) {
      RecordBuffer r(bytes.begin() + static_cast<long>(i), bytes.begin() + static_cast<long>(i) + 8);
      // The end record finishes the dump and anything behind it is ignored. Running out of records
      // without meeting one is an error.
      if (ReadInt16(r, 2) == 0) return out;
      out += "run = " + std::to_string(ReadInt16(r, 2)) + " " + std::to_string(ReadInt16(r, 4)) + " " +
             std::to_string(ReadInt16(r, 6));
      // A tag of 0 is left out, as EncodeMapSection puts 0 for a run without one.
      if (int tag = ReadInt16(r, 0)) out += " " + std::to_string(tag);
      out += "\n";
    }
    throw ToolError(fileName + ": no end record (a run with row 0)");
  }
  const RecordTable& table = TableOf(kind);
  wholeRecords(table.size);
  const int count = static_cast<int>(bytes.size()) / table.size;
  out += "# " + fileName + ": " + std::to_string(count) + (count == 1 ? " record" : " records") + " of " + std::to_string(table.size) + " bytes\n";
  // Records up to the last one in use; a file of unused slots only keeps one
  // section, so that its description still builds the file.
  int last = 1;
  // Single-record files skip the search and print their first record, even if it is all zeros.
  for (int i = 0; i < count && table.records > 1; ++i)
    if (!AllZero(bytes, static_cast<size_t>(i) * table.size, static_cast<size_t>(i + 1) * table.size)) last = i + 1;
  for (int i = 0; i < last; ++i) {
    RecordBuffer r(bytes.begin() + static_cast<long>(i) * table.size, bytes.begin() + static_cast<long>(i + 1) * table.size);
    out += std::string(i ? "\n" : "") + "[" + table.section + "]\n";
    DumpRecordFields(table, r, out);
  }
  return out;
}

}  // namespace stationdata
