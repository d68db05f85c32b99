// Element sets into RADAT.SAT, in one form a target (two-line sets, or an OMM
// in JSON, CSV or XML). Whatever the import writes, the programs take as an
// element set, and its dump builds the same bytes.
#include "FuzzSupport.h"
#include "orbit/ElementSet.h"

#ifndef ELEMENT_FORM
#define ELEMENT_FORM TwoLine
#endif

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string_view text(reinterpret_cast<const char*>(data), size);
  std::vector<uint8_t> bytes;
  std::vector<std::string> notes;
  try {
    bytes = stationdata::ElementFileBytes(
        stationdata::ReadElementSets(text, "sets", stationdata::ElementForm::ELEMENT_FORM), {}, notes);
  } catch (const stationdata::ToolError& e) {
    return fuzz::Refused(e);  // refused with a message
  }
  if (bytes.size() != 49u * 78) fuzz::Fault("RADAT.SAT of " + std::to_string(bytes.size()) + " bytes");
  for (size_t i = 0; i < 49; ++i) {
    RecordBuffer record(bytes.begin() + static_cast<long>(i * 78), bytes.begin() + static_cast<long>((i + 1) * 78));
    if (record[0] == 0) continue;
    ElementSet e;
    if (TakeElementRecord(record, e) != ElementSetLoad::Taken)
      fuzz::Fault("the programs refuse set " + std::to_string(i + 1) + " as damaged");
  }
  std::string dumped = stationdata::DumpFile(stationdata::FileKind::Elements, bytes, "RADAT.SAT");
  try {
    auto rebuilt = stationdata::BuildFiles(stationdata::ParseIni(dumped, "dump.ini"), std::nullopt, notes);
    if (rebuilt.size() != 1 || rebuilt[0].bytes != bytes) fuzz::Fault("the dump builds other bytes:\n" + dumped);
  } catch (const stationdata::ToolError& e) {
    fuzz::Fault(std::string("the dump does not build: ") + e.what() + "\n" + dumped);
  }
  return 0;
}
