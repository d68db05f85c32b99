// Look angles from the station, the system's arctangent, and the
// sub-satellite point with its horizon circle.
#include <gtest/gtest.h>

#include <cmath>

#include "OrbitFixtures.h"
#include "program/Variant.h"
#include "datafiles/SiteList.h"
#include "orbit/Attitude.h"
#include "orbit/TrackState.h"

namespace {

constexpr double kPi = M_PI;
// This value is about 1.5e-12 below the true pi. The tests compare it exactly, so it must keep all
// its digits.
constexpr double kPiOrvela = 3.1415926535883045;

// The angle runs from 0 up to a full turn, not from minus pi to pi as with atan2. The quarter
// turns are the truncated 1.5707963 and 4.7123889, and at a tolerance of 1e-15 the exact fractions
// of pi would fail.
TEST(DirectionAngle, AxesAndQuadrants) {
  struct Case { double y, x, angle; const char* why; };
  const Case cases[] = {
      {0, 0, 1.5707963, "no direction at all: the quarter turn"},
      {1, 0, 1.5707963, "y axis"},
      {-1, 0, 4.7123889, "negative y axis"},
      {0, 1, 0, "x axis"},
      {0, -1, kPi, "negative x axis"},
      {1, 1, kPi / 4, "first quadrant"},
      {-1, 1, 6.2831853 - kPi / 4, "fourth quadrant, through the truncated full turn"},
      {-1, -1, kPi + kPi / 4, "third quadrant"},
  };
  for (const Case& c : cases) EXPECT_NEAR(DirectionAngle(c.y, c.x, kPi), c.angle, 1e-15) << c.why;
  // On the negative x axis the result is the pi passed in, to the last bit, so the two variants
  // differ here.
  EXPECT_EQ(DirectionAngle(0, -1, kPiOrvela), kPiOrvela);
  EXPECT_EQ(PiOf(kOrvela), kPiOrvela);
  EXPECT_EQ(PiOf(kMirvalo), kPi);
}

// A station on the equator at longitude 0: north is z, east is y, up is x.
struct Look {
  Station station = StationFromDegrees(0, 0, 0);
  OrbitState orbit;
  TrackState track;
  // The result refers to the track member, so the next call overwrites it; check one direction
  // before asking for another.
  const TrackState& Of(double up, double east, double north) {
    orbit.rangeVector = {up, east, north};
    LookAngles(track, orbit, station, kPi, nullptr);
    return track;
  }
};

// Azimuth counts clockwise from north: east 90, south 180, west 270. A vector straight up or down
// has no horizontal part, so its azimuth is the quarter turn that DirectionAngle gives for 0, 0.
TEST(LookAngles, AzimuthAndElevationOfTheAxes) {
  struct Case { double up, east, north; double elevation; int azimuthRounded, elevationRounded; const char* why; };
  const Case cases[] = {
      {1000, 0, 0, 90, 90, 90, "overhead: elevation guard, azimuth a quarter turn"},
      {0, -1000, 0, 0, 270, 0, "due west"},
      {0, 1000, 0, 0, 90, 0, "due east"},
      {0, 0, 1000, 0, 0, 0, "due north"},
      {0, 0, -1000, 0, 180, 0, "due south"},
      {-1000, 0, 0, 90, 90, 90, "straight below: the guard too"},
  };
  Look look;
  for (const Case& c : cases) {
    const TrackState& t = look.Of(c.up, c.east, c.north);
    EXPECT_NEAR(t.elevation, c.elevation, 1e-9) << c.why;
    EXPECT_EQ(t.azimuthRounded, c.azimuthRounded) << c.why;
    EXPECT_EQ(t.elevationRounded, c.elevationRounded) << c.why;
    EXPECT_NEAR(t.range, 1000, 1e-9) << c.why;
  }
}

// Truncation goes towards zero, so negative elevations do not round to the nearest degree: -1.2 +
// 0.5 = -0.7 becomes 0, and -30 + 0.5 = -29.5 becomes -29. An azimuth of 359.7 becomes 360.2 and
// then 360.
TEST(LookAngles, RoundingTruncatesAfterAddingAHalf) {
  struct Case { double elevationDeg, azimuthDeg; int elevationRounded, azimuthRounded; };
  const Case cases[] = {
      {-1.2, 10.0, 0, 10}, {-1.6, 10.0, -1, 10}, {0.4, 10.4, 0, 10}, {0.6, 10.6, 1, 11},
      {45, 359.7, 45, 360},  // within half a degree below a full turn: 360, not 0
      {-30, 0.2, -29, 0},
  };
  Look look;
  for (const Case& c : cases) {
    const double el = c.elevationDeg / 57.295779, az = c.azimuthDeg / 57.295779;
    // Builds a vector 1000 km long from the two angles, in the order up, east, north, as the
    // inverse of what LookAngles works out.
    const TrackState& t = look.Of(1000 * std::sin(el), 1000 * std::cos(el) * std::sin(az), 1000 * std::cos(el) * std::cos(az));
    EXPECT_NEAR(t.elevation, c.elevationDeg, 1e-6);
    EXPECT_EQ(t.elevationRounded, c.elevationRounded) << c.elevationDeg;
    EXPECT_EQ(t.azimuthRounded, c.azimuthRounded) << c.azimuthDeg;
  }
}

TEST(LookAngles, HorizonFrameUsesTheGeodeticLatitude) {
  Look look;
  look.station = StationFromDegrees(60, 0, 0);
  // A vector along the local vertical of latitude 60 (geodetic) is overhead.
  const double phi = 60 / 57.295779;
  // The vector is 400 km along x and about 692.8 km along z. A frame built on the geocentric
  // latitude, about 59.83 degrees, would tilt it and give a north part of more than 2 km instead
  // of 0.
  const TrackState& t = look.Of(800 * std::cos(phi), 0, 800 * std::sin(phi));
  EXPECT_NEAR(t.up, 800, 1e-9);
  EXPECT_NEAR(t.north, 0, 1e-9);
  EXPECT_EQ(t.elevationRounded, 90);
}

struct SubPoint {
  ElementSet elements = orbit_test::ElementsOf(orbit_test::ElementValues{});
  OrbitState orbit;
  TrackState track;
  const TrackState& Of(double x, double y, double z, double pi = kPi) {
    orbit.satEarthFixed = {x, y, z};
    // Keeps the Kepler radius a (1 - e cos E) equal to the length of the vector, as it is after a
    // real propagation. For a length of 7000 km and a semi-major axis of 7203.44 the factor is
    // about 0.9718.
    orbit.oneMinusECosE = std::sqrt(x * x + y * y + z * z) / elements.semiMajorAxis;
    SubSatellitePoint(track, orbit, elements, pi);
    return track;
  }
};

// Longitudes above pi have a full turn taken off; pi itself stays positive. One kilometre past the
// antimeridian, pi + 1/7000 therefore becomes -pi + 1/7000.
TEST(SubSatellitePoint, LongitudeAroundTheAntimeridian) {
  SubPoint s;
  EXPECT_EQ(s.Of(-7000, 0, 0).subLongitude, kPi);
  EXPECT_EQ(s.Of(-7000, 0, 0, kPiOrvela).subLongitude, kPiOrvela);
  const double pastIt = s.Of(-7000, -1, 0).subLongitude;
  EXPECT_LT(pastIt, 0);
  EXPECT_NEAR(pastIt, -kPi + 1 / 7000.0, 1e-6);
  EXPECT_NEAR(s.Of(0, 7000, 0).subLongitude, 1.5707963, 1e-12);
  EXPECT_NEAR(s.Of(0, -7000, 0).subLongitude, 4.7123889 - 6.2831853, 1e-12);
}

// The position is 7000 km from the centre with z / r = 0.866, hence latitude 60 degrees. The
// horizon cosine is the earth's radius over the orbit radius, about 0.911.
TEST(SubSatellitePoint, LatitudeAndHorizonCircle) {
  SubPoint s;
  const TrackState& t = s.Of(3500, 0, 3500 * std::sqrt(3.0));
  EXPECT_NEAR(t.subLatitude, kPi / 3, 1e-12);
  EXPECT_NEAR(t.horizonCos, 6378.16 / 7000, 1e-12);
  EXPECT_NEAR(t.horizonSin, std::sqrt(1 - t.horizonCos * t.horizonCos), 1e-15);
  // The 1.00001 in place of 1 keeps the root above zero at the poles, where the squared sine
  // reaches 1.
  EXPECT_NEAR(t.subPointCos, std::sqrt(1.00001 - 0.75), 1e-12);
}

TEST(SubSatellitePoint, PoleIsClampedAndStaysFinite) {
  SubPoint s;
  // The second factor makes z slightly longer than the orbit radius, as rounding can, so the sine
  // of the latitude exceeds 1 and must be clamped.
  for (double overshoot : {1.0, 1.0 + 1e-12}) {
    s.orbit.satEarthFixed = {0, 0, 7000 * overshoot};
    // Set by hand because Of would derive the radius from the lengthened vector and the excess
    // would cancel out.
    s.orbit.oneMinusECosE = 7000 / s.elements.semiMajorAxis;
    SubSatellitePoint(s.track, s.orbit, s.elements, kPi);
    EXPECT_EQ(s.track.subLatitude, 1.5707963) << overshoot;
    EXPECT_NEAR(s.track.subPointCos, std::sqrt(0.00001), 1e-12);
    s.orbit.satEarthFixed.z = -s.orbit.satEarthFixed.z;
    SubSatellitePoint(s.track, s.orbit, s.elements, kPi);
    EXPECT_EQ(s.track.subLatitude, -1.5707963) << overshoot;
  }
  // A position inside the earth (damaged orbit) gives an empty horizon circle, not a NaN.
  const TrackState& inside = s.Of(5000, 0, 0);
  // The ratio 6378.16 / 5000 is about 1.28, which no cosine can be. It is held at 1, so the sine
  // is 0.
  EXPECT_EQ(inside.horizonCos, 1.0);
  EXPECT_EQ(inside.horizonSin, 0.0);
}

// Before any element set has been taken the records hold zeros: whatever
// reads them then still gets finite numbers.
TEST(NoElementSet, EveryComputedValueIsFinite) {
  ElementSet none;
  OrbitState o;
  TrackState t;
  AttitudeState a;
  // Attitude is switched on so that the antenna angle is computed from the zero records as well.
  a.attitudeShown = true;
  const Station s = StationFromDegrees(60, 25, 0);
  // The calls follow the order of a real pass, each reading what the one before left in the orbit
  // state. With a semi-major axis of 0 the orbit radius is 0 too, so divisions by it are what
  // could give a NaN.
  SetupPropagation(o, none, s, 100, 92, &a);
  Propagate(o, none, 100.5, &a);
  LookAngles(t, o, s, kPi, &a);
  SubSatellitePoint(t, o, none, kPi);
  for (double x : {t.range, t.elevation, t.azimuthRad, t.subLatitude, t.subLongitude, t.horizonCos, t.horizonSin,
                   t.subPointCos, t.antennaAngle, o.node, o.perigee, o.siderealAngle})
    EXPECT_TRUE(std::isfinite(x));
}

}  // namespace
