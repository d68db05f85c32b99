// Element sets in the Orbit Mean-Elements Message forms that tracking sites
// publish beside the two-line sets: JSON (an array of objects, or one
// object), CSV (a header line of keywords, then one set a line) and XML (the
// ndm/omm form). Each set comes out as its keywords and their values as
// written; the values are read and checked when a set is taken.
#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <sstream>

#include <pugixml.hpp>

#include "Json.h"
#include "StationData.h"
#include "platform/pc/Text.h"

namespace stationdata {

namespace {

// The keywords a set's record is made of, and the catalogue number, which
// is checked when given. Others (OBJECT_ID, BSTAR, ...) are passed over.
constexpr const char* kUsedKeywords[] = {"OBJECT_NAME",       "EPOCH",        "MEAN_MOTION", "ECCENTRICITY",
                                         "INCLINATION",       "RA_OF_ASC_NODE", "ARG_OF_PERICENTER",
                                         "MEAN_ANOMALY",      "REV_AT_EPOCH", "MEAN_MOTION_DOT", "NORAD_CAT_ID"};

bool IsUsedKeyword(std::string_view k) {
  return std::any_of(std::begin(kUsedKeywords), std::end(kUsedKeywords), [k](const char* u) { return k == u; });
}

std::string Trim(std::string_view s) {
  const char* const blanks = " \t\r\n";
  size_t a = s.find_first_not_of(blanks);
  if (a == std::string_view::npos) return "";
  size_t b = s.find_last_not_of(blanks);
  return std::string(s.substr(a, b - a + 1));
}

std::string_view WithoutByteOrderMark(std::string_view t) {
  if (t.substr(0, 3) == "\xEF\xBB\xBF") t.remove_prefix(3);
  return t;
}

// Lines of a text by byte offset, for the messages.
class LineIndex {
 public:
  explicit LineIndex(std::string_view t) {
    for (size_t i = 0; i < t.size(); ++i)
      if (t[i] == '\n') ends_.push_back(i);
  }
  int LineAt(size_t offset) const {
    return 1 + static_cast<int>(std::lower_bound(ends_.begin(), ends_.end(), offset) - ends_.begin());
  }

 private:
  std::vector<size_t> ends_;
};

// The name of a set, which --select and every later message use.
void TakeName(OmmSet& s) {
  const OmmValue* name = s.Find("OBJECT_NAME");
  const std::string where = s.Place();
  if (!name) throw ToolError(where + "OBJECT_NAME is missing");
  if (name->isNumber) throw ToolError(where + "OBJECT_NAME " + name->text + " is a number, not a name");
  s.name = Trim(name->text);
}

// ---------------------------------------------------------------- JSON

std::vector<OmmSet> ReadJson(std::string_view text, const std::string& fileName) {
  using nlohmann::json;
  const json doc = ParseJsonDocument(text, fileName, "JSON");
  if (!doc.is_array() && !doc.is_object())
    throw ToolError(fileName + ": not an OMM in JSON: neither an array of element sets nor one set");
  // The sets are looked at where they stand: a value is never copied or
  // written out again, which would follow its nesting down the stack.
  std::vector<const json*> items;
  if (doc.is_object()) items.push_back(&doc);
  else
    for (const json& item : doc) items.push_back(&item);
  std::vector<OmmSet> sets;
  for (size_t i = 0; i < items.size(); ++i) {
    OmmSet s;
    s.fileName = fileName;
    s.index = static_cast<int>(i) + 1;
    if (!items[i]->is_object())
      throw ToolError(fileName + ": set " + std::to_string(s.index) + ": not an object of OMM keywords");
    for (const auto& [key, value] : items[i]->items()) {
      if (!IsUsedKeyword(key)) continue;
      OmmValue v;
      v.keyword = key;
      if (value.is_string()) {
        v.text = value.get<std::string>();
      } else if (value.is_number()) {
        v.isNumber = true;
        v.number = value.get<double>();
        v.text = Number(v.number);
      } else {
        v.text = value.is_null() ? "null" : value.is_boolean() ? (value.get<bool>() ? "true" : "false")
                 : value.is_array() ? "[...]" : "{...}";
      }
      s.values.push_back(std::move(v));
    }
    TakeName(s);
    CheckSetCount(sets.size(), fileName);
    sets.push_back(std::move(s));
  }
  if (sets.empty()) throw ToolError(fileName + ": no element sets");
  return sets;
}

// ---------------------------------------------------------------- CSV

struct CsvRecord {
  int line = 0;
  std::vector<std::string> fields;
};

// Comma-separated records, read a line at a time; a value in double quotes
// may hold commas, line breaks and doubled quotes. Blank lines are passed
// over. A record longer than kMaxLineBytes is refused.
class CsvReader {
 public:
  CsvReader(std::istream& in, const std::string& fileName) : in_(in), fileName_(fileName) {}

  // The next record; false at the end of the file.
  bool Next(CsvRecord& record) {
    std::string text;
    for (;;) {
      record = CsvRecord();
      record.line = line_ + 1;
      bool quoted = false, wasQuoted = false, empty = true;
      std::string field;
      size_t size = 0;
      auto endField = [&] {
        record.fields.push_back(wasQuoted ? field : Trim(field));
        field.clear();
        wasQuoted = false;
      };
      for (bool first = true;; first = false) {
        if (!ReadLine(in_, text, fileName_, line_ + 1)) {
          if (quoted) throw ToolError(Where(fileName_, record.line) + "a quoted value does not end");
          if (first) return false;
          break;
        }
        ++line_;
        if ((size += text.size()) > kMaxLineBytes)
          throw ToolError(Where(fileName_, record.line) + "a record longer than " + std::to_string(kMaxLineBytes) +
                          " bytes, which no file of element sets has");
        if (!first) field += '\n';  // the line break inside a quoted value
        for (size_t i = 0; i < text.size(); ++i) {
          const char c = text[i];
          if (quoted) {
            if (c == '"' && i + 1 < text.size() && text[i + 1] == '"') {
              field += '"';
              ++i;
            } else if (c == '"') {
              quoted = false;
            } else {
              field += c;
            }
            continue;
          }
          if (c == '\r') {
            continue;
          } else if (c == ',') {
            empty = false;
            endField();
          } else if (c == '"') {
            if (wasQuoted || !Trim(field).empty())
              throw ToolError(Where(fileName_, line_) + "a quote inside a value (a quoted value is quoted whole)");
            field.clear();
            quoted = wasQuoted = true;
            empty = false;
          } else {
            if (wasQuoted && c != ' ' && c != '\t')
              throw ToolError(Where(fileName_, line_) + "text after the closing quote of a value");
            if (!wasQuoted) field += c;
            if (c != ' ' && c != '\t') empty = false;
          }
        }
        if (!quoted) break;
      }
      endField();
      if (!empty) return true;
    }
  }

 private:
  std::istream& in_;
  const std::string& fileName_;
  int line_ = 0;
};

}  // namespace

std::vector<OmmSet> ReadOmmCsv(std::istream& in, const std::string& fileName) {
  CsvReader reader(in, fileName);
  CsvRecord header, rec;
  if (!reader.Next(header)) throw ToolError(fileName + ": no element sets");
  // A byte-order mark before the first keyword is no part of it.
  if (!header.fields.empty() && header.fields[0].rfind("\xEF\xBB\xBF", 0) == 0)
    header.fields[0] = Trim(header.fields[0].substr(3));
  for (size_t k = 0; k < header.fields.size(); ++k)
    for (size_t j = 0; j < k; ++j)
      if (header.fields[k] == header.fields[j] && IsUsedKeyword(header.fields[k]))
        throw ToolError(Where(fileName, header.line) + "the header names " + header.fields[k] + " twice");
  std::vector<OmmSet> sets;
  for (int r = 1; reader.Next(rec); ++r) {
    if (rec.fields.size() != header.fields.size())
      throw ToolError(Where(fileName, rec.line) + std::to_string(rec.fields.size()) + " values, the header names " +
                      std::to_string(header.fields.size()) + " keywords");
    OmmSet s;
    s.fileName = fileName;
    s.index = r;
    s.line = rec.line;
    for (size_t k = 0; k < rec.fields.size(); ++k) {
      if (!IsUsedKeyword(header.fields[k])) continue;
      OmmValue v;
      v.keyword = header.fields[k];
      v.text = std::move(rec.fields[k]);
      v.line = rec.line;
      s.values.push_back(std::move(v));
    }
    TakeName(s);
    CheckSetCount(sets.size(), fileName);
    sets.push_back(std::move(s));
  }
  if (sets.empty()) throw ToolError(fileName + ": no element sets (only the header line)");
  return sets;
}

namespace {


// The fields of a line split at commas, for telling a CSV header.
bool IsCsvHeader(std::string_view line) {
  if (line.find(',') == std::string_view::npos) return false;
  size_t at = 0;
  while (at <= line.size()) {
    size_t end = std::min(line.find(',', at), line.size());
    std::string f = Trim(line.substr(at, end - at));
    if (f.size() >= 2 && f.front() == '"' && f.back() == '"') f = f.substr(1, f.size() - 2);
    if (f == "EPOCH" || f == "OBJECT_NAME") return true;
    at = end + 1;
  }
  return false;
}

// ---------------------------------------------------------------- XML

// The name of an element without its namespace prefix.
std::string_view LocalName(const pugi::xml_node& n) {
  std::string_view name = n.name();
  size_t colon = name.find(':');
  return colon == std::string_view::npos ? name : name.substr(colon + 1);
}

// The text of a value with its character references resolved: the five
// entities of XML and numbered characters; any other entity is refused
// (no document of sets declares one, and taking it as text would store it).
bool ResolveReferences(std::string_view raw, std::string& out, std::string& problem) {
  static const char* const kEntities[][2] = {{"lt", "<"}, {"gt", ">"}, {"amp", "&"}, {"quot", "\""}, {"apos", "'"}};
  out.clear();
  for (size_t i = 0; i < raw.size(); ++i) {
    if (raw[i] != '&') {
      out += raw[i];
      continue;
    }
    const size_t end = raw.find(';', i);
    const std::string_view name = raw.substr(i + 1, end == std::string_view::npos ? 0 : end - i - 1);
    bool known = false;
    for (const auto& e : kEntities)
      if (name == e[0]) out += e[1], known = true;
    if (!known && name.size() >= 2 && name[0] == '#') {
      const bool hex = name[1] == 'x';
      const std::string digits(name.substr(hex ? 2 : 1));
      char* stop = nullptr;
      const unsigned long u = digits.empty() ? 0 : std::strtoul(digits.c_str(), &stop, hex ? 16 : 10);
      known = !digits.empty() && *stop == '\0' && digits.find_first_of("+- ") == std::string::npos && u > 0 &&
              u <= 0x10FFFF && (u < 0xD800 || u > 0xDFFF);
      if (known) text::AppendUtf8(out, static_cast<char32_t>(u));
    }
    if (!known) {
      problem = end == std::string_view::npos ? "has an & that starts no entity"
                                              : "has the unknown entity &" + text::Excerpt(name) + ";";
      return false;
    }
    i = end;
  }
  return true;
}

// What stands inside a value that should be one piece of text.
const char* InsideAValue(pugi::xml_node_type type) {
  switch (type) {
    case pugi::node_comment: return "a comment";
    case pugi::node_pi: return "a processing instruction";
    case pugi::node_cdata: return "a CDATA section";
    case pugi::node_element: return "an element";
    default: return "a second piece of text";
  }
}

std::vector<OmmSet> ReadXml(std::string_view text, const std::string& fileName) {
  pugi::xml_document doc;
  // Comments and processing instructions are kept, so that one inside a
  // value is seen; text outside the root element is kept (as a fragment's),
  // so that it is seen too. Character references are resolved here.
  const unsigned flags = (pugi::parse_default & ~pugi::parse_escapes) | pugi::parse_comments | pugi::parse_pi |
                         pugi::parse_fragment;
  const pugi::xml_parse_result result = doc.load_buffer(text.data(), text.size(), flags, pugi::encoding_auto);
  LineIndex lines(text);
  if (!result)
    throw ToolError(Where(fileName, lines.LineAt(static_cast<size_t>(std::max<ptrdiff_t>(0, result.offset)))) +
                    "not XML: " + result.description());
  auto lineOf = [&](const pugi::xml_node& n) {
    ptrdiff_t offset = n.offset_debug();
    return offset < 0 ? 0 : lines.LineAt(static_cast<size_t>(offset));
  };
  // One root element, and nothing but comments and instructions beside it.
  pugi::xml_node root;
  for (pugi::xml_node n = doc.first_child(); n; n = n.next_sibling()) {
    if (n.type() == pugi::node_pcdata) {
      // The line of the text itself, after the line break that ends the element before it.
      size_t at = static_cast<size_t>(std::max<ptrdiff_t>(0, n.offset_debug()));
      while (at < text.size() && std::strchr(" \t\r\n", text[at])) ++at;
      throw ToolError(Where(fileName, lines.LineAt(at)) + "not XML: text outside the root element: " +
                      Quote(Trim(n.value())));
    }
    if (n.type() == pugi::node_element && root)
      throw ToolError(Where(fileName, lineOf(n)) + "not XML: a second root element <" + text::Excerpt(n.name()) +
                      "> after <" + text::Excerpt(root.name()) + ">");
    if (n.type() == pugi::node_element) root = n;
  }
  if (!root) throw ToolError(fileName + ": not XML: no root element");
  std::vector<pugi::xml_node> messages;
  if (LocalName(root) == "omm") {
    messages.push_back(root);
  } else if (LocalName(root) == "ndm") {
    for (pugi::xml_node n = root.first_child(); n; n = n.next_sibling())
      if (n.type() == pugi::node_element && LocalName(n) == "omm") messages.push_back(n);
  } else {
    throw ToolError(Where(fileName, lineOf(root)) + "not an OMM in XML: the document is <" + text::Excerpt(root.name()) +
                    ">, not <ndm> or <omm>");
  }
  if (messages.empty()) throw ToolError(fileName + ": no element sets (no <omm> in the <ndm>)");
  std::vector<OmmSet> sets;
  for (size_t i = 0; i < messages.size(); ++i) {
    OmmSet s;
    s.fileName = fileName;
    s.index = static_cast<int>(i) + 1;
    s.line = lineOf(messages[i]);
    // Every element below the message, in document order, without recursion:
    // the keywords stand in its header, metadata and data sections.
    const pugi::xml_node top = messages[i];
    for (pugi::xml_node n = top.first_child(); n && n != top;) {
      if (n.type() == pugi::node_element && IsUsedKeyword(LocalName(n))) {
        OmmValue v;
        v.keyword = std::string(LocalName(n));
        v.line = lineOf(n);
        std::string problem;
        for (pugi::xml_node part = n.first_child(); part; part = part.next_sibling())
          if (part.type() != pugi::node_pcdata || part != n.first_child())
            throw ToolError(Where(fileName, v.line) + "set " + std::to_string(s.index) + ": " + v.keyword +
                            " is not one piece of text: " + InsideAValue(part.type()) + " inside it");
        if (!ResolveReferences(n.first_child().value(), v.text, problem))
          throw ToolError(Where(fileName, v.line) + "set " + std::to_string(s.index) + ": " + v.keyword + " " + problem);
        v.text = Trim(v.text);
        if (const OmmValue* before = s.Find(v.keyword))
          throw ToolError(Where(fileName, v.line) + "set " + std::to_string(s.index) + ": " + v.keyword +
                          " given twice (before on line " + std::to_string(before->line) + ")");
        s.values.push_back(std::move(v));
      }
      if (n.first_child()) {
        n = n.first_child();
        continue;
      }
      while (n != top && !n.next_sibling()) n = n.parent();
      if (n != top) n = n.next_sibling();
    }
    TakeName(s);
    CheckSetCount(sets.size(), fileName);
    sets.push_back(std::move(s));
  }
  return sets;
}

}  // namespace

ElementForm FormOfElementFile(std::string_view text) {
  text = WithoutByteOrderMark(text);
  size_t first = text.find_first_not_of(" \t\r\n");
  if (first == std::string_view::npos) return ElementForm::TwoLine;
  if (text[first] == '[' || text[first] == '{') return ElementForm::OmmJson;
  if (text[first] == '<') return ElementForm::OmmXml;
  size_t end = text.find('\n', first);
  if (IsCsvHeader(text.substr(first, end == std::string_view::npos ? std::string_view::npos : end - first)))
    return ElementForm::OmmCsv;
  return ElementForm::TwoLine;
}

std::vector<OmmSet> ReadOmmSets(std::string_view text, const std::string& fileName, ElementForm form) {
  // A byte-order mark is blanked, not removed, so that offsets and lines stay.
  std::string copy;
  if (WithoutByteOrderMark(text).size() != text.size()) {
    copy = std::string(text);
    copy.replace(0, 3, "   ");
    text = copy;
  }
  switch (form) {
    case ElementForm::OmmJson: return ReadJson(text, fileName);
    case ElementForm::OmmCsv: {
      std::istringstream in{std::string(text)};
      return ReadOmmCsv(in, fileName);
    }
    case ElementForm::OmmXml: return ReadXml(text, fileName);
    case ElementForm::TwoLine: break;
  }
  throw ToolError(fileName + ": not an OMM file");
}

}  // namespace stationdata
