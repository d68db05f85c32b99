// The station description. Whatever build accepts, it writes files whose
// dump builds the same bytes again.
#include "FuzzSupport.h"

// Builds the input's files in memory, then dumps each one and builds that dump again by itself,
// comparing the bytes under the same name. A ToolError from the first build is an accepted
// refusal; the same error while dumping or rebuilding is a fault.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string_view text(reinterpret_cast<const char*>(data), size);
  std::vector<std::string> notes;
  std::vector<stationdata::OutputFile> files;
  try {
    files = stationdata::BuildFiles(stationdata::ParseIni(text, "station.ini"), std::nullopt, notes);
  } catch (const stationdata::ToolError& e) {
    return fuzz::Refused(e);  // refused with a message
  }
  for (const stationdata::OutputFile& f : files) {
    auto kind = stationdata::KindFromFileName(f.name);
    if (!kind) fuzz::Fault("build wrote " + f.name);
    std::string dumped;
    try {
      dumped = stationdata::DumpFile(*kind, f.bytes, f.name);
      auto rebuilt = stationdata::BuildFiles(stationdata::ParseIni(dumped, "dump.ini"), std::nullopt, notes);
      // Stays false when the rebuild gives no file of this name, so a lost file is a fault just as
      // changed bytes are.
      bool same = false;
      for (const auto& r : rebuilt)
        if (r.name == f.name) same = r.bytes == f.bytes;
      if (!same) fuzz::Fault(f.name + ": the dump builds other bytes:\n" + dumped);
    } catch (const stationdata::ToolError& e) {
      fuzz::Fault(f.name + ": the dump does not build: " + e.what() + "\n" + dumped);
    }
  }
  return 0;
}
