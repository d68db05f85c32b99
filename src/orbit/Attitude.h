// The attitude of a satellite whose body stays fixed in space (eccentric
// orbits), and the antenna angle: the angle at the satellite between its
// antenna direction and the direction to the station.
#pragma once
#include <string>

#include "orbit/OrbitState.h"

struct ElementSet;
struct TrackState;

struct AttitudeState {
  bool attitudeShown = false;     // the antenna angle is computed and shown for this satellite
  std::string attitudeAskedName;  // CP437, 13 characters at most
  double antennaLon = 0;          // (Alon - 180) / 57.295779, radians
  double antennaLat = 0;          // Alat / 57.295779, radians
  double sinTilted = 0, cosTilted = 1;  // of inclination + antennaLat
  double apogeeScale = 0;         // -a (1 + e), km
  double apogeeTanScale = 0;      // apogeeScale tan(antennaLon)
  Vec3 attitudeInertial;          // km
  Vec3 attitudeUnit;              // earth-fixed unit vector
  Vec3 rangeUnit;                 // station to satellite, unit vector
};

// The dialogue's answer: 'E' takes Alon 180 and Alat 0, 'K' the typed degrees.
void TakeAttitude(AttitudeState& a, char answer, double alonDeg, double alatDeg);
void AttitudeSetup(AttitudeState& a, const ElementSet& e);
void AttitudeForOrbit(AttitudeState& a, const OrbitState& o);
void AttitudeForPass(AttitudeState& a, const OrbitState& o);
// Sets t.antennaAngle from t.range and t.rangeVector.
void AntennaAngleForPass(AttitudeState& a, TrackState& t);
