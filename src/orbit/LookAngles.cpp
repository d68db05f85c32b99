// Look angles from the station, the sub-satellite point and the horizon circle.
#include <algorithm>
#include <cmath>

#include "program/Program.h"
#include "orbit/Attitude.h"
#include "orbit/ElementSet.h"
#include "orbit/TrackState.h"

namespace {
constexpr double kPiOrvela = 3.1415926535883045;
constexpr double kEarthRadius = 6378.16;
}  // namespace

double PiOf(const Variant& v) { return v.IsOrvela() ? kPiOrvela : M_PI; }

// The arctangent covers only half a circle, so the signs of x and y choose the correction: y = -1,
// x = 1 gives -0.785398 + 6.283185 = 5.497787. Zero x is handled without dividing, and 0, 0 yields
// a quarter turn.
double DirectionAngle(double y, double x, double pi) {
  if (x < 0) return std::atan(y / x) + pi;
  if (x > 0) return y >= 0 ? std::atan(y / x) : std::atan(y / x) + 6.2831853;
  return y < 0 ? 4.7123889 : 1.5707963;
}

double ArcSineDegrees(double s) { return std::atan(s / std::sqrt(1 - s * s)) * 57.295779; }

// Needs the range vector of a finished Propagate or PositionAt, and the station's sines and
// cosines.
void LookAngles(TrackState& t, const OrbitState& o, const Station& s, double pi, AttitudeState* attitude) {
  const Vec3& r = o.rangeVector;
  t.rangeVector = r;
  t.phase = o.phase;
  t.orbitNumber = o.orbitNumber;
  t.range = std::sqrt(r.x * r.x + r.y * r.y + r.z * r.z);
  // The part of the range vector lying in the equatorial plane along the station's meridian; north
  // and up both mix it with z.
  const double g = r.x * s.cosLongitude + r.y * s.sinLongitude;
  t.north = r.z * s.cosLatitude - g * s.sinLatitude;
  t.east = r.y * s.cosLongitude - r.x * s.sinLongitude;
  t.up = r.z * s.sinLatitude + g * s.cosLatitude;
  // A satellite at the station itself has no direction: taken as overhead.
  const double sinEl = t.range > 0 ? t.up / t.range : 1.0;
  // At a sine of 1 the root inside ArcSineDegrees would be zero, so overhead is set directly.
  t.elevation = 1 - sinEl * sinEl > 0 ? ArcSineDegrees(sinEl) : 90.0;
  t.azimuthRad = DirectionAngle(t.east, t.north, pi);
  // Rounds to the nearest degree without wrapping: 359.7 gives 360, not 0.
  t.azimuthRounded = static_cast<int>(t.azimuthRad * 57.295779 + 0.5);
  t.elevationRounded = static_cast<int>(t.elevation + 0.5);
  // Comes last because it is handed the angles just computed in `t`.
  if (attitude) AntennaAngleForPass(*attitude, t);
}

void GroundTrackPoint(TrackState& t, const OrbitState& o, const ElementSet& e, double pi) {
  const Vec3& r = o.satEarthFixed;
  // The orbit radius of the Kepler solution, not the length of the position.
  const double radius = e.semiMajorAxis * o.oneMinusECosE;
  // Rounding can push the ratio slightly past 1, which would make the root below negative.
  const double sinLat = radius > 0 ? std::clamp(r.z / radius, -1.0, 1.0) : 0.0;
  t.subSinLatitude = sinLat;
  if (sinLat >= 1.0) t.subLatitude = 1.5707963;
  else if (sinLat <= -1.0) t.subLatitude = -1.5707963;
  else t.subLatitude = std::atan(sinLat / std::sqrt(1 - sinLat * sinLat));
  t.subLongitude = DirectionAngle(r.y, r.x, pi);
  // Brings the western half to negative values: 4.7123889, or 270 degrees east, becomes
  // -1.5707964.
  if (t.subLongitude > pi) t.subLongitude -= 6.2831853;
}

void SubSatellitePoint(TrackState& t, const OrbitState& o, const ElementSet& e, double pi) {
  GroundTrackPoint(t, o, e, pi);
  // The extra 0.00001 keeps this cosine above zero at the poles, where it is about 0.00316. It
  // uses the sine that GroundTrackPoint has just stored.
  t.subPointCos = std::sqrt(1.00001 - t.subSinLatitude * t.subSinLatitude);
  const Vec3& r = o.satEarthFixed;
  const double distance = std::sqrt(r.x * r.x + r.y * r.y + r.z * r.z);
  // A position inside the earth (only from a damaged orbit) has no horizon circle.
  t.horizonCos = distance > kEarthRadius ? kEarthRadius / distance : 1.0;
  // At 7228.16 km from the earth's centre the cosine is 0.8824, a half-angle of about 28 degrees;
  // at cosine 1 the circle shrinks to a point.
  t.horizonSin = std::sqrt(1 - t.horizonCos * t.horizonCos);
}

void SetupStation(Program& p) { SetupStation(p.orbit, p.station); }
void LookAngles(Program& p) {
  LookAngles(p.track, p.orbit, p.station, PiOf(p.variant), p.attitude.attitudeShown ? &p.attitude : nullptr);
}
void SubSatellitePoint(Program& p) { SubSatellitePoint(p.track, p.orbit, p.elements, PiOf(p.variant)); }
void GroundTrackPoint(Program& p) { GroundTrackPoint(p.track, p.orbit, p.elements, PiOf(p.variant)); }
