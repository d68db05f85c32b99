// Cost of one pass of the tracking loop on the headless platform, with the
// marker and footprint redrawn every pass as in test mode.
#include <benchmark/benchmark.h>

#include "PreparedRun.h"
#include "control/Loop.h"

namespace {

void BM_LoopPassWithMarkerAndFootprint(benchmark::State& state) {
  // ORVELA tracking SO-50 over the map in test mode: marker and footprint every pass.
  auto run = bench::PreparedRun(kOrvela, "k1\r1\re5\r", 1);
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
