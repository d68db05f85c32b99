// The satellite moved from its epoch to the current day number: a Keplerian
// ellipse whose mean motion grows with the decay rate and whose node and
// perigee move at the secular rates of the earth's oblateness; the position
// turned into the earth-fixed frame and the range vector from the station.
#pragma once

struct Program;
struct ElementSet;
struct Station;
struct AttitudeState;

struct Vec3 {
  double x = 0, y = 0, z = 0;
};

struct OrbitState {
  // once per set-up
  double orbitAtEpoch = 0;     // revolutions at epoch, fraction included
  double meanMotionNow = 0;    // revolutions per day at the set-up instant
  double oneMinusE2 = 1, sqrtOneMinusE2 = 1;
  double halfESquared = 0;     // e^2 / 2, of the Kepler starting value
  double minorAxis = 0;        // a sqrt(1 - e^2), km
  double precessionRate = 0;   // radians per day
  double sinIncl = 0, cosIncl = 1;
  double epochOnScale = 0;     // the epoch day as a day number of the running scale
  double siderealAtScaleStart = 0;  // revolutions at day number 0.0 of the scale
  // station vector (earth-fixed, km)
  double stationRadius = 0, stationGeocentricLat = 0;
  Vec3 stationVector;
  // once per orbit
  bool stale = true;           // the per-orbit values must be renewed at the next pass
  long orbitNumber = 0;
  double node = 0, perigee = 0;
  Vec3 axisP, axisQ;           // orbit plane: towards perigee, and 90 degrees ahead
  // every pass
  double timeSinceEpoch = 0;
  double orbitCount = 0;
  double meanAnomalyNow = 0, eccentricAnomaly = 0, oneMinusECosE = 1;
  int phase = 0;               // 0-256 per orbit, 0 at perigee
  int keplerIterations = 0;
  Vec3 satInertial;
  double siderealAngle = 0, sinSidereal = 0, cosSidereal = 1;
  Vec3 satEarthFixed;
  Vec3 rangeVector;            // satellite minus station, earth-fixed
};

// The sidereal angle (revolutions) at day number 0.0 of a two-digit year's
// scale, that is at 0h UTC on 31 December of the year before: the table for
// 86-99, the general formula for every other year.
double SiderealAtYearStart(int year2);
// Greenwich mean sidereal angle at 0h UTC of 31 December before a year, in
// revolutions 0 <= value < 1, from the standard formula.
double MeanSiderealAtYearStart(int year2);
// Day number of the element set's epoch on the scale of scaleYear.
double EpochOnScale(const ElementSet& e, int scaleYear);

// Pure forms over the records; `attitude` is null unless attitude mode is on.
void SetupPropagation(OrbitState& o, const ElementSet& e, const Station& s, double now, int scaleYear,
                      AttitudeState* attitude);
void Propagate(OrbitState& o, const ElementSet& e, double now, AttitudeState* attitude);
void RefreshOrbit(OrbitState& o, const ElementSet& e, AttitudeState* attitude);
void PositionAt(OrbitState& o, const ElementSet& e, double now, AttitudeState* attitude);
// The station vector of the set-up.
void SetupStation(OrbitState& o, const Station& s);

// The same over the program state, at p.clock.now, in attitude mode when
// p.attitude.attitudeShown is set.
void SetupPropagation(Program& p);
void Propagate(Program& p);
void RefreshOrbit(Program& p);
void PositionAt(Program& p);
