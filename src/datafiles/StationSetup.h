// STNSETUP.DTA: the station's basic settings, read first of all.
#pragma once
#include "datafiles/Float48.h"

struct Program;

struct StationSetup {
  int setupMapColour = 0;  // colour of the map's land areas
  int reservedWord = 0;    // read and kept, used by nothing
  int printerPort = 0;     // 1: registers at 378h-37Ah; any other value 278h-27Ah
  int pulseMs = 0;         // tuning pulse length and the pause after it
  int utcOffsetHours = 0;  // PC clock minus UTC, whole hours
  Real48 controlThresholdDeg;
  Real48 tuningStepKHz;
  int pulseBeep = 0;       // non-zero: every tuning pulse beeps
  Real48 tuningStepMHz;    // tuningStepKHz / 1000
};

constexpr int kStationSetupRecordSize = 23;

// Fills p.setup, or ends the run with the file's own message block.
void LoadStationSetup(Program& p);
