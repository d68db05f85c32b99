// The look angles of one pass: range, elevation and azimuth from the station
// on an oblate earth, the sub-satellite point and the satellite's horizon
// circle. The display, the map, the rotators, the Doppler step and the
// next-pass search read them.
#pragma once
#include "orbit/OrbitState.h"

struct Program;
struct Variant;
struct ElementSet;
struct AttitudeState;

struct TrackState {
  Vec3 rangeVector;            // km, satellite minus station, earth-fixed
  double range = 0;            // km
  double north = 0, east = 0, up = 0;  // km, the station's horizon frame
  double elevation = 0;        // degrees, -90 to 90
  int elevationRounded = 0;    // Int(elevation + 0.5)
  double azimuthRad = 0;       // from north through east, [0, 2 pi)
  int azimuthRounded = 0;      // degrees, 0 to 360
  double subLatitude = 0;      // radians, geocentric
  double subLongitude = 0;     // radians, east positive, (-pi, pi]
  double horizonCos = 1, horizonSin = 0;  // earth-central half-angle of the satellite's horizon
  double subPointCos = 1;      // sqrt(1.00001 - sin^2 subLatitude)
  double subSinLatitude = 0;   // the sine subLatitude was derived from
  int phase = 0;
  long orbitNumber = 0;
  double antennaAngle = 0;     // degrees, in attitude mode
};

// pi as each program holds it: full precision in MIRVALO, the nearest 48-bit
// value in ORVELA.
double PiOf(const Variant& v);
// The system's two-argument arctangent of y / x, result in [0, 2 pi).
double DirectionAngle(double y, double x, double pi);
// arcsin(s) in degrees, for -1 < s < 1.
double ArcSineDegrees(double s);

// Pure forms; `attitude` is null unless attitude mode is on.
void LookAngles(TrackState& t, const OrbitState& o, const Station& s, double pi, AttitudeState* attitude);
void SubSatellitePoint(TrackState& t, const OrbitState& o, const ElementSet& e, double pi);
// The sub-satellite point alone (subLatitude, subLongitude, subSinLatitude),
// as SubSatellitePoint computes it: all a point of the ground track needs.
// The cosine and the horizon circle, of the marker and footprint, stay as
// they were.
void GroundTrackPoint(TrackState& t, const OrbitState& o, const ElementSet& e, double pi);

// Over the program state.
void SetupStation(Program& p);
void LookAngles(Program& p);
void SubSatellitePoint(Program& p);
void GroundTrackPoint(Program& p);
