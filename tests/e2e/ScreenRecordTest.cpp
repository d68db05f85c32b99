// Long runs of both programs, VGA and CGA, recorded screen by screen: after
// every pass of the loop (every search step included) the whole emulated
// display is hashed, and the chain of hashes is compared with the record
// kept in data/ScreenRecord.txt. What the operator could see at any instant
// stays exactly what it was when the record was made.
//
// To make the record anew (only when a screen is meant to change):
//   STATION_WRITE_SCREEN_RECORD=tests/e2e/data/ScreenRecord.txt build/tests/test_e2e --gtest_filter='ScreenRecord*'
#include <gtest/gtest.h>

#include <cinttypes>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>

#include "StationFixture.h"
#include "control/Loop.h"
#include "control/Start.h"
#include "support/RecordHash.h"

using namespace testing_support;

namespace {

// A satellite in a low orbit of 6 degrees inclination: never above the
// horizon of Espoo, so its search runs its full fourteen days.
std::string LowInclinationTle() {
  std::string l1 = "1 99998U 18001B   18020.50000000  .00000000  00000-0  00000-0 0  999";
  std::string l2 = "2 99998   6.0000  10.0000 0010000   0.0000 120.0000 14.20000000 1000";
  return "EQ-LOW\n" + l1 + e2e::Checksum(l1) + "\n" + l2 + e2e::Checksum(l2) + "\n";
}

// Everything a front end can show: mode, text cells with their colours, pixels, colour setting.
uint64_t ScreenHash(const platform::Display& d) {
  testing_support::RecordHash h;
  h.Add(static_cast<uint64_t>(d.Mode()) | static_cast<uint64_t>(d.BackgroundSetting()) << 8);
  for (int r = 1; r <= platform::Display::kMaxRows; ++r)
    for (int c = 1; c <= platform::Display::kColumns; ++c)
      h.Add(static_cast<uint64_t>(d.CharAt(c, r) | d.AttrAt(c, r) << 8));
  const std::vector<uint8_t>& px = d.Pixels();
  size_t i = 0;
  for (; i + 8 <= px.size(); i += 8) {
    uint64_t w;
    std::memcpy(&w, &px[i], 8);
    h.Add(w);
  }
  for (; i < px.size(); ++i) h.Add(static_cast<uint64_t>(px[i]));
  return h.h;
}

struct RecordedRun {
  const char* name;
  const Variant* variant;
  platform::Adapter adapter;
  int day, hour, minute;  // local wall clock = UTC at the fixture's station
  const char* keys;
  int passes;
};

// The ISS from Espoo at the end of January: a search that crosses midnight
// and the month end, then real-time tracking; the same in test mode with
// 20-second steps: passes above the horizon with marker and footprint, and
// the searches between them over three days; the low satellite: a search
// over fourteen days and many midnights that finds nothing.
const RecordedRun kRuns[] = {
    {"orvela-vga-iss", &kOrvela, platform::Adapter::Vga, 31, 23, 40, "e1\re6\r", 6000},
    {"orvela-cga-iss", &kOrvela, platform::Adapter::Cga, 31, 23, 40, "e1\re6\r", 6000},
    {"mirvalo-vga-iss", &kMirvalo, platform::Adapter::Vga, 31, 23, 40, "e1\re6\r", 6000},
    {"orvela-vga-iss-steps", &kOrvela, platform::Adapter::Vga, 30, 22, 0, "k20\r1\re6\r", 12000},
    {"orvela-cga-iss-steps", &kOrvela, platform::Adapter::Cga, 30, 22, 0, "k20\r1\re6\r", 12000},
    {"mirvalo-vga-iss-steps", &kMirvalo, platform::Adapter::Vga, 30, 22, 0, "k20\r1\re6\r", 12000},
    {"orvela-vga-low", &kOrvela, platform::Adapter::Vga, 21, 22, 0, "e1\re11\r", 21000},
    {"orvela-cga-low", &kOrvela, platform::Adapter::Cga, 21, 22, 0, "e1\re11\r", 21000},
    {"mirvalo-vga-low", &kMirvalo, platform::Adapter::Vga, 21, 22, 0, "e1\re11\r", 21000},
};

void PrintTo(const RecordedRun& r, std::ostream* os) { *os << r.name; }

constexpr int kCheckpoint = 2000;  // passes between two recorded hashes

// One line per run: its name, the number of screen changes, and the chained
// hash at every checkpoint (so that a difference can be found by its pass).
std::string Record(const RecordedRun& r) {
  const std::string dir = e2e::BuildStation(*r.variant, LowInclinationTle());
  auto run = MakeRunAt(*r.variant, dir, 2018, 1, r.day, r.hour, r.minute, 0, 100);
  run->rig.platform->SetAdapter(r.adapter);
  run->rig.keys->Type(r.keys);
  Program& p = *run->program;
  StartUpToTracking(p);
  const platform::Display& d = run->Screen();
  testing_support::RecordHash chain{0};  // the chain starts from 0, not from the hash's usual start
  uint64_t last = ScreenHash(d), version = d.Version();
  long changes = 0;
  std::string line = r.name;
  for (int pass = 1; pass <= r.passes; ++pass) {
    EXPECT_EQ(TrackingPass(p), PassResult::Continue);
    if (d.Version() != version) {
      version = d.Version();
      uint64_t h = ScreenHash(d);
      if (h != last) {
        last = h;
        ++changes;
        chain.Add(static_cast<uint64_t>(pass));
        chain.Add(h);
      }
    }
    if (pass % kCheckpoint == 0) {
      char buf[40];
      std::snprintf(buf, sizeof buf, " %016" PRIx64, chain.h);
      line += buf;
    }
  }
  return line + " changes=" + std::to_string(changes);
}

// The record of each run, kept by name.
std::string Expected(const std::string& name) {
  std::ifstream f(std::string(E2E_DATA_DIR) + "/ScreenRecord.txt");
  std::string line;
  while (std::getline(f, line))
    if (line.compare(0, name.size() + 1, name + " ") == 0) return line;
  return "";
}

class ScreenRecord : public ::testing::TestWithParam<RecordedRun> {
 public:
  static void TearDownTestSuite() {
    const char* out = std::getenv("STATION_WRITE_SCREEN_RECORD");
    if (!out || written().empty()) return;
    std::ofstream f(out);
    for (const RecordedRun& r : kRuns)
      for (const std::string& l : written())
        if (l.compare(0, std::strlen(r.name) + 1, std::string(r.name) + " ") == 0) f << l << "\n";
  }
  static std::vector<std::string>& written() {
    static std::vector<std::string> lines;
    return lines;
  }
};

TEST_P(ScreenRecord, EveryScreenIsAsRecorded) {
  const std::string line = Record(GetParam());
  if (std::getenv("STATION_WRITE_SCREEN_RECORD")) {
    written().push_back(line);
    return;
  }
  EXPECT_EQ(line, Expected(GetParam().name));
}

INSTANTIATE_TEST_SUITE_P(LongRuns, ScreenRecord, ::testing::ValuesIn(kRuns), [](const auto& info) {
  std::string n = info.param.name;
  for (char& c : n)
    if (c == '-') c = '_';
  return n;
});

}  // namespace
