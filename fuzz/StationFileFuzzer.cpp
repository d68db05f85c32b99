// One data file of the station (STATION_FILE) from the fuzzer, the others as
// the example station has them, through a whole start of both programs.
#include "FuzzSupport.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static const std::string orvela = fuzz::StationFor(kOrvela);
  static const std::string mirvalo = fuzz::StationFor(kMirvalo);
  for (const Variant* v : {&kOrvela, &kMirvalo}) {
    const std::string& dir = v->IsOrvela() ? orvela : mirvalo;
    fuzz::WriteBytes(dir + "/" + STATION_FILE, data, size);
    fuzz::RunStart(*v, dir);
  }
  return 0;
}
