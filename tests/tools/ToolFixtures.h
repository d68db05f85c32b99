// Helpers of the station data tool's tests: a description built into a
// temporary station directory, and the command line run in-process.
#pragma once
#include <dirent.h>

#include <cstdint>
#include <fstream>
#include <iterator>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "StationData.h"
#include "support/TestSupport.h"

namespace tool_tests {

inline std::vector<uint8_t> ReadBytes(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return std::vector<uint8_t>(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

inline void WriteText(const std::string& path, const std::string& text) {
  std::ofstream(path, std::ios::binary) << text;
}

inline std::vector<stationdata::OutputFile> BuildText(const std::string& ini,
                                                      std::optional<stationdata::ProgramKind> program = {}) {
  std::vector<std::string> notes;
  return stationdata::BuildFiles(stationdata::ParseIni(ini, "station.ini"), program, notes);
}

// A fresh station directory holding the files of the description.
inline std::string BuildStation(const std::string& tag, const std::string& ini,
                                std::optional<stationdata::ProgramKind> program = {}) {
  std::string dir = testing_support::MakeTempDir(tag);
  stationdata::WriteFilesAtomically(dir, BuildText(ini, program));
  return dir;
}

struct CliResult {
  int code = -1;
  std::string out, err;
};

inline CliResult RunCli(const std::vector<std::string>& args) {
  std::ostringstream out, err;
  CliResult r;
  r.code = stationdata::RunTool(args, out, err);
  r.out = out.str();
  r.err = err.str();
  return r;
}

// The names in a directory (what a refused run must not have written).
inline std::set<std::string> Entries(const std::string& dir) {
  std::set<std::string> names;
  if (DIR* d = opendir(dir.c_str())) {
    while (dirent* e = readdir(d))
      if (std::string(e->d_name) != "." && std::string(e->d_name) != "..") names.insert(e->d_name);
    closedir(d);
  }
  return names;
}

inline std::string ExampleStation() { return std::string(STATION_SOURCE_DIR) + "/examples/station"; }

}  // namespace tool_tests
