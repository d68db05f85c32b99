// Cost of the orbit computation of one tracking pass (propagation and look
// angles), and of a next-pass search's stepping over twelve hours.
#include <benchmark/benchmark.h>

#include "program/Variant.h"
#include "datafiles/SiteList.h"
#include "orbit/Attitude.h"
#include "orbit/ElementSet.h"
#include "orbit/OrbitState.h"
#include "orbit/TrackState.h"
#include "datafiles/Float48.h"

namespace {

struct Satellite {
  ElementSet elements;
  Station station = StationFromDegrees(60.2, 24.9, 30);
  OrbitState orbit;
  TrackState track;
  AttitudeState attitude;
  bool attitudeMode;
  Satellite(double eccentricity, double meanMotion, bool withAttitude) : attitudeMode(withAttitude) {
    // A RADAT.SAT record: name, epoch year 26, then the ten reals.
    std::vector<uint8_t> r = {5, 'B', 'E', 'N', 'C', 'H'};
    r.resize(16, 0);
    r.push_back(26);
    r.push_back(0);
    for (double x : {356.5, 51.64, 32.98, eccentricity, 28.72, 39.53, meanMotion, 0.00002, 9561.0, 0.0}) {
      Float48Bytes b{};
      EncodeFloat48(x, b);
      r.insert(r.end(), b.begin(), b.end());
    }
    TakeElementRecord(r, elements);
    TakeAttitude(attitude, 'K', 180, 0);
    SetupPropagation(orbit, elements, station, 356.5, 26, withAttitude ? &attitude : nullptr);
  }
  void Pass(double now) {
    AttitudeState* a = attitudeMode ? &attitude : nullptr;
    Propagate(orbit, elements, now, a);
    LookAngles(track, orbit, station, PiOf(kOrvela), a);
  }
};

// One pass of the tracking loop: the clock moves on by a tenth of a second.
void BM_TrackingPass(benchmark::State& state) {
  Satellite s(state.range(0) / 1000.0, state.range(0) > 200 ? 2.0 : 15.5, state.range(0) > 200);
  double now = 357.0;
  for (auto _ : state) {
    s.Pass(now);
    benchmark::DoNotOptimize(s.track.elevation);
    now += 0.1 / 86400;
  }
}
BENCHMARK(BM_TrackingPass)->Arg(0)->Arg(700);  // eccentricity in thousandths; 700: with attitude

// A next-pass search over twelve hours in steps of 0.0007 day (about 700 steps).
void BM_TwelveHourSearch(benchmark::State& state) {
  Satellite s(state.range(0) / 1000.0, state.range(0) > 200 ? 2.0 : 15.5, false);
  int above = 0;
  for (auto _ : state) {
    for (double now = 357.0; now < 357.5; now += 0.0007) {
      s.Pass(now);
      above += s.track.elevationRounded >= 0;
    }
    benchmark::DoNotOptimize(above);
  }
  state.SetItemsProcessed(state.iterations() * 715);
}
BENCHMARK(BM_TwelveHourSearch)->Arg(0)->Arg(700);

}  // namespace
