// Cost of the station data tool's plan: every pass of 49 satellites over a
// week (the catalogue's whole capacity) from Espoo, and the alternation of
// two over the same week; read "per_satellite_day" for the cost of one
// satellite's simulated day.
#include <benchmark/benchmark.h>

#include <string>
#include <vector>

#include "Passes.h"

namespace {

// 49 satellites: the example station's ten element sets, each repeated on
// other orbits of its kind (the mean anomaly and the node moved on), so
// that every one has passes of its own.
std::vector<stationdata::PlanSatellite> FortyNine() {
  const stationdata::StationCatalogue example =
      stationdata::ReadStationCatalogue(std::string(STATION_SOURCE_DIR) + "/examples/station", kOrvela);
  std::vector<stationdata::PlanSatellite> out;
  for (int k = 0; static_cast<int>(out.size()) < kElementRecords; ++k) {
    stationdata::PlanSatellite s = example.satellites[static_cast<size_t>(k) % example.satellites.size()];
    const int round = k / static_cast<int>(example.satellites.size());
    s.name = s.name + "/" + std::to_string(round);
    s.elements.meanAnomaly = s.elements.meanAnomaly + 73.0 * round;
    s.elements.raan = s.elements.raan + 0.7 * round;
    out.push_back(s);
  }
  return out;
}

stationdata::PlanRequest Week(const std::vector<stationdata::PlanSatellite>& satellites) {
  stationdata::PlanRequest rq;
  rq.variant = &kOrvela;
  rq.site = {"Espoo", 60.1867, 24.8283, 30};
  rq.from = {2018, 1, 21, 11, 34, 0};
  rq.hours = 7 * 24;
  rq.satellites = satellites;
  return rq;
}

void BM_PlanAWeekOf49Satellites(benchmark::State& state) {
  const stationdata::PlanRequest rq = Week(FortyNine());
  size_t passes = 0;
  for (auto _ : state) {
    stationdata::PassPlan plan = stationdata::PlanPasses(rq);
    passes = plan.passes.size();
    benchmark::DoNotOptimize(plan);
  }
  state.counters["satellites"] = static_cast<double>(rq.satellites.size());
  state.counters["passes"] = static_cast<double>(passes);
  state.counters["per_satellite_day"] = benchmark::Counter(
      static_cast<double>(rq.satellites.size()) * 7, benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
}
BENCHMARK(BM_PlanAWeekOf49Satellites)->Unit(benchmark::kMillisecond);

// The alternation of AO-7 and SO-50 for a week: a clock reading a second,
// with the searches and the two satellites' passes.
void BM_AlternationOfAWeek(benchmark::State& state) {
  const std::vector<stationdata::PlanSatellite> all = FortyNine();
  const stationdata::PlanRequest rq = Week({all[0], all[4]});
  size_t switches = 0;
  for (auto _ : state) {
    stationdata::PairPlan plan = stationdata::PlanPair(rq);
    switches = plan.switches.size();
    benchmark::DoNotOptimize(plan);
  }
  state.counters["switches"] = static_cast<double>(switches);
}
BENCHMARK(BM_AlternationOfAWeek)->Unit(benchmark::kMillisecond);

}  // namespace
