// JSON documents of the tool's inputs (the element sets' OMM, the land
// polygons' TopoJSON), read through nlohmann-json.
#pragma once
#include <string>
#include <string_view>

#include <nlohmann/json.hpp>

namespace stationdata {

// The document of a file. A syntax error is refused with the file, the line
// where the reader stopped, "not KIND: " and the reader's own words.
nlohmann::json ParseJsonDocument(std::string_view text, const std::string& file, const std::string& kind);

}  // namespace stationdata
