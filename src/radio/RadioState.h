// Radio fields of the program state.
#pragma once
#include "datafiles/FrequencyTable.h"

struct RadioState {
  // The frequencies of the satellite being tracked, taken from the table
  // whenever a satellite is prepared.
  SatelliteFrequencies frequencies;
};
