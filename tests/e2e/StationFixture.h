// A station directory built by the station data tool for whole runs of the
// programs on the headless platform, with screen snapshots taken as the run goes.
#pragma once
#include <filesystem>
#include <fstream>
#include <functional>
#include <memory>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "StationData.h"
#include "platform/pc/Text.h"
#include "support/TestSupport.h"

namespace e2e {

// The station: one site in Espoo (clock on UTC), frequencies for SO-50 and
// ISS, calibrations, no mode schedules; the map of the example station.
inline std::string StationIni(bool mirvalo) {
  return std::string(
             "[setup]\nsetupMapColour = 10\nprinterPort = 1\npulseMs = 60\nutcOffsetHours = 0\n"
             "controlThresholdDeg = 5\ntuningStepKHz = 0.5\npulseBeep = no\nreservedWord = 0\n"
             "[site]\nsiteName = Espoo\nlatitudeDeg = 60.1867\nlongitudeDeg = 24.8283\nheightM = 30\n"
             "[site]\nsiteName = Tampere\nlatitudeDeg = 61.4978\nlongitudeDeg = 23.7610\nheightM = 110\n"
             "[frequency]\nrigSatName = SO-50\nuplinkMHz = 145.850\ndownlinkMHz = 436.795\n"
             "tuneStartMHz = 436.800\noffsetKHz = 1.5\n"
             "[frequency]\nrigSatName = ISS\nuplinkMHz = 145.990\ndownlinkMHz = 437.800\ntuneStartMHz = 0\n"
             "[azimuth]\nazCountAtRef = 10\nazCountAtEnd = 250\nazCountsPerDeg = 0.6666666667\n"
             "azRefDeg = 180\nazEndMargin = 2\n"
             "[elevation]\nelThresholdDeg = 0\nelMaxDeg = 90\nelCountAtZero = 20\nelCountsPerDeg = 2\n"
             "[modes]\nprogram = ") +
         (mirvalo ? "mirvalo" : "orvela") + "\nuseFirstSite = no\n";
}

// The station without pulse tuning for SO-50: no tuning pulse pauses the loop
// between the rotator step and the panel.
inline std::string WithoutPulseTuning(std::string ini) {
  const std::string from = "tuneStartMHz = 436.800";
  ini.replace(ini.find(from), from.size(), "tuneStartMHz = 0");
  return ini;
}

// The checksum digit of a two-line element line.
inline char Checksum(const std::string& line68) {
  int sum = 0;
  for (char c : line68) {
    if (c >= '0' && c <= '9') sum += c - '0';
    if (c == '-') sum += 1;
  }
  return static_cast<char>('0' + sum % 10);
}

// A geostationary satellite over the middle of the Pacific (below the horizon of Espoo).
inline std::string GeostationaryTle() {
  std::string l1 = "1 99999U 18001A   18020.50000000  .00000000  00000-0  00000-0 0  999";
  std::string l2 = "2 99999   0.0100  10.0000 0001000   0.0000 120.0000  1.00273791 1000";
  return "GEO-PACIFIC\n" + l1 + Checksum(l1) + "\n" + l2 + Checksum(l2) + "\n";
}

inline std::string ReadText(const std::string& path) {
  std::FILE* f = std::fopen(path.c_str(), "rb");
  std::string s;
  if (!f) return s;
  char buf[4096];
  size_t n;
  while ((n = std::fread(buf, 1, sizeof buf, f)) > 0) s.append(buf, n);
  std::fclose(f);
  return s;
}

// A station directory for the variant: the data files by the tool, the
// example's real element sets (plus extra sets), the example's map.
// `editIni` (when given) changes the station description before it is built.
inline std::string BuildStation(const Variant& v, const std::string& extraTle = "",
                                const std::function<std::string(std::string)>& editIni = nullptr) {
  std::string dir = testing_support::MakeTempDir("e2e");
  const bool mirvalo = v.IsMirvalo();
  auto writeText = [&dir](const std::string& name, const std::string& text) {
    testing_support::WriteFile(dir, name, std::vector<uint8_t>(text.begin(), text.end()));
    return dir + "/" + name;
  };
  std::string ini = writeText("station.ini", editIni ? editIni(StationIni(mirvalo)) : StationIni(mirvalo));
  std::string tle = writeText(
      "sets.tle", ReadText(std::string(STATION_SOURCE_DIR) + "/examples/station/amateur.tle") + extraTle);
  std::ostringstream out, err;
  if (stationdata::RunTool({"build", ini, "--out", dir, "--program", mirvalo ? "mirvalo" : "orvela"}, out, err) != 0 ||
      stationdata::RunTool({"tle", tle, "--out", dir}, out, err) != 0) {
    ADD_FAILURE() << err.str();
  }
  writeText("KARPISTE.DTA", ReadText(std::string(STATION_SOURCE_DIR) + "/examples/station/KARPISTE.DTA"));
  return dir;
}

// Every file of a station directory and its bytes (a run changes none of them).
inline std::map<std::string, std::string> StationFiles(const std::string& dir) {
  std::map<std::string, std::string> files;
  for (const auto& e : std::filesystem::directory_iterator(dir)) {
    std::ifstream in(e.path(), std::ios::binary);
    std::ostringstream bytes;
    bytes << in.rdbuf();
    files[e.path().filename().string()] = bytes.str();
  }
  return files;
}

// What the operator saw at one moment of the run.
struct Snapshot {
  int64_t atMs;
  std::map<int, std::string> rows;  // CP437 rows 1-25
  const std::string& Row(int r) const { return rows.at(r); }
  std::string At(int col, int row, int length) const;
};

inline std::string Snapshot::At(int col, int row, int length) const {
  // Rows are kept as CP437 bytes so that columns count one byte a character.
  return text::ToUtf8(rows.at(row).substr(col - 1, length));
}

inline Snapshot Capture(const platform::Display& d, int64_t atMs) {
  Snapshot s;
  s.atMs = atMs;
  for (int r = 1; r <= 25; ++r) s.rows[r] = d.RowText(r);
  return s;
}

// Records the screen once a virtual second (the first present after each second).
inline void RecordEverySecond(testing_support::Run& run, std::vector<Snapshot>& snapshots) {
  auto next = std::make_shared<int64_t>(0);
  run.rig.keys->observer = [&snapshots, next](const platform::Display& d, int64_t atMs) {
    if (atMs < *next) return;
    *next = atMs - atMs % 1000 + 1000;
    snapshots.push_back(Capture(d, atMs));
  };
}

// Records every screen the run presented, in order.
inline void RecordAll(testing_support::Run& run, std::vector<Snapshot>& shots) {
  run.rig.keys->observer = [&shots](const platform::Display& d, int64_t atMs) { shots.push_back(Capture(d, atMs)); };
}

// Whether any of the screens showed the text at (col, row).
inline bool Seen(const std::vector<Snapshot>& shots, int col, int row, const std::string& utf8) {
  const std::string want = text::Dos(utf8);
  for (const Snapshot& s : shots)
    if (s.rows.at(row).compare(col - 1, want.size(), want) == 0) return true;
  return false;
}

}  // namespace e2e
