// Cost of complete next-pass searches as the tracking loop runs them (every
// step a loop pass: key poll, position, look angles, display clock, map),
// from stated instants, with the simulated time they covered: read
// "per_simulated_day" for the cost of one simulated day of searching.
#include <benchmark/benchmark.h>

#include <cmath>
#include <vector>

#include "PreparedRun.h"
#include "control/Loop.h"
#include "orbit/OrbitState.h"
#include "orbit/TrackState.h"

namespace {

// The program tracking the ISS from Espoo (example element sets of January
// 2018), prepared up to the loop.
std::unique_ptr<testing_support::Run> PreparedIss(const Variant& v) { return bench::PreparedRun(v, "e1\re6\r", 100); }

// The real instant and its display calendar (day numbers of 2018).
void SetInstant(Program& p, double day) {
  static const int kMonth[12] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
  TrackingState& t = p.tracking;
  p.clock.now = day;
  t.dayStart = std::floor(day);
  int d = static_cast<int>(t.dayStart), m = 0;
  while (d > kMonth[m]) d -= kMonth[m++];
  t.displayDay = d;
  t.displayMonth = m + 1;
  t.displayYear = 18;
}

bool Below(Program& p) {
  Propagate(p);
  LookAngles(p);
  return p.track.elevationRounded < 0;
}

// One complete search from the instant; returns the last simulated instant it computed.
double Search(Program& p, double from, long& steps) {
  SetInstant(p, from);
  p.tracking.belowTrigger = true;
  double last = from;
  do {
    last = p.clock.now;
    TrackingPass(p);
    ++steps;
  } while (!p.tracking.passKnown);
  return last;
}

// Searches one after another over `days` from 21 January 2018 11:00 UTC, as
// a station sees them: each starts after the pass the one before found.
std::vector<double> SearchStarts(Program& p, double days, double& simulated) {
  std::vector<double> starts;
  const double begin = 21 + 11 / 24.0;
  double at = begin;
  simulated = 0;
  long steps = 0;
  while (at < begin + days) {
    SetInstant(p, at);
    while (!Below(p)) SetInstant(p, at += 1 / 1440.0);
    starts.push_back(at);
    double end = Search(p, at, steps);
    simulated += end - at;
    at = end + 20 / 1440.0;  // past the pass that was found
  }
  return starts;
}

void BM_CompleteSearches(benchmark::State& state, const Variant& v, double days) {
  auto run = PreparedIss(v);
  Program& p = *run->program;
  double simulated = 0;
  const std::vector<double> starts = SearchStarts(p, days, simulated);
  long steps = 0;
  for (auto _ : state) {
    for (double at : starts) {
      Search(p, at, steps);
      benchmark::DoNotOptimize(p.track);
      benchmark::DoNotOptimize(p.tracking);
      benchmark::ClobberMemory();
    }
  }
  state.counters["searches"] = static_cast<double>(starts.size());
  state.counters["simulated_days"] = simulated;
  state.counters["steps"] = benchmark::Counter(static_cast<double>(steps), benchmark::Counter::kAvgIterations);
  state.counters["per_simulated_day"] =
      benchmark::Counter(simulated, benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
}
BENCHMARK_CAPTURE(BM_CompleteSearches, orvela_1_day, kOrvela, 1.0)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_CompleteSearches, orvela_7_days, kOrvela, 7.0)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_CompleteSearches, mirvalo_1_day, kMirvalo, 1.0)->Unit(benchmark::kMillisecond);

}  // namespace
