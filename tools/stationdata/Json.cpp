// The JSON reader of the tool's inputs, with its messages in the tool's form.
// The document is built from the reader's events, so that a key given twice
// in one object is refused (the library's own builder keeps the last), and
// every refusal names the line where the reader stood.
#include "Json.h"

#include <algorithm>
#include <iterator>
#include <map>

#include "StationData.h"
#include "platform/pc/Text.h"

namespace stationdata {

namespace {

using Json = nlohmann::json;

// How far the reader has read, and the line it stands on there, counted
// as it goes.
class Reach {
 public:
  explicit Reach(std::string_view text) : text_(text), at_(text.data()) {}
  const char*& At() { return at_; }
  int Line() {
    const size_t offset = static_cast<size_t>(at_ - text_.data());
    for (; counted_ < offset; ++counted_)
      if (text_[counted_] == '\n') ++line_;
    return line_;
  }

 private:
  std::string_view text_;
  const char* at_;
  size_t counted_ = 0;
  int line_ = 1;
};

// The text as the reader takes it, one character after another, telling
// the Reach how far it got.
struct Input {
  using iterator_category = std::input_iterator_tag;
  using value_type = char;
  using difference_type = std::ptrdiff_t;
  using pointer = const char*;
  using reference = const char&;
  const char* p;
  const char** reach;
  reference operator*() const { return *p; }
  Input& operator++() {
    *reach = ++p;
    return *this;
  }
  Input operator++(int) {
    Input before = *this;
    ++*this;
    return before;
  }
  bool operator==(const Input& o) const { return p == o.p; }
  bool operator!=(const Input& o) const { return p != o.p; }
};

// The document from the reader's events (nlohmann's SAX interface).
class StrictBuilder {
 public:
  StrictBuilder(Json& root, Reach& reach) : root_(root), reach_(reach) {}
  bool null() { return Value(nullptr); }
  bool boolean(bool b) { return Value(b); }
  bool number_integer(Json::number_integer_t n) { return Value(n); }
  bool number_unsigned(Json::number_unsigned_t n) { return Value(n); }
  bool number_float(Json::number_float_t x, const std::string&) { return Value(x); }
  bool string(std::string& s) { return Value(std::move(s)); }
  bool binary(Json::binary_t& b) { return Value(Json::binary(std::move(b))); }
  bool start_object(std::size_t) {
    open_.push_back(Put(Json::object()));
    keys_.emplace_back();
    return true;
  }
  bool end_object() {
    open_.pop_back();
    keys_.pop_back();
    return true;
  }
  bool start_array(std::size_t) {
    open_.push_back(Put(Json::array()));
    return true;
  }
  bool end_array() {
    open_.pop_back();
    return true;
  }
  bool key(std::string& k) {
    const int line = reach_.Line();
    const auto [before, fresh] = keys_.back().emplace(k, line);
    if (!fresh) {
      line_ = line;
      fault_ = Quote(k) + " given twice in one object (before on line " + std::to_string(before->second) + ")";
      return false;
    }
    key_ = std::move(k);
    return true;
  }
  bool parse_error(std::size_t, const std::string&, const nlohmann::detail::exception& e) {
    line_ = reach_.Line();
    // The library's words after its own position prefix.
    std::string what = e.what();
    size_t column = what.find("column ");
    if (column != std::string::npos && what.find(": ", column) != std::string::npos)
      what = what.substr(what.find(": ", column) + 2);
    else if (what.find("] ") != std::string::npos)
      what = what.substr(what.find("] ") + 2);
    // The token it quotes is a piece of the file.
    const size_t token = what.find("; last read: '");
    const size_t close = what.rfind('\'');
    if (token != std::string::npos && close >= token + 14) {
      const size_t from = token + 14;
      what = what.substr(0, from) + text::Excerpt(std::string_view(what).substr(from, close - from)) + what.substr(close);
    }
    syntax_ = std::move(what);
    return false;
  }
  int Line() const { return line_; }
  const std::string& Fault() const { return fault_; }
  const std::string& Syntax() const { return syntax_; }

 private:
  Json* Put(Json&& v) {
    if (open_.empty()) {
      root_ = std::move(v);
      return &root_;
    }
    // Only the innermost open value grows: the values above it stay where
    // they are.
    Json& top = *open_.back();
    if (top.is_array()) {
      top.push_back(std::move(v));
      return &top.back();
    }
    Json& slot = top[key_];
    slot = std::move(v);
    return &slot;
  }
  template <typename T>
  bool Value(T&& v) {
    Put(Json(std::forward<T>(v)));
    return true;
  }

  Json& root_;
  Reach& reach_;
  std::vector<Json*> open_;
  std::vector<std::map<std::string, int>> keys_;  // of each open object, with their lines
  std::string key_;
  int line_ = 0;
  std::string fault_, syntax_;
};

}  // namespace

nlohmann::json ParseJsonDocument(std::string_view text, const std::string& file, const std::string& kind) {
  // The reader would take a NUL for the end of the text and pass over
  // whatever follows it.
  if (const size_t nul = text.find('\0'); nul != std::string_view::npos)
    throw ToolError(Where(file, 1 + static_cast<int>(std::count(text.begin(), text.begin() + static_cast<long>(nul), '\n'))) +
                    "not " + kind + ": a NUL byte");
  Json root;
  Reach reach(text);
  StrictBuilder builder(root, reach);
  const char* end = text.data() + text.size();
  if (!Json::sax_parse(Input{text.data(), &reach.At()}, Input{end, &reach.At()}, &builder)) {
    if (!builder.Fault().empty()) throw ToolError(Where(file, builder.Line()) + builder.Fault());
    throw ToolError(Where(file, builder.Line()) + "not " + kind + ": " + builder.Syntax());
  }
  return root;
}

}  // namespace stationdata
