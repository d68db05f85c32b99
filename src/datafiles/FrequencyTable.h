// RIGTUNE.DTA: the radio frequencies of the satellites the station works, and
// the values in force for the satellite being tracked.
#pragma once
#include <array>
#include <string>
#include <string_view>

#include "datafiles/Float48.h"

struct Program;

struct FrequencyEntry {
  std::string rigSatName;  // CP437, at most 13 characters
  bool fsk = false;        // the satellite sends FSK
  Real48 uplinkMHz, downlinkMHz;
  Real48 tuneStartMHz;     // 0: no tuning; above 10: pulse tuning
  Real48 offsetMHz;        // the file's offset in kHz, / 1000
};

constexpr int kFrequencyRecordSize = 41;
constexpr int kFrequencyEntries = 21;
// A frequency of an entry above this is filled in (a start frequency there
// switches pulse tuning on); 0 or a little above is an entry left empty.
constexpr double kFilledInAboveMHz = 10.0;

struct FrequencyTable {
  std::array<FrequencyEntry, kFrequencyEntries> entries;
};

// The frequencies of the satellite being tracked; all 0 when it has no entry.
struct SatelliteFrequencies {
  Real48 uplinkFreq, downlinkFreq, tuneStartFreq, offsetMHz;  // MHz
  bool pulseTuningOn = false;
  bool fsk = false;     // the entry's FSK flag, for the frequency summary
  int entry = -1;       // the entry found, -1 for none
};

// Fills p.frequencies; a missing file shows the file's message block and ends
// the run, a short one ends it through FatalFileError.
void LoadFrequencyTable(Program& p);
// The first entry whose name equals the satellite's name exactly (case and
// length count).
SatelliteFrequencies FindSatelliteFrequencies(const FrequencyTable& table, std::string_view satName);
