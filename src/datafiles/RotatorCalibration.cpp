// Loader of the two rotator calibration files.
#include "datafiles/RotatorCalibration.h"

#include "program/Program.h"
#include "datafiles/RecordFile.h"

namespace {

// Decodes record 0 of each calibration file into a RotatorCalibration, with one helper per axis
// that reports failure only by its result. ReadRotatorCalibration passes that result on for the
// early, silent reading, while LoadRotatorCalibration ends the run and names the file that failed.
// Both use the same helpers, so the two readings agree on the layout.
bool ReadAzimuth(const platform::Files& files, RotatorCalibration& c) {
  RecordFile azimuth;
  RecordBuffer record;
  // Read runs only after a successful Open; the record must reach byte 37, the end of the last
  // real.
  if (!azimuth.Open(files, "ROTACAL.DTA", kAzimuthCalibrationRecordSize) || !azimuth.Read(0, record)) return false;
  c.azCountAtRef = DecodeFloat48(record, 2);
  c.azCountAtEnd = DecodeFloat48(record, 8);
  c.azCountsPerDeg = DecodeFloat48(record, 14);
  c.azRefDeg = DecodeFloat48(record, 20);
  // the real at offset 26 is not used
  c.azEndMargin = DecodeFloat48(record, 32);
  return true;
}

bool ReadElevation(const platform::Files& files, RotatorCalibration& c) {
  RecordFile elevation;
  RecordBuffer record;
  if (!elevation.Open(files, "ROTECAL.DTA", kElevationCalibrationRecordSize) || !elevation.Read(0, record))
    return false;
  c.elThresholdDeg = DecodeFloat48(record, 2);
  c.elMaxDeg = DecodeFloat48(record, 8);
  c.elCountAtZero = DecodeFloat48(record, 14);
  c.elCountsPerDeg = DecodeFloat48(record, 20);
  c.elThresholdSaved = c.elThresholdDeg;
  return true;
}

}  // namespace

bool ReadRotatorCalibration(const platform::Files& files, RotatorCalibration& c) {
  // Elevation is not tried when azimuth fails, and on false c may already hold new azimuth values,
  // so use it only on true.
  return ReadAzimuth(files, c) && ReadElevation(files, c);
}

void LoadRotatorCalibration(Program& p) {
  if (p.variant.IsMirvalo()) p.platform.Screen().ClearScreen();
  RotatorCalibration& c = p.calibration;
  if (!ReadAzimuth(p.platform.FileSystem(), c)) FatalFileError(p, "ROTACAL.DTA", "ROTCAL.COM/SUUNTA");
  if (!ReadElevation(p.platform.FileSystem(), c)) FatalFileError(p, "ROTECAL.DTA", "ROTCAL.COM/KORKEUS");
}
