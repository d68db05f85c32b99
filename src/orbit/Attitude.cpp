// Attitude vector fixed in space, carried into the earth-fixed frame on every
// pass, and the antenna angle towards the station.
#include "orbit/Attitude.h"

#include <cmath>

#include "orbit/ElementSet.h"
#include "orbit/TrackState.h"

void TakeAttitude(AttitudeState& a, char answer, double alonDeg, double alatDeg) {
  if (answer != 'K') {
    alonDeg = 180;
    alatDeg = 0;
  }
  a.antennaLon = (alonDeg - 180) / 57.295779;
  a.antennaLat = alatDeg / 57.295779;
}

void AttitudeSetup(AttitudeState& a, const ElementSet& e) {
  a.sinTilted = std::sin(e.inclination + a.antennaLat);
  a.cosTilted = std::cos(e.inclination + a.antennaLat);
  a.apogeeScale = -e.semiMajorAxis * (1 + e.eccentricity);
  // With Alon 180 the tangent is 0, which leaves only the perigee-axis term in AttitudeForOrbit.
  a.apogeeTanScale = a.apogeeScale * std::sin(a.antennaLon) / std::cos(a.antennaLon);
}

void AttitudeForOrbit(AttitudeState& a, const OrbitState& o) {
  const double sw = std::sin(o.perigee), cw = std::cos(o.perigee);
  const double sn = std::sin(o.node), cn = std::cos(o.node);
  // Unit axes of the orbit plane, p towards perigee and q a quarter turn ahead, built with the
  // inclination already tilted by antennaLat. AttitudeSetup must therefore have run for this
  // element set.
  const Vec3 p{cw * cn - sw * sn * a.cosTilted, cw * sn + sw * cn * a.cosTilted, sw * a.sinTilted};
  const Vec3 q{-(sw * cn + cw * sn * a.cosTilted), cw * cn * a.cosTilted - sw * sn, cw * a.sinTilted};
  // apogeeScale is negative, so the p term points to the apogee.
  a.attitudeInertial = {a.apogeeTanScale * q.x + a.apogeeScale * p.x, a.apogeeTanScale * q.y + a.apogeeScale * p.y,
                        a.apogeeTanScale * q.z + a.apogeeScale * p.z};
}

void AttitudeForPass(AttitudeState& a, const OrbitState& o) {
  const Vec3& v = a.attitudeInertial;
  // A turn about the polar axis by the sidereal angle; z is unchanged.
  const Vec3 f{v.x * o.cosSidereal + v.y * o.sinSidereal, v.y * o.cosSidereal - v.x * o.sinSidereal, v.z};
  const double length = std::sqrt(f.x * f.x + f.y * f.y + f.z * f.z);
  // An attitude along an exact right angle to apogee has no finite vector: no direction.
  if (length > 0 && std::isfinite(length)) a.attitudeUnit = {f.x / length, f.y / length, f.z / length};
  else a.attitudeUnit = {};
}

// Reads attitudeUnit, so AttitudeForPass has to run first in the same pass.
void AntennaAngleForPass(AttitudeState& a, TrackState& t) {
  const Vec3& r = t.rangeVector;
  if (t.range > 0) a.rangeUnit = {r.x / t.range, r.y / t.range, r.z / t.range};
  else a.rangeUnit = {};
  const Vec3& u = a.attitudeUnit;
  const double d = u.x * a.rangeUnit.x + u.y * a.rangeUnit.y + u.z * a.rangeUnit.z;
  const double q = 1 - d * d;
  // The arc cosine written with atan: d = 0.5 gives q = 0.75, atan 30 degrees and an angle of 60.
  // If either unit vector was zeroed, d is 0 and the result is 90.
  t.antennaAngle = q > 0 ? std::fabs(1.5707963 - std::atan(d / std::sqrt(q))) * 57.295779 : 90.0;
}
