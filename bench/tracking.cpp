// Cost of one pass of the tracking loop on the headless platform, with the
// marker and footprint redrawn every pass as in test mode.
#include <benchmark/benchmark.h>

#include <filesystem>

#include "control/Loop.h"
#include "control/Start.h"
#include "e2e/StationFixture.h"

namespace {

// ORVELA tracking SO-50 over the example map, prepared up to the loop; the
// station folder is gone again once the files are read.
std::unique_ptr<testing_support::Run> PreparedRun(const char* keys) {
  const std::string dir = e2e::BuildStation(kOrvela);
  auto run = testing_support::MakeRunAt(kOrvela, dir, 2018, 1, 21, 11, 0, 0, 1);
  run->rig.keys->Type(keys);
  StartUpToTracking(*run->program);
  std::filesystem::remove_all(dir);
  return run;
}

void BM_LoopPassWithMarkerAndFootprint(benchmark::State& state) {
  auto run = PreparedRun("k1\r1\re5\r");  // test mode: marker and footprint every pass
  Program& p = *run->program;
  TrackingPass(p);  // the first pass runs the search
  for (auto _ : state) {
    TrackingPass(p);
    benchmark::DoNotOptimize(p.track);
    benchmark::ClobberMemory();
  }
  state.counters["footprint points"] = p.display.footprintCount;
}
BENCHMARK(BM_LoopPassWithMarkerAndFootprint)->Unit(benchmark::kMicrosecond);

}  // namespace
