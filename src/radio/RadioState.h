// Radio fields of the program state: the frequencies of the tracked
// satellite, the Doppler sample, the Up/Down pulse tuning and the CAT step.
#pragma once
#include <set>
#include <string>

#include "datafiles/FrequencyTable.h"

struct RadioState {
  // The frequencies of the satellite being tracked, taken from the table
  // whenever a satellite is prepared (pulseTuningOn among them).
  SatelliteFrequencies frequencies;

  // Doppler: the range and UTC time of day of the last sample (both 0: no
  // sample yet), and what the last step derived from two samples.
  double dopplerRefRange = 0;  // km
  double dopplerRefTime = 0;   // hours
  double approachSpeed = 0;    // km/h, positive when the satellite comes closer
  double rxFreq = 0;           // MHz, the Doppler-corrected receive frequency
  double dopplerPerMHz = 0;    // Hz of shift per MHz of carrier

  // Up/Down pulse tuning: the receiver is taken to be on tunedFreq after
  // pulsesGiven Down pulses from the satellite's start frequency.
  bool pulseRestart = true;
  double tunedFreq = 0;  // MHz
  int pulsesGiven = 0;
  bool upDownMode = false;  // no CAT file: the satellite is tuned by pulses only

  // CAT: the tracked satellite's CAT file has been dealt with since it was taken.
  bool catStartDone = false;
  // The CAT files for the radio daemon found in a run without one (each told once).
  std::set<std::string> daemonFilesTold;
};
