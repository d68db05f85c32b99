// Loader of the two rotator calibration files.
#include "datafiles/RotatorCalibration.h"

#include "program/Program.h"
#include "datafiles/RecordFile.h"

void LoadRotatorCalibration(Program& p) {
  if (p.variant.IsMirvalo()) p.platform.Screen().ClearScreen();
  RotatorCalibration& c = p.calibration;
  RecordBuffer record;

  RecordFile azimuth;
  bool opened = azimuth.Open(p.platform.FileSystem(), "ROTACAL.DTA", kAzimuthCalibrationRecordSize);
  bool read = opened && azimuth.Read(0, record);
  if (!opened || !read) FatalFileError(p, "ROTACAL.DTA", "ROTCAL.COM/SUUNTA");
  c.azCountAtRef = DecodeFloat48(record, 2);
  c.azCountAtEnd = DecodeFloat48(record, 8);
  c.azCountsPerDeg = DecodeFloat48(record, 14);
  c.azRefDeg = DecodeFloat48(record, 20);
  // the real at offset 26 is not used
  c.azEndMargin = DecodeFloat48(record, 32);
  azimuth.Close();

  RecordFile elevation;
  opened = elevation.Open(p.platform.FileSystem(), "ROTECAL.DTA", kElevationCalibrationRecordSize);
  read = opened && elevation.Read(0, record);
  if (!opened || !read) FatalFileError(p, "ROTECAL.DTA", "ROTCAL.COM/KORKEUS");
  c.elThresholdDeg = DecodeFloat48(record, 2);
  c.elMaxDeg = DecodeFloat48(record, 8);
  c.elCountAtZero = DecodeFloat48(record, 14);
  c.elCountsPerDeg = DecodeFloat48(record, 20);
  c.elThresholdSaved = c.elThresholdDeg;
  elevation.Close();
}
