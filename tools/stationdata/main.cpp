// stationdata: writes and reads the data files of a tracking station.
#include <iostream>

#include "StationData.h"

int main(int argc, char** argv) {
  std::vector<std::string> args(argv + 1, argv + argc);
  return stationdata::RunTool(args, std::cout, std::cerr);
}
