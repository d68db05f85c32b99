// The JSON reader of the tool's inputs, with its messages in the tool's form.
#include "Json.h"

#include <algorithm>

#include "StationData.h"

namespace stationdata {

nlohmann::json ParseJsonDocument(std::string_view text, const std::string& file, const std::string& kind) {
  using Json = nlohmann::json;
  try {
    return Json::parse(text.begin(), text.end());
  } catch (const Json::exception& e) {
    // The library's words after its own position prefix, with the line here.
    std::string what = e.what();
    size_t column = what.find("column ");
    if (column != std::string::npos && what.find(": ", column) != std::string::npos)
      what = what.substr(what.find(": ", column) + 2);
    else if (what.find("] ") != std::string::npos)
      what = what.substr(what.find("] ") + 2);
    size_t offset = text.size();
    if (const auto* p = dynamic_cast<const Json::parse_error*>(&e)) offset = std::min(text.size(), p->byte ? p->byte - 1 : 0);
    const int line = 1 + static_cast<int>(std::count(text.begin(), text.begin() + static_cast<long>(offset), '\n'));
    throw ToolError(Where(file, line) + "not " + kind + ": " + what);
  }
}

}  // namespace stationdata
