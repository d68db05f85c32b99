// stationdata: writes and reads the data files of a tracking station.
#include <iostream>
#include <new>

#include "StationData.h"

namespace {

// Memory held back for the moment the rest runs out: it is given back, and
// the allocation that failed fails, so that what unwinds from there (the
// values built so far, the message naming the file) has memory to finish in.
char* reserve = nullptr;

void OutOfMemory() {
  delete[] reserve;
  reserve = nullptr;
  throw std::bad_alloc();
}

}  // namespace

int main(int argc, char** argv) {
  reserve = new char[size_t{32} << 20];
  std::set_new_handler(OutOfMemory);
  std::vector<std::string> args(argv + 1, argv + argc);
  return stationdata::RunTool(args, std::cout, std::cerr);
}
