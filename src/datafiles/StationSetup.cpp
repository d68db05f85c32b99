// Loader of STNSETUP.DTA and its missing-file message block.
#include "datafiles/StationSetup.h"

#include "program/Program.h"
#include "datafiles/RecordFile.h"

// Reads the single record of the station's settings into p.setup, each field from a fixed byte
// offset. It has to run before InitialiseScreenValues and the adapter detection, which copy the
// map colour from p.setup.
void LoadStationSetup(Program& p) {
  RecordFile file;
  RecordBuffer record;
  if (!file.Open(p.platform.FileSystem(), "STNSETUP.DTA", kStationSetupRecordSize))
    MissingFileBlock(p, "STNSETUP.DTA",
                     {"Käytä ohjelmaa  STNSETUP.COM, jolla tallennataan joukko ohjelman tarvit-",
                      "semia perustietoja kuten  käytetyn rinnakkaisportin numero, kartan väri-",
                      "koodi, vastaanottimen taajuusohjauksen muuttujia, antennin ohjauskynnys",
                      "(kulmapoikkeama, joka aiheuttaa antennien ohjauksen) jne."});
  // A file shorter than its one record is damaged: reported like a bad data file.
  if (!file.Read(0, record)) FatalFileError(p, "STNSETUP.DTA", "STNSETUP.COM");
  StationSetup& s = p.setup;
  // Five 16-bit integers end at byte 9, the two six-byte reals take bytes 10-15 and 16-21, and the
  // flag at 22 completes the 23-byte record.
  s.setupMapColour = ReadInt16(record, 0);
  s.reservedWord = ReadInt16(record, 2);
  s.printerPort = ReadInt16(record, 4);
  s.pulseMs = ReadInt16(record, 6);
  s.utcOffsetHours = ReadInt16(record, 8);
  s.controlThresholdDeg = DecodeFloat48(record, 10);
  s.tuningStepKHz = DecodeFloat48(record, 16);
  s.pulseBeep = ReadByte(record, 22);
  // Not stored in the file: 5 kHz becomes 0.005 MHz.
  s.tuningStepMHz = s.tuningStepKHz / 1000.0;
  file.Close();
}
