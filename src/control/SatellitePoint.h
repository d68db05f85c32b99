// The sub-satellite point of the current pass on the map: computed from the
// orbit and handed to the map marks in the mode the loop is in.
#pragma once

struct Program;

// Marker and footprint while no search runs, a ground-track point during a search.
void DrawSatellitePoint(Program& p);
