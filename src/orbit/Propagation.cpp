// Propagation of the element set: set-up per satellite, orbit plane per
// orbit, position per pass, and the sidereal rotation into the earth-fixed frame.
#include <cmath>

#include "program/Program.h"
#include "orbit/Attitude.h"
#include "orbit/ClockState.h"
#include "orbit/ElementSet.h"
#include "orbit/OrbitState.h"

namespace {

constexpr double kTwoPi = 6.2831853;
// 256 / (2 pi), which turns a mean anomaly in radians into the phase count.
constexpr double kPhasePerRadian = 40.743665;
constexpr double kSiderealRate = 1.0027379093;  // sidereal revolutions per solar day
constexpr double kEarthRadius = 6378.16;
constexpr int kKeplerLimit = 100;  // Newton converges in a few steps for e < 1

// Sidereal angle at 0h UTC on 31 December of 1985 ... 1998 (index year - 86).
constexpr double siderealYearTable[14] = {
    0.27601916, 0.27535606, 0.27469296, 0.27676777, 0.27610467, 0.27544157, 0.27477847,
    0.27685328, 0.27619018, 0.27552708, 0.27486399, 0.27693880, 0.27627570, 0.27561260,
};

// Keeps the sign of its argument: -1.25 gives -0.25. For the sidereal angle this is harmless, as
// only its sine and cosine are used for the rotation.
double Frac(double x) { return x - std::trunc(x); }

}  // namespace

double MeanSiderealAtYearStart(int year2) {
  // 0h UTC on 31 December of the year before, as days from 2000 January 1.5.
  const double daysFromJ2000 = DaysFromYearToYear(0, year2) - 1 - 0.5;
  // Julian centuries of 36525 days, the unit of the polynomial below.
  const double t = daysFromJ2000 / 36525.0;
  const double seconds = 24110.54841 + 8640184.812866 * t + 0.093104 * t * t - 6.2e-6 * t * t * t;
  // The polynomial is in seconds of a 86400-second circle. fmod keeps the sign, so a negative
  // remainder needs one revolution added.
  double rev = std::fmod(seconds / 86400.0, 1.0);
  return rev < 0 ? rev + 1.0 : rev;
}

double SiderealAtYearStart(int year2) {
  // Folds any year into 0 to 99, negative ones included: 105 becomes 5 and -1 becomes 99. The
  // table index below then stays within 0 to 13.
  year2 = ((year2 % 100) + 100) % 100;
  if (year2 >= 86) return siderealYearTable[year2 - 86];
  return MeanSiderealAtYearStart(year2);
}

// Shifts the epoch day by the days between the two years: day 10.5 of year 88 on the scale of 87
// is 365 + 10.5 = 375.5. The year is stored as a real, hence the rounding.
double EpochOnScale(const ElementSet& e, int scaleYear) {
  return e.epochDay + DaysFromYearToYear(scaleYear, static_cast<int>(std::lround(e.epochYear)));
}

void SetupStation(OrbitState& o, const Station& s) {
  const double phi = s.latitude;
  // Since cos(2 phi) - 1 = -2 sin^2 phi, the radius shrinks by sin^2 phi / 298.25: 6378.16 km at
  // the equator, about 6356.78 km at the poles. The height is added in km.
  o.stationRadius = kEarthRadius * (1 + (std::cos(2 * phi) - 1) / 596.5) + s.height;
  // The factor is (1 - 1/298.25)^2 and turns the geodetic latitude into the geocentric one that
  // the station vector needs.
  o.stationGeocentricLat = std::atan(0.99330545814541 * s.sinLatitude / s.cosLatitude);
  const double r = o.stationRadius, c = std::cos(o.stationGeocentricLat);
  o.stationVector = {r * c * s.cosLongitude, r * c * s.sinLongitude, r * std::sin(o.stationGeocentricLat)};
}

// Must run again when the satellite, the station or the day-number scale changes, since Propagate
// relies on the values derived here.
void SetupPropagation(OrbitState& o, const ElementSet& e, const Station& s, double now, int scaleYear,
                      AttitudeState* attitude) {
  o.epochOnScale = EpochOnScale(e, scaleYear);
  o.siderealAtScaleStart = SiderealAtYearStart(scaleYear);
  // Revolutions are counted from perigee: orbit 1000 with a mean anomaly of 90 degrees starts at
  // 1000.25.
  o.orbitAtEpoch = e.meanAnomaly / 360 + e.epochOrbit;
  // Evaluated once for `now` and then held; Propagate multiplies it by the whole time since epoch.
  // A decay rate of 0.0001 over 10 days adds 0.001 revolutions per day.
  o.meanMotionNow = (now - o.epochOnScale) * e.decayRate + e.meanMotion;
  SetupStation(o, s);
  const double ecc = e.eccentricity;
  o.oneMinusE2 = 1 - ecc * ecc;
  o.sqrtOneMinusE2 = std::sqrt(o.oneMinusE2);
  o.halfESquared = 0.5 * ecc * ecc;
  o.minorAxis = e.semiMajorAxis * o.sqrtOneMinusE2;
  // Only an element set that was never taken has no orbit size: it does not precess.
  o.precessionRate = e.semiMajorAxis > 0 ? 9.95 * std::exp(3.5 * std::log(kEarthRadius / e.semiMajorAxis)) /
                                               (o.oneMinusE2 * o.oneMinusE2) / 57.295779
                                         : 0.0;
  o.sinIncl = std::sin(e.inclination);
  o.cosIncl = std::cos(e.inclination);
  if (attitude) AttitudeSetup(*attitude, e);
  // Without this, a new satellite that happens to be in the same orbit number would keep the
  // former one's plane.
  o.stale = true;
}

// Reads orbitCount and timeSinceEpoch, so Propagate sets both before calling it.
void RefreshOrbit(OrbitState& o, const ElementSet& e, AttitudeState* attitude) {
  o.orbitNumber = static_cast<long>(o.orbitCount);
  // The node moves west below 90 degrees of inclination and east above. A circular orbit of
  // 7228.16 km has a rate of about 6.42 degrees a day; at 99 degrees the node gains about 1 degree
  // a day.
  o.node = e.raan - o.precessionRate * o.cosIncl * o.timeSinceEpoch;
  // The factor vanishes where cos^2 of the inclination is 0.2, near 63.4 degrees: there the
  // perigee stands still.
  o.perigee = (2.5 * o.cosIncl * o.cosIncl - 0.5) * (o.timeSinceEpoch * o.precessionRate) + e.argPerigee;
  const double sw = std::sin(o.perigee), cw = std::cos(o.perigee);
  const double sn = std::sin(o.node), cn = std::cos(o.node);
  o.axisP = {cw * cn - sw * sn * o.cosIncl, cw * sn + sw * cn * o.cosIncl, sw * o.sinIncl};
  o.axisQ = {-(sw * cn + cw * sn * o.cosIncl), cw * cn * o.cosIncl - sw * sn, cw * o.sinIncl};
  if (attitude) AttitudeForOrbit(*attitude, o);
  o.stale = false;
}

namespace {
// The position of one pass, inlined into Propagate.
inline void PositionOfPass(OrbitState& o, const ElementSet& e, double now, AttitudeState* attitude) {
  const double ecc = e.eccentricity, a = e.semiMajorAxis;
  // The fraction of the current revolution as an angle: count 1000.25 in orbit 1000 gives 1.5708.
  // It depends on orbitNumber belonging to the same orbitCount.
  const double m = (o.orbitCount - o.orbitNumber) * kTwoPi;
  o.meanAnomalyNow = m;
  // Starting value from the series in eccentricity up to its square, close enough to leave few
  // Newton steps for small eccentricities.
  double ea = m + ecc * std::sin(m) + o.halfESquared * std::sin(2 * m);
  o.keplerIterations = 0;
  for (;;) {
    const double f = ea - ecc * std::sin(ea) - m;
    const double d = 1 - ecc * std::cos(ea);
    ea -= f / d;
    ++o.keplerIterations;
    // The residual tested is the one before the step, so the accepted angle has already been
    // improved once more. The step limit ends the loop if it does not converge.
    if (std::fabs(f) < 1e-6 || o.keplerIterations >= kKeplerLimit) break;
  }
  // The sine and cosine of the final E serve the radius and the position.
  const double sinE = std::sin(ea), cosE = std::cos(ea);
  o.eccentricAnomaly = ea;
  o.oneMinusECosE = 1 - ecc * cosE;
  // Rounding lets the last moments before perigee reach 256 rather than return to 0.
  o.phase = static_cast<int>(m * kPhasePerRadian + 0.5);

  // Measured from the earth's centre at the focus, not the ellipse's centre: at E = 0 this is a (1
  // - e), the perigee distance.
  const double xp = a * (cosE - ecc);
  const double yp = o.minorAxis * sinE;
  o.satInertial = {xp * o.axisP.x + yp * o.axisQ.x, xp * o.axisP.y + yp * o.axisQ.y, xp * o.axisP.z + yp * o.axisQ.z};

  // Day number 0.0 is the instant of the scale's sidereal angle.
  o.siderealAngle = kTwoPi * Frac(o.siderealAtScaleStart + now * kSiderealRate);
  o.sinSidereal = std::sin(o.siderealAngle);
  o.cosSidereal = std::cos(o.siderealAngle);
  const Vec3& si = o.satInertial;
  // Turns the axes by the sidereal angle about the polar axis, so z is unchanged.
  o.satEarthFixed = {si.x * o.cosSidereal + si.y * o.sinSidereal, si.y * o.cosSidereal - si.x * o.sinSidereal, si.z};
  o.rangeVector = {o.satEarthFixed.x - o.stationVector.x, o.satEarthFixed.y - o.stationVector.y,
                   o.satEarthFixed.z - o.stationVector.z};
  if (attitude) AttitudeForPass(*attitude, o);
}
}  // namespace

// Leaves orbitCount and the orbit plane as the last Propagate set them; `now` affects only the
// earth's rotation here. Moving the satellite along its orbit takes Propagate.
void PositionAt(OrbitState& o, const ElementSet& e, double now, AttitudeState* attitude) {
  PositionOfPass(o, e, now, attitude);
}

void Propagate(OrbitState& o, const ElementSet& e, double now, AttitudeState* attitude) {
  o.timeSinceEpoch = now - o.epochOnScale;
  o.orbitCount = o.timeSinceEpoch * o.meanMotionNow + o.orbitAtEpoch;
  // Node and perigee are held for a whole revolution and renewed when the count passes an integer,
  // as from 1000.98 to 1001.02, or after a set-up.
  if (static_cast<long>(o.orbitCount) != o.orbitNumber || o.stale) RefreshOrbit(o, e, attitude);
  PositionOfPass(o, e, now, attitude);
}

namespace {
AttitudeState* AttitudeMode(Program& p) { return p.attitude.attitudeShown ? &p.attitude : nullptr; }
int ScaleYear(const Program& p) {
  // Until the clock has a scale, the epoch's own year serves, which puts the epoch at its plain
  // day of the year.
  return p.clock.scaleSet ? p.clock.scaleYear : static_cast<int>(std::lround(p.elements.epochYear));
}
}  // namespace

void SetupPropagation(Program& p) {
  SetupPropagation(p.orbit, p.elements, p.station, p.clock.now, ScaleYear(p), AttitudeMode(p));
}
void Propagate(Program& p) { Propagate(p.orbit, p.elements, p.clock.now, AttitudeMode(p)); }
void RefreshOrbit(Program& p) { RefreshOrbit(p.orbit, p.elements, AttitudeMode(p)); }
void PositionAt(Program& p) { PositionAt(p.orbit, p.elements, p.clock.now, AttitudeMode(p)); }
