// The sub-satellite point handed from the orbit to the map marks.
#include "control/SatellitePoint.h"

#include <cmath>

#include "program/Program.h"
#include "display/MapMarks.h"
#include "orbit/TrackState.h"

void DrawSatellitePoint(Program& p) {
  // A point of the ground track (during a search, at every step) needs the
  // point alone; the marker and footprint also the horizon circle.
  const bool marker = p.tracking.passKnown;
  if (marker) SubSatellitePoint(p);
  else GroundTrackPoint(p);
  const TrackState& t = p.track;
  SubSatelliteFix fix;
  fix.latitude = t.subLatitude;
  fix.longitude = t.subLongitude;
  fix.sinLatitude = t.subSinLatitude;
  fix.cosLatitude = t.subPointCos;
  fix.horizonCos = t.horizonCos;
  fix.horizonSin = t.horizonSin;
  DrawSubPoint(p, fix, marker);
}
