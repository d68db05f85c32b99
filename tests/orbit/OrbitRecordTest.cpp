// Propagation, look angles and the sub-satellite point of real element sets
// (and one highly eccentric orbit in attitude mode) at a few thousand
// instants, compared bit for bit with the values recorded in
// data/OrbitRecord.txt: every value the display, the map, the rotators, the
// Doppler step and the search read stays exactly what it was.
//
// To make the record anew (only when a result is meant to change):
//   STATION_WRITE_ORBIT_RECORD=tests/orbit/data/OrbitRecord.txt build/tests/test_orbit --gtest_filter='*OrbitRecord*'
#include <gtest/gtest.h>

#include <cinttypes>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <string>
#include <vector>

#include "OrbitFixtures.h"
#include "datafiles/SiteList.h"
#include "orbit/Attitude.h"
#include "orbit/OrbitState.h"
#include "orbit/TrackState.h"
#include "program/Variant.h"
#include "support/RecordHash.h"

namespace {

std::vector<orbit_test::ElementValues> Sets() {
  std::vector<orbit_test::ElementValues> sets;
#define REFERENCE_SET(name, epoch, incl, raan, ecc, argp, ma, mm, decay, rev) \
  sets.push_back(orbit_test::ElementValues{name, 18, epoch, incl, raan, ecc, argp, ma, mm, decay, rev, 0});
#define REFERENCE_PASS(aos, los)
#define REFERENCE_LOOK(day, az, el, range)
#include "data/Sgp4Reference.inc"
#undef REFERENCE_SET
#undef REFERENCE_PASS
#undef REFERENCE_LOOK
  // A highly eccentric orbit: several Kepler iterations, the antenna angle.
  sets.push_back(orbit_test::ElementValues{"HEO", 18, 20.5, 63.4, 120, 0.7, 270, 10, 2.0, 2e-6, 500, 0});
  return sets;
}

struct Hasher : testing_support::RecordHash {
  using RecordHash::Add;
  void Add(const Vec3& v) {
    Add(v.x);
    Add(v.y);
    Add(v.z);
  }
};

// The record of one set in one program: a hash after every 1000 instants.
std::string Record(const orbit_test::ElementValues& v, const Variant& variant) {
  ElementSet e = orbit_test::ElementsOf(v);
  const Station station = StationFromDegrees(60.2, 24.9, 30);
  const bool attitudeMode = v.eccentricity > 0.5;
  AttitudeState attitude;
  TakeAttitude(attitude, 'K', 200, 10);
  AttitudeState* a = attitudeMode ? &attitude : nullptr;
  OrbitState o;
  TrackState t;
  SetupPropagation(o, e, station, e.epochDay + 0.2, 18, a);
  Hasher hash;
  std::string line = v.name + std::string(variant.IsOrvela() ? " orvela" : " mirvalo");
  double now = e.epochDay + 0.25;
  for (int i = 1; i <= 4000; ++i) {
    // Tracking passes a tenth of a second apart, then search steps.
    now += i <= 2000 ? 0.1 / 86400 : 0.0007;
    Propagate(o, e, now, a);
    LookAngles(t, o, station, PiOf(variant), a);
    SubSatellitePoint(t, o, e, PiOf(variant));
    hash.Add(static_cast<uint64_t>(o.orbitNumber));
    hash.Add(static_cast<uint64_t>(o.phase));
    hash.Add(static_cast<uint64_t>(o.keplerIterations));
    for (double x : {o.node, o.perigee, o.timeSinceEpoch, o.orbitCount, o.meanAnomalyNow, o.eccentricAnomaly,
                     o.oneMinusECosE, o.siderealAngle, o.sinSidereal, o.cosSidereal})
      hash.Add(x);
    for (const Vec3& x : {o.axisP, o.axisQ, o.satInertial, o.satEarthFixed, o.rangeVector, t.rangeVector}) hash.Add(x);
    for (double x : {t.range, t.north, t.east, t.up, t.elevation, t.azimuthRad, t.subLatitude, t.subLongitude,
                     t.horizonCos, t.horizonSin, t.subPointCos, t.subSinLatitude, t.antennaAngle})
      hash.Add(x);
    hash.Add(static_cast<uint64_t>(t.elevationRounded) << 32 | static_cast<uint32_t>(t.azimuthRounded));
    if (i % 1000 == 0) {
      char buf[40];
      std::snprintf(buf, sizeof buf, " %016" PRIx64, hash.h);
      line += buf;
    }
  }
  return line;
}

TEST(OrbitRecord, EveryValueIsAsRecordedToTheLastBit) {
  std::vector<std::string> lines;
  for (const auto& v : Sets())
    for (const Variant* variant : {&kOrvela, &kMirvalo}) lines.push_back(Record(v, *variant));
  if (const char* out = std::getenv("STATION_WRITE_ORBIT_RECORD")) {
    std::ofstream f(out);
    for (const std::string& l : lines) f << l << "\n";
    GTEST_SKIP() << "record written to " << out;
  }
  std::ifstream f(std::string(STATION_SOURCE_DIR) + "/tests/orbit/data/OrbitRecord.txt");
  ASSERT_TRUE(f.good());
  std::string expected;
  for (const std::string& l : lines) {
    ASSERT_TRUE(std::getline(f, expected));
    EXPECT_EQ(l, expected);
  }
}

}  // namespace
