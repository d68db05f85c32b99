// What the fuzz targets share: the example station, built for each program,
// in a scratch directory, and a whole run of a program's start in it on the
// headless platform. A run may end in any of the program's own ways (a
// message and exit 1, F10); anything else is a fault and stops the fuzzer.
#pragma once
#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "StationData.h"
#include "control/Start.h"
#include "platform/options/HeadlessRig.h"
#include "platform/pc/ProgramExit.h"
#include "platform/pc/Text.h"
#include "program/Program.h"

namespace fuzz {

[[noreturn]] inline void Fault(const std::string& what) {
  std::fprintf(stderr, "fuzz fault: %s\n", what.c_str());
  std::abort();
}

// A refusal of the station data tool: its message quotes the input escaped
// and cut short, so that each of its lines (a refusal may list one line a
// set) is of bounded length and cannot act on a terminal even before the
// tool's last guard sees it.
inline int Refused(const stationdata::ToolError& e) {
  const std::string what = e.what();
  size_t at = 0;
  for (size_t end = 0; at <= what.size(); at = end + 1) {
    end = std::min(what.find('\n', at), what.size());
    const std::string line = what.substr(at, end - at);
    if (text::OneLine(line) != line) Fault("a message with what would act on a terminal: " + text::OneLine(line));
    if (line.size() > 1000) Fault("a message line of " + std::to_string(line.size()) + " bytes: " + line.substr(0, 1000));
  }
  return 0;
}

inline std::string ReadText(const std::string& path) {
  std::string s;
  if (std::FILE* f = std::fopen(path.c_str(), "rb")) {
    char buf[4096];
    size_t n;
    while ((n = std::fread(buf, 1, sizeof buf, f)) > 0) s.append(buf, n);
    std::fclose(f);
  }
  return s;
}

inline void WriteBytes(const std::string& path, const uint8_t* data, size_t size) {
  std::FILE* f = std::fopen(path.c_str(), "wb");
  if (!f) Fault("cannot write " + path);
  if (size) std::fwrite(data, 1, size, f);
  std::fclose(f);
}

// A directory of its own under TMPDIR, removed when the fuzzer ends.
inline std::string ScratchDirectory(const std::string& tag) {
  static std::vector<std::string> made;
  const char* base = std::getenv("TMPDIR");
  std::string pattern = std::string(base && *base ? base : "/tmp") + "/station-fuzz-" + tag + "-XXXXXX";
  std::vector<char> buf(pattern.begin(), pattern.end());
  buf.push_back('\0');
  if (!mkdtemp(buf.data())) Fault("cannot make a scratch directory");
  if (made.empty())
    std::atexit([] {
      for (const std::string& d : made) std::filesystem::remove_all(d);
    });
  made.push_back(buf.data());
  return buf.data();
}

// The example station's files for one program: its description built by the
// station data tool (MIRVALO's mode file without the timed schedule, which
// its records cannot hold), its element sets and its map.
inline std::string StationFor(const Variant& v) {
  const std::string example = std::string(STATION_SOURCE_DIR) + "/examples/station/";
  std::string ini = ReadText(example + "station.ini");
  if (v.IsMirvalo()) {
    size_t timed = ini.find("scheduleSatName = SO-50");
    ini = ini.substr(0, ini.rfind("[schedule]", timed));
  }
  std::vector<std::string> notes;
  auto files = stationdata::BuildFiles(stationdata::ParseIni(ini, "station.ini"),
                                       v.IsMirvalo() ? stationdata::ProgramKind::Mirvalo
                                                     : stationdata::ProgramKind::Orvela,
                                       notes);
  std::string dir = ScratchDirectory(v.commandName);
  stationdata::WriteFilesAtomically(dir, files);
  for (const char* name : {"RADAT.SAT", "KARPISTE.DTA", "SO-50com.dta"}) {
    std::string bytes = ReadText(example + name);
    if (bytes.empty()) Fault(std::string("the example station has no ") + name);
    WriteBytes(dir + "/" + name, reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size());
  }
  return dir;
}

// The start of a program as an operator goes through it, near a pass of
// SO-50 over the example station: no test mode, the first site, one
// satellite, number 5; F10 after 20 seconds. Returns the exit code.
inline int RunStart(const Variant& v, const std::string& dir, const std::string& keys = "e1\re5\r") {
  platform::HeadlessRig rig = platform::MakeHeadless(dir, 2018, 1, 21, 13, 40, 0, 500);
  rig.keys->Type(keys);
  rig.keys->PressAt(20000, platform::scan::F10);
  Program p(v, *rig.platform);
  try {
    ProgramStart(p);
  } catch (const ProgramExit& e) {
    if (e.code != 0 && e.code != 1) Fault("exit code " + std::to_string(e.code));
    return e.code;
  } catch (const std::exception& e) {
    Fault(std::string("internal error: ") + e.what());
  }
  Fault("the start returned");
}

}  // namespace fuzz
