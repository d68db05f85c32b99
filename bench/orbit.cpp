// Cost of the orbit computation of one tracking pass: propagation and look
// angles, at tenth-of-a-second steps as the loop runs, for the ISS element
// set of January 2018 and for a highly eccentric orbit in attitude mode.
#include <benchmark/benchmark.h>

#include <vector>

#include "datafiles/Float48.h"
#include "datafiles/SiteList.h"
#include "orbit/Attitude.h"
#include "orbit/ElementSet.h"
#include "orbit/OrbitState.h"
#include "orbit/TrackState.h"
#include "program/Variant.h"

namespace {

struct Satellite {
  ElementSet elements;
  Station station = StationFromDegrees(60.1867, 24.8283, 30);
  OrbitState orbit;
  TrackState track;
  AttitudeState attitude;
  bool attitudeMode;
  // A RADAT.SAT record: name, epoch year 18, then the ten reals.
  Satellite(std::vector<double> reals, bool withAttitude) : attitudeMode(withAttitude) {
    std::vector<uint8_t> r = {5, 'B', 'E', 'N', 'C', 'H'};
    r.resize(16, 0);
    r.push_back(18);
    r.push_back(0);
    for (double x : reals) {
      Float48Bytes b{};
      EncodeFloat48(x, b);
      r.insert(r.end(), b.begin(), b.end());
    }
    TakeElementRecord(r, elements);
    TakeAttitude(attitude, 'K', 180, 0);
    SetupPropagation(orbit, elements, station, elements.epochDay + 0.5, 18, withAttitude ? &attitude : nullptr);
  }
};

// epoch day, inclination, node, eccentricity, perigee, mean anomaly, mean motion, decay, orbit, axis
const std::vector<double> kIss = {20.89808844, 51.6424, 32.9776, 0.0003646, 28.7227,
                                  39.5332,     15.5419008, 4.156e-05, 9561, 0};
const std::vector<double> kEccentric = {20.5, 63.4, 120, 0.7, 270, 10, 2.0, 2e-6, 500, 0};

void BM_PropagateAndLookAngles(benchmark::State& state, const std::vector<double>& reals, bool attitudeMode,
                               const Variant& v) {
  Satellite s(reals, attitudeMode);
  AttitudeState* a = attitudeMode ? &s.attitude : nullptr;
  const double pi = PiOf(v);
  double now = s.elements.epochDay + 0.5;
  for (auto _ : state) {
    Propagate(s.orbit, s.elements, now, a);
    LookAngles(s.track, s.orbit, s.station, pi, a);
    benchmark::DoNotOptimize(s.track);
    benchmark::ClobberMemory();
    now += 0.1 / 86400;
  }
}
BENCHMARK_CAPTURE(BM_PropagateAndLookAngles, iss_orvela, kIss, false, kOrvela);
BENCHMARK_CAPTURE(BM_PropagateAndLookAngles, iss_mirvalo, kIss, false, kMirvalo);
BENCHMARK_CAPTURE(BM_PropagateAndLookAngles, eccentric_attitude, kEccentric, true, kOrvela);

}  // namespace
