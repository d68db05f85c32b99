// Cost of one pass of the tracking loop on the headless platform (marker and
// footprint redrawn every pass, as in test mode) and of a complete next-pass search.
#include <benchmark/benchmark.h>

#include "control/Loop.h"
#include "control/Start.h"
#include "e2e/StationFixture.h"

namespace {

// ORVELA tracking SO-50 over the example map, prepared up to the loop.
std::unique_ptr<testing_support::Run> PreparedRun(const char* keys) {
  static const std::string dir = e2e::BuildStation(kOrvela);
  auto run = testing_support::MakeRunAt(kOrvela, dir, 2018, 1, 21, 11, 0, 0, 1);
  run->rig.keys->Type(keys);
  StartUpToTracking(*run->program);
  return run;
}

void BM_LoopPassWithMarkerAndFootprint(benchmark::State& state) {
  auto run = PreparedRun("k1\r1\re5\r");  // test mode: marker and footprint every pass
  Program& p = *run->program;
  TrackingPass(p);  // the first pass runs the search
  for (auto _ : state) {
    TrackingPass(p);
  }
  state.counters["footprint points"] = p.display.footprintCount;
}
BENCHMARK(BM_LoopPassWithMarkerAndFootprint)->Unit(benchmark::kMicrosecond);

void BM_CompleteSearch(benchmark::State& state) {
  auto run = PreparedRun("e1\re5\r");
  Program& p = *run->program;
  TrackingPass(p);
  long steps = 0;
  for (auto _ : state) {
    p.tracking.belowTrigger = true;  // search again from the same real instant
    do {
      TrackingPass(p);
      ++steps;
    } while (!p.tracking.passKnown);
  }
  state.counters["steps"] = benchmark::Counter(static_cast<double>(steps), benchmark::Counter::kAvgIterations);
}
BENCHMARK(BM_CompleteSearch)->Unit(benchmark::kMicrosecond);

}  // namespace
