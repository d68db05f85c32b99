// Propagation: the Kepler solution, the phase, when the orbit plane is
// renewed, the sidereal angle, the day-number scale of element sets of other
// years, and the station vector.
#include <gtest/gtest.h>

#include <cmath>

#include "OrbitFixtures.h"
#include "datafiles/SiteList.h"
#include "orbit/OrbitState.h"

namespace {

using orbit_test::ElementsOf;
using orbit_test::ElementValues;

const Station kHelsinki = StationFromDegrees(60.2, 24.9, 30);

struct Propagation {
  ElementSet elements;
  OrbitState orbit;
  Propagation(const ElementValues& v, double setupDay, int scaleYear)
      : elements(ElementsOf(v)) {
    SetupPropagation(orbit, elements, kHelsinki, setupDay, scaleYear, nullptr);
  }
  // A pass at a chosen point of orbit `orbitNumber`.
  void AtOrbitFraction(long orbitNumber, double fraction) {
    orbit.orbitCount = orbitNumber + fraction;
    RefreshOrbit(orbit, elements, nullptr);
    PositionAt(orbit, elements, 100, nullptr);
  }
};

TEST(Kepler, SolvesCircularAndEccentricOrbits) {
  struct Case { double e, m; int maxIterations; };
  for (const Case& c : {Case{0.0, 1.0, 1}, Case{0.0, 4.0, 1}, Case{0.7, 0.1, 6}, Case{0.7, 3.0, 6}, Case{0.95, 0.05, 10}}) {
    ElementValues v;
    v.eccentricity = c.e;
    v.meanMotion = 2.0;
    Propagation p(v, 100, 92);
    p.AtOrbitFraction(10, c.m / 6.2831853);
    const double ea = p.orbit.eccentricAnomaly, e = p.elements.eccentricity;
    EXPECT_NEAR(ea - e * std::sin(ea) - c.m, 0.0, 1e-6) << c.e << " " << c.m;
    EXPECT_LE(p.orbit.keplerIterations, c.maxIterations) << c.e << " " << c.m;
    EXPECT_DOUBLE_EQ(p.orbit.oneMinusECosE, 1 - e * std::cos(ea));
    // The radius of the position is the Kepler radius a (1 - e cos E).
    const Vec3& r = p.orbit.satInertial;
    EXPECT_NEAR(std::sqrt(r.x * r.x + r.y * r.y + r.z * r.z), p.elements.semiMajorAxis * p.orbit.oneMinusECosE, 1e-6);
  }
  // e = 0: the starting value is already the solution.
  ElementValues circular;
  circular.eccentricity = 0;
  Propagation p(circular, 100, 92);
  p.AtOrbitFraction(3, 0.3);
  EXPECT_EQ(p.orbit.keplerIterations, 1);
  EXPECT_NEAR(p.orbit.eccentricAnomaly, 0.3 * 6.2831853, 1e-12);
}

TEST(Phase, RunsFrom0To256) {
  struct Case { double fraction; int phase; };
  Propagation p(ElementValues{}, 100, 92);
  for (const Case& c : {Case{0.0, 0}, Case{0.5, 128}, Case{0.25, 64}, Case{0.998, 255}, Case{0.9999, 256}}) {
    p.AtOrbitFraction(1234, c.fraction);
    EXPECT_EQ(p.orbit.phase, c.phase) << c.fraction;
  }
}

TEST(OrbitPlane, RenewedOnANewOrbitAndAfterEverySetUp) {
  ElementValues v;
  v.meanMotion = 14.2;
  Propagation p(v, 100.5, 92);
  const double day = 1 / 14.2;  // one orbit
  Propagate(p.orbit, p.elements, 101.0, nullptr);
  const long orbit = p.orbit.orbitNumber;
  const double node = p.orbit.node;
  // Later in the same orbit: node and perigee stay those of the orbit's first pass.
  const double fraction = p.orbit.orbitCount - orbit;
  const double sameOrbit = 101.0 + (0.999 - fraction) * day;
  Propagate(p.orbit, p.elements, sameOrbit, nullptr);
  EXPECT_EQ(p.orbit.orbitNumber, orbit);
  EXPECT_EQ(p.orbit.node, node);
  // The first pass of the next orbit renews them with its own time since epoch.
  Propagate(p.orbit, p.elements, sameOrbit + 0.002 * day, nullptr);
  EXPECT_EQ(p.orbit.orbitNumber, orbit + 1);
  EXPECT_NEAR(p.orbit.node, v.raan / 57.295779 - p.orbit.precessionRate * p.orbit.cosIncl * p.orbit.timeSinceEpoch,
              1e-12);
  EXPECT_NE(p.orbit.node, node);

  // Another satellite whose orbit number happens to be the same: a new set-up
  // renews the plane at its first pass all the same.
  ElementValues other = v;
  other.raan = v.raan + 40;
  const ElementSet otherSet = ElementsOf(other);
  SetupPropagation(p.orbit, otherSet, kHelsinki, sameOrbit, 92, nullptr);
  Propagate(p.orbit, otherSet, sameOrbit + 0.002 * day, nullptr);
  EXPECT_EQ(p.orbit.orbitNumber, orbit + 1);
  EXPECT_NEAR(p.orbit.node - node, 40 / 57.295779, 1e-3);
}

TEST(Precession, SunSynchronousOrbitTurnsItsNodeWithTheSun) {
  ElementValues v;
  v.inclination = 98.7;
  v.meanMotion = 14.2;
  v.eccentricity = 0.001;
  Propagation p(v, 100, 92);
  EXPECT_NEAR(p.elements.semiMajorAxis, 7203.44, 0.01);
  const double nodeDegreesPerDay = -p.orbit.precessionRate * p.orbit.cosIncl * 57.295779;
  EXPECT_NEAR(nodeDegreesPerDay, 360 / 365.2422, 0.02);
}

TEST(MeanMotion, DecayActsOnlyAtSetUp) {
  ElementValues v;
  v.epochDay = 100;
  v.meanMotion = 15;
  v.decayRate = 0.001;
  Propagation p(v, 110, 92);
  EXPECT_DOUBLE_EQ(p.orbit.meanMotionNow, 15 + 10 * p.elements.decayRate);
  Propagate(p.orbit, p.elements, 120, nullptr);
  EXPECT_DOUBLE_EQ(p.orbit.orbitCount, 20 * p.orbit.meanMotionNow + p.orbit.orbitAtEpoch);
}

TEST(SiderealAngle, DayNumberZeroIsTheTablesInstant) {
  Propagation p(ElementValues{}, 1.0, 92);
  Propagate(p.orbit, p.elements, 1.0, nullptr);
  EXPECT_NEAR(p.orbit.siderealAngle, 6.2831853 * std::fmod(0.27477847 + 1.0027379093, 1.0), 1e-12);
  EXPECT_NEAR(p.orbit.sinSidereal, std::sin(p.orbit.siderealAngle), 1e-15);
}

// One instant, 10 January 1993 12h UTC, on the scales of 1992 and 1993: an
// element set of 1993 on the 1992 scale (after a new choice) is placed exactly
// where it is on its own; and an element set of 2025 on a 2026 scale likewise.
TEST(DayNumberScale, ElementSetsOfAnotherYearAreBroughtOntoTheRunningScale) {
  struct Case { int epochYear, scaleYear; double epochDay, nowOwn, nowScale; };
  for (const Case& c : {Case{93, 92, 5.25, 10.5, 366 + 10.5}, Case{92, 93, 360.0, 366 + 3.0, 3.0},
                        Case{25, 26, 350.0, 365 + 2.0, 2.0}, Case{99, 0, 364.0, 365 + 1.5, 1.5}}) {
    ElementValues v;
    v.epochYear = c.epochYear;
    v.epochDay = c.epochDay;
    Propagation own(v, c.nowOwn, c.epochYear);
    Propagation onScale(v, c.nowScale, c.scaleYear);
    Propagate(own.orbit, own.elements, c.nowOwn, nullptr);
    Propagate(onScale.orbit, onScale.elements, c.nowScale, nullptr);
    EXPECT_NEAR(onScale.orbit.timeSinceEpoch, own.orbit.timeSinceEpoch, 1e-9);
    const Vec3 &a = own.orbit.satEarthFixed, &b = onScale.orbit.satEarthFixed;
    // The table's values agree with the formula's to 1e-6 revolution: 0.05 km at 7000 km.
    EXPECT_NEAR(std::hypot(a.x - b.x, a.y - b.y, a.z - b.z), 0.0, 0.1) << c.epochYear << " on " << c.scaleYear;
  }
}

TEST(StationVector, OblateEarthRadiusAndGeocentricLatitude) {
  OrbitState o;
  SetupStation(o, StationFromDegrees(60, 0, 0));
  EXPECT_NEAR(o.stationRadius, 6362.12, 0.005);
  EXPECT_NEAR(o.stationGeocentricLat * 57.295779, 59.83, 0.01);
  // 90 degrees through the truncated degree constant is a hair short of a right angle.
  SetupStation(o, StationFromDegrees(0, 90, 1000));
  EXPECT_NEAR(o.stationVector.x, 0.0, 1e-3);
  EXPECT_NEAR(o.stationVector.y, 6379.16, 1e-6);
  EXPECT_NEAR(o.stationVector.z, 0.0, 1e-9);
}

}  // namespace
