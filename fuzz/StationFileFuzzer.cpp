// One data file of the station (STATION_FILE) from the fuzzer, the others as
// the example station has them, through a whole start of both programs. The
// operator's answers vary with the file's length: one satellite, test mode
// with a 30-second step, or two satellites alternating.
#include "FuzzSupport.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static const char* const kAnswers[] = {"e1\re5\r", "k30\r1\re5\r", "e1\rk5\r6\r"};
  static const std::string orvela = fuzz::StationFor(kOrvela);
  static const std::string mirvalo = fuzz::StationFor(kMirvalo);
  for (const Variant* v : {&kOrvela, &kMirvalo}) {
    const std::string& dir = v->IsOrvela() ? orvela : mirvalo;
    fuzz::WriteBytes(dir + "/" + STATION_FILE, data, size);
    fuzz::RunStart(*v, dir, kAnswers[size % 3]);
  }
  return 0;
}
