// The attitude of an eccentric satellite and the antenna angle towards the station.
#include <gtest/gtest.h>

#include <cmath>

#include "OrbitFixtures.h"
#include "datafiles/SiteList.h"
#include "orbit/Attitude.h"
#include "orbit/TrackState.h"

namespace {

// Puts a satellite at the apogee of one eccentric orbit and compares its antenna angle with values
// known from geometry. AtApogee runs the whole chain in its constructor, from attitude through
// propagation and position to look angles, so a test only picks a station and attitude angles.
// Tests that need the point below the satellite build a probe first and place a second station
// from its result. The last test skips the orbit and feeds vectors directly to the angle routine.
orbit_test::ElementValues Eccentric() {
  orbit_test::ElementValues v;
  v.eccentricity = 0.7;
  v.meanMotion = 2.0;
  v.inclination = 63.4;
  v.argPerigee = 270;
  return v;
}

// The satellite at apogee of one orbit, seen from a station, with the attitude
// of the given angles.
struct AtApogee {
  ElementSet elements = orbit_test::ElementsOf(Eccentric());
  OrbitState orbit;
  TrackState track;
  AttitudeState attitude;
  AtApogee(double latDeg, double lonDeg, double alon = 180, double alat = 0) {
    // Comes first because the later steps are handed this attitude. The default longitude 180 is
    // stored as 0, the antennas facing the Earth's centre.
    TakeAttitude(attitude, 'K', alon, alat);
    SetupPropagation(orbit, elements, StationFromDegrees(latDeg, lonDeg, 0), 100, 92, &attitude);
    orbit.orbitCount = 12.5;  // M = pi
    RefreshOrbit(orbit, elements, &attitude);
    PositionAt(orbit, elements, 100, &attitude);
    LookAngles(track, orbit, StationFromDegrees(latDeg, lonDeg, 0), M_PI, &attitude);
    SubSatellitePoint(track, orbit, elements, M_PI);
  }
};

TEST(TakeAttitude, NoAnswerMeansAntennasAtTheEarthsCentreAtApogee) {
  AttitudeState a;
  TakeAttitude(a, 'K', 200, 10);
  EXPECT_DOUBLE_EQ(a.antennaLon, 20 / 57.295779);
  EXPECT_DOUBLE_EQ(a.antennaLat, 10 / 57.295779);
  // Reuses the state that holds 20 and 10 degrees, which proves that the answer 'E' overwrites old
  // angles.
  TakeAttitude(a, 'E', 200, 10);
  EXPECT_EQ(a.antennaLon, 0);
  EXPECT_EQ(a.antennaLat, 0);
}

TEST(AntennaAngle, StationUnderApogeeIsOnTheAntennaAxis) {
  const AtApogee probe(0, 0);
  const AtApogee under(probe.track.subLatitude * 57.295779, probe.track.subLongitude * 57.295779);
  EXPECT_GT(under.track.elevation, 89.0);
  EXPECT_LT(under.track.antennaAngle, 0.1);
}

TEST(AntennaAngle, StationOnTheHorizonSeesTheEarthsApparentRadius) {
  const AtApogee probe(0, 0);
  const double subLat = probe.track.subLatitude * 57.295779, subLon = probe.track.subLongitude * 57.295779;
  // Along the meridian away from the sub-point until the satellite sets.
  double near = 0, far = 85;
  // Keeps the satellite up at near and takes it as set at far. Forty halvings shrink 85 degrees to
  // about 8e-11, well within the 1e-6 allowed for the elevation.
  for (int i = 0; i < 40; ++i) {
    const double mid = (near + far) / 2;
    (AtApogee(subLat - mid, subLon).track.elevation > 0 ? near : far) = mid;
  }
  const AtApogee horizon(subLat - near, subLon);
  EXPECT_NEAR(horizon.track.elevation, 0, 1e-6);
  const Vec3& r = horizon.orbit.satEarthFixed;
  // On the horizon the line of sight touches the Earth at a right angle to the station's radius,
  // so the angle at the satellite is asin(radius / distance).
  const double apparentRadius = std::asin(horizon.orbit.stationRadius / std::sqrt(r.x * r.x + r.y * r.y + r.z * r.z));
  EXPECT_NEAR(horizon.track.antennaAngle, apparentRadius * 57.295779, 0.2);
}

TEST(AntennaAngle, QuarterTurnAttitudeLiesAlongTheOrbitsSecondAxis) {
  for (double alon : {90.0, 270.0}) {
    const AtApogee a(0, 0, alon, 0);
    const Vec3& v = a.attitude.attitudeInertial;
    const Vec3& q = a.orbit.axisQ;
    const double length = std::sqrt(v.x * v.x + v.y * v.y + v.z * v.z);
    // 90 and 270 point opposite ways along the axis, hence the absolute value. A cosine of 0.9999
    // allows about 0.8 degrees.
    EXPECT_GT(std::fabs(v.x * q.x + v.y * q.y + v.z * q.z) / length, 0.9999) << alon;
    EXPECT_TRUE(std::isfinite(a.track.antennaAngle));
  }
}

TEST(AntennaAngle, ArcCosineWithTheGuardAtPlusAndMinusOne) {
  struct Case { double d, angle; };
  for (const Case& c : {Case{1, 90}, Case{-1, 90}, Case{0.5, 60}, Case{-0.5, 120}, Case{0, 90}}) {
    AttitudeState a;
    TrackState t;
    // The range direction is the x axis, so the cosine of the angle is d itself: 0.5 gives 60
    // degrees. At 1 and -1 the guard's 90 is expected.
    a.attitudeUnit = {c.d, std::sqrt(1 - c.d * c.d), 0};
    t.rangeVector = {500, 0, 0};
    t.range = 500;
    AntennaAngleForPass(a, t);
    EXPECT_NEAR(t.antennaAngle, c.angle, 1e-5) << c.d;
  }
}

}  // namespace
