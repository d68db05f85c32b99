// The geometry against an independent SGP4 computation: real element sets
// (Debian's gpredict satellite data, epoch January 2018), a station at
// 60.2 N 24.9 E, look angles and pass times over the day and a half after
// epoch. The reference values were computed once (data/make_reference.py).
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "OrbitFixtures.h"
#include "program/Variant.h"
#include "datafiles/SiteList.h"
#include "orbit/OrbitState.h"
#include "orbit/TrackState.h"

namespace {

struct ReferenceLook { double day, azimuth, elevation, range; };
struct ReferencePass { double aos, los; std::vector<ReferenceLook> looks; };
struct ReferenceSet { orbit_test::ElementValues values; std::vector<ReferencePass> passes; };

std::vector<ReferenceSet> LoadReference() {
  std::vector<ReferenceSet> sets;
#define REFERENCE_SET(name, epoch, incl, raan, ecc, argp, ma, mm, decay, rev)                            \
  sets.push_back({orbit_test::ElementValues{name, 18, epoch, incl, raan, ecc, argp, ma, mm, decay, rev, 0}, \
                  {}});
#define REFERENCE_PASS(aos, los) sets.back().passes.push_back({aos, los, {}});
#define REFERENCE_LOOK(day, az, el, range) sets.back().passes.back().looks.push_back({day, az, el, range});
#include "data/Sgp4Reference.inc"
#undef REFERENCE_SET
#undef REFERENCE_PASS
#undef REFERENCE_LOOK
  return sets;
}

struct Model {
  ElementSet elements;
  Station station = StationFromDegrees(60.2, 24.9, 30);
  OrbitState orbit;
  TrackState track;
  explicit Model(const orbit_test::ElementValues& v) : elements(orbit_test::ElementsOf(v)) {
    SetupPropagation(orbit, elements, station, elements.epochDay, 18, nullptr);
  }
  const TrackState& At(double day) {
    Propagate(orbit, elements, day, nullptr);
    LookAngles(track, orbit, station, PiOf(kMirvalo), nullptr);
    return track;
  }
  // The instant near `guess` where the elevation crosses 0, rising or setting.
  double Crossing(double guess, bool rising) {
    double a = guess - 0.003, b = guess + 0.003;  // about 4 minutes either side
    if ((At(a).elevation > 0) == rising || (At(b).elevation > 0) != rising) return NAN;
    for (int i = 0; i < 50; ++i) {
      double m = (a + b) / 2;
      ((At(m).elevation > 0) == rising ? b : a) = m;
    }
    return (a + b) / 2;
  }
};

double AzimuthDifference(double a, double b) {
  double d = std::fmod(std::fabs(a - b), 360.0);
  return d > 180 ? 360 - d : d;
}

// What the simpler model allows against SGP4, found over these sets. Low
// orbits: no short-period oblateness terms and no drag, so the satellite is
// placed within about 10 km of SGP4's position; seen from the station that is
// an angle of at most 10 km / range (elevations agreed to 0.4 degree, azimuths
// times cos(elevation) to 0.3), ranges agreed to 10 km and rise and set times
// to 4 s. The eccentric orbit: the semi-major axis from the mean motion
// differs from SGP4's by about 1 part in 1000, so ranges by up to 35 km at
// 40 000 km, angles by 0.13 degree, and its slow rises and sets by up to 15 s.
// Each angle may differ by 0.1 degree plus the position tolerance over the range.
struct Tolerance { double positionKm, range, passSeconds; };
constexpr Tolerance kLowOrbit{10.0, 12.0, 6.0};
constexpr Tolerance kEccentricOrbit{40.0, 50.0, 30.0};

// Compares the model with the reference; with a sidereal lag of one day
// (lagDays = 1) returns the largest angle error instead of expecting.
double Compare(const ReferenceSet& set, double lagDays, bool expect) {
  const Tolerance& tol = set.values.eccentricity > 0.2 ? kEccentricOrbit : kLowOrbit;
  Model model(set.values);
  model.orbit.siderealAtScaleStart -= lagDays * 1.0027379093;
  double worst = 0;
  for (const ReferencePass& pass : set.passes) {
    SCOPED_TRACE(testing::Message() << set.values.name << ", pass at " << pass.aos);
    for (const ReferenceLook& look : pass.looks) {
      const TrackState& t = model.At(look.day);
      const double azimuthError = AzimuthDifference(t.azimuthRad * 57.295779, look.azimuth);
      const double elevationError = std::fabs(t.elevation - look.elevation);
      worst = std::max({worst, elevationError, azimuthError * std::cos(look.elevation / 57.3)});
      if (!expect) continue;
      const double angleTolerance = 0.1 + tol.positionKm / look.range * 57.3;
      EXPECT_LE(elevationError, angleTolerance);
      EXPECT_LE(azimuthError * std::cos(look.elevation / 57.3), angleTolerance);
      EXPECT_NEAR(t.range, look.range, tol.range);
    }
    // A grazing pass that barely clears the horizon has no well-defined ends to compare.
    if (!expect || pass.looks[2].elevation < 1.0) continue;
    EXPECT_NEAR(model.Crossing(pass.aos, true), pass.aos, tol.passSeconds / 86400);
    EXPECT_NEAR(model.Crossing(pass.los, false), pass.los, tol.passSeconds / 86400);
  }
  return worst;
}

}  // namespace

TEST(Sgp4Comparison, LookAnglesAndPassTimesAgreeWithinTheModelsTolerance) {
  const std::vector<ReferenceSet> sets = LoadReference();
  ASSERT_EQ(sets.size(), 4u);
  for (const ReferenceSet& set : sets) {
    ASSERT_GE(set.passes.size(), 3u) << set.values.name;
    Compare(set, 0, true);
  }
}

// The sidereal angle taken one day behind (day number - 1) puts every
// satellite about a degree west of where it is: the errors it would cause
// stand well above the tolerance.
TEST(Sgp4Comparison, OneDaySiderealLagIsVisibleAgainstTheReference) {
  for (const ReferenceSet& set : LoadReference()) {
    if (set.values.eccentricity > 0.2) continue;
    EXPECT_GT(Compare(set, 1, false), 0.8) << set.values.name;
  }
}
