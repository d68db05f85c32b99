// The marks over the world map: the station cross, the satellite's marker
// and coverage footprint, and the predicted ground track. Every mark inverts
// map pixels between the sea and land colours and is removed by inverting
// them again, so the map under it is never redrawn.
#pragma once
#include "display/DisplayState.h"

struct Program;

// A land pixel becomes sea and any other pixel land.
void InvertPixel(Program& p, int x, int y);
// The cross at the station (latitude and longitude in radians), or
// "Ulkona kartalta" at (6, 18) for a station beyond 75 degrees.
void DrawStationCross(Program& p, double latitude, double longitude);
// The outside-the-map note, then with passKnown the marker and footprint of
// the sub-satellite point, without it one more point of the ground track
// (which reads only the point of the fix, not its horizon circle).
void DrawSubPoint(Program& p, const SubSatelliteFix& fix, bool passKnown);
// Inverts back the marker and footprint of the last DrawSubPoint.
void EraseMarkerAndFootprint(Program& p);
// Inverts back the whole ground track.
void EraseTrail(Program& p);
// The display part of taking another satellite: the old track erased, the
// header and value lines blanked; MIRVALO puts the map image back and marks
// the station (latitude and longitude in radians) again.
void ResetSatelliteDisplay(Program& p, double stationLatitude, double stationLongitude);
// The footprint's first azimuth and its step for a satellite of semi-major
// axis a (km): about sqrt(a) / 2 rounds around the circle.
void SetFootprintAngles(Program& p, double semiMajorAxisKm);
