// Element sets in the Orbit Mean-Elements Message forms that tracking sites
// publish beside the two-line sets: JSON (an array of objects, or one
// object), CSV (a header line of keywords, then one set a line) and XML (the
// ndm/omm form). Each set comes out as its keywords and their values as
// written; the values are read and checked when a set is taken.
#include <algorithm>
#include <cstring>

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

// Comma-separated records; a value in double quotes may hold commas, line
// breaks and doubled quotes. Blank lines are passed over.
std::vector<CsvRecord> CsvRecords(std::string_view t, const std::string& fileName) {
  std::vector<CsvRecord> records;
  CsvRecord record;
  std::string field;
  int line = 1;
  record.line = 1;
  bool quoted = false, wasQuoted = false, empty = true;
  auto endField = [&] {
    record.fields.push_back(wasQuoted ? field : Trim(field));
    field.clear();
    wasQuoted = false;
  };
  auto endRecord = [&] {
    endField();
    if (!empty) records.push_back(std::move(record));
    record = CsvRecord();
    record.line = line;
    empty = true;
  };
  for (size_t i = 0; i < t.size(); ++i) {
    const char c = t[i];
    if (quoted) {
      if (c == '"' && i + 1 < t.size() && t[i + 1] == '"') {
        field += '"';
        ++i;
      } else if (c == '"') {
        quoted = false;
      } else {
        if (c == '\n') ++line;
        field += c;
      }
      continue;
    }
    if (c == '\n') {
      ++line;
      endRecord();
    } else if (c == '\r') {
      continue;
    } else if (c == ',') {
      empty = false;
      endField();
    } else if (c == '"') {
      if (wasQuoted || !Trim(field).empty())
        throw ToolError(Where(fileName, line) + "a quote inside a value (a quoted value is quoted whole)");
      field.clear();
      quoted = wasQuoted = true;
      empty = false;
    } else {
      if (wasQuoted && c != ' ' && c != '\t')
        throw ToolError(Where(fileName, line) + "text after the closing quote of a value");
      if (!wasQuoted) field += c;
      if (c != ' ' && c != '\t') empty = false;
    }
  }
  if (quoted) throw ToolError(Where(fileName, record.line) + "a quoted value does not end");
  endRecord();
  return records;
}

std::vector<OmmSet> ReadCsv(std::string_view text, const std::string& fileName) {
  std::vector<CsvRecord> records = CsvRecords(text, fileName);
  if (records.empty()) throw ToolError(fileName + ": no element sets");
  const CsvRecord& header = records[0];
  for (size_t k = 0; k < header.fields.size(); ++k)
    for (size_t j = 0; j < k; ++j)
      if (header.fields[k] == header.fields[j] && IsUsedKeyword(header.fields[k]))
        throw ToolError(Where(fileName, header.line) + "the header names " + header.fields[k] + " twice");
  std::vector<OmmSet> sets;
  for (size_t r = 1; r < records.size(); ++r) {
    const CsvRecord& rec = records[r];
    if (rec.fields.size() != header.fields.size())
      throw ToolError(Where(fileName, rec.line) + std::to_string(rec.fields.size()) + " values, the header names " +
                      std::to_string(header.fields.size()) + " keywords");
    OmmSet s;
    s.fileName = fileName;
    s.index = static_cast<int>(r);
    s.line = rec.line;
    for (size_t k = 0; k < rec.fields.size(); ++k) {
      if (!IsUsedKeyword(header.fields[k])) continue;
      OmmValue v;
      v.keyword = header.fields[k];
      v.text = rec.fields[k];
      v.line = rec.line;
      s.values.push_back(std::move(v));
    }
    TakeName(s);
    sets.push_back(std::move(s));
  }
  if (sets.empty()) throw ToolError(fileName + ": no element sets (only the header line)");
  return sets;
}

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

std::vector<OmmSet> ReadXml(std::string_view text, const std::string& fileName) {
  pugi::xml_document doc;
  const pugi::xml_parse_result result = doc.load_buffer(text.data(), text.size(), pugi::parse_default, pugi::encoding_auto);
  LineIndex lines(text);
  if (!result)
    throw ToolError(Where(fileName, lines.LineAt(static_cast<size_t>(std::max<ptrdiff_t>(0, result.offset)))) +
                    "not XML: " + result.description());
  auto lineOf = [&](const pugi::xml_node& n) {
    ptrdiff_t offset = n.offset_debug();
    return offset < 0 ? 0 : lines.LineAt(static_cast<size_t>(offset));
  };
  const pugi::xml_node root = doc.document_element();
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
        v.text = Trim(n.text().get());
        v.line = lineOf(n);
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
    case ElementForm::OmmCsv: return ReadCsv(text, fileName);
    case ElementForm::OmmXml: return ReadXml(text, fileName);
    case ElementForm::TwoLine: break;
  }
  throw ToolError(fileName + ": not an OMM file");
}

}  // namespace stationdata
