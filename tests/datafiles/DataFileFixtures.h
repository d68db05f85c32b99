// Record bytes of the site list, the mode file's first record, the frequency
// table and the two calibration files, and a headless run in their directory.
#pragma once
#include <cstdio>
#include <string>
#include <vector>

#include "platform/pc/ProgramExit.h"
#include "support/TestSupport.h"

namespace datafile_test {

using testing_support::PutFloat48;
using testing_support::PutInt16;
using testing_support::PutShortString;

struct SiteValues {
  std::string name;  // CP437
  double latitudeDeg = 0, longitudeDeg = 0, heightM = 0;
};

// Six site records; missing ones are empty slots.
inline std::vector<uint8_t> SiteListBytes(std::vector<SiteValues> sites) {
  sites.resize(6);
  std::vector<uint8_t> b;
  for (const SiteValues& s : sites) {
    PutShortString(b, s.name, 15);
    PutFloat48(b, s.latitudeDeg);
    PutFloat48(b, s.longitudeDeg);
    PutFloat48(b, s.heightM);
  }
  return b;
}

// The mode file's seven records of the variant's size; only the flag of record 0 matters here.
inline std::vector<uint8_t> ModeFileBytes(int recordSize, bool useFirstSite) {
  std::vector<uint8_t> b(7 * recordSize, 0);
  b[2] = useFirstSite ? 1 : 0;
  return b;
}

struct FrequencyValues {
  std::string name;
  int fsk = 0;
  double uplink = 0, downlink = 0, tuneStart = 0, offsetKHz = 0;
};

inline std::vector<uint8_t> FrequencyTableBytes(std::vector<FrequencyValues> entries, int records = 21) {
  entries.resize(records);
  std::vector<uint8_t> b;
  for (const FrequencyValues& e : entries) {
    PutInt16(b, 0);
    PutShortString(b, e.name, 13);
    b.push_back(static_cast<uint8_t>(e.fsk));
    for (double x : {e.uplink, e.downlink, e.tuneStart, e.offsetKHz}) PutFloat48(b, x);
  }
  return b;
}

inline std::vector<uint8_t> RealsRecord(const std::vector<double>& reals) {
  std::vector<uint8_t> b;
  PutInt16(b, 0);
  for (double x : reals) PutFloat48(b, x);
  return b;
}

struct DirRun {
  std::string dir = testing_support::MakeTempDir("datafiles");
  std::unique_ptr<testing_support::Run> run;
  explicit DirRun(const Variant& v) : run(testing_support::MakeRun(v, dir)) {}
  void Write(const std::string& name, const std::vector<uint8_t>& bytes) { testing_support::WriteFile(dir, name, bytes); }
  void Remove(const std::string& name) { std::remove((dir + "/" + name).c_str()); }
  Program& P() { return *run->program; }
  std::string Row(int row) {
    std::string s = run->TextAt(1, row, 80);
    while (!s.empty() && s.back() == ' ') s.pop_back();
    return s;
  }
};

}  // namespace datafile_test
