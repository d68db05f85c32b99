// ROTACAL.DTA and ROTECAL.DTA: how the rotators' raw counts relate to azimuth
// and elevation, read once at start-up.
#pragma once
#include "datafiles/Float48.h"
#include "platform/pc/Files.h"

struct Program;

struct RotatorCalibration {
  // azimuth
  Real48 azCountAtRef;    // count at the reference azimuth
  Real48 azCountAtEnd;    // count at the end of the rotation range
  Real48 azCountsPerDeg;
  Real48 azRefDeg;        // the reference azimuth, degrees
  Real48 azEndMargin;     // counts kept from the ends of the range
  // elevation
  Real48 elThresholdDeg;  // working threshold; changed during tracking
  Real48 elMaxDeg;
  Real48 elCountAtZero;
  Real48 elCountsPerDeg;
  Real48 elThresholdSaved;  // the threshold as loaded, restored at every new satellite
};

constexpr int kAzimuthCalibrationRecordSize = 38;
constexpr int kElevationCalibrationRecordSize = 26;

// Both files read without a word on failure (false): for the devices that
// need the calibration before the program reads it.
bool ReadRotatorCalibration(const platform::Files& files, RotatorCalibration& c);
// Fills p.calibration from both files; a missing file, or one too short for
// its record, ends the run through FatalFileError.
void LoadRotatorCalibration(Program& p);
