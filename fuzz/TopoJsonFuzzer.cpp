// Land polygons in TopoJSON into the world map: refused with a message, or
// runs that lie on the map and fit the programs' table.
#include "FuzzSupport.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string_view text(reinterpret_cast<const char*>(data), size);
  std::vector<stationdata::MapRun> runs;
  try {
    runs = stationdata::FitRuns(stationdata::RasteriseLand(text, "land.json"), stationdata::kMapTableEntries - 1);
  } catch (const stationdata::ToolError& e) {
    return fuzz::Refused(e);  // refused with a message
  }
  for (const stationdata::MapRun& r : runs)
    if (r.row < stationdata::kMapFirstRow || r.row > stationdata::kMapLastRow || r.startX < 32 || r.endX > 608 ||
        r.startX > r.endX)
      fuzz::Fault("a run off the map: row " + std::to_string(r.row) + ", " + std::to_string(r.startX) + "-" +
                  std::to_string(r.endX));
  auto back = stationdata::MapRunsFromFile(stationdata::MapFileBytes(runs), "KARPISTE.DTA");
  if (back != runs) fuzz::Fault("the map file gives other runs");
  return 0;
}
