// Loader of STNSETUP.DTA and its missing-file message block.
#include "datafiles/StationSetup.h"

#include "control/Program.h"
#include "datafiles/RecordFile.h"
#include "platform/ProgramExit.h"

namespace {

[[noreturn]] void StationSetupMissing(Program& p) {
  platform::Display& d = p.platform.Screen();
  d.ClearScreen();
  d.GotoXY(1, 8);
  d.SetTextColour(12);
  d.ConsoleWrite("\a");
  WriteLn(p, "Tiedosto STNSETUP.DTA puuttuu.");
  WriteLn(p);
  d.SetTextColour(14);
  WriteLn(p, "Käytä ohjelmaa  STNSETUP.COM, jolla tallennataan joukko ohjelman tarvit-");
  WriteLn(p, "semia perustietoja kuten  käytetyn rinnakkaisportin numero, kartan väri-");
  WriteLn(p, "koodi, vastaanottimen taajuusohjauksen muuttujia, antennin ohjauskynnys");
  WriteLn(p, "(kulmapoikkeama, joka aiheuttaa antennien ohjauksen) jne.");
  d.SetTextColour(14);
  d.GotoXY(79, 24);
  throw ProgramExit{1, ""};
}

}  // namespace

void LoadStationSetup(Program& p) {
  RecordFile file;
  RecordBuffer record;
  if (!file.Open(p.platform.FileSystem(), "STNSETUP.DTA", kStationSetupRecordSize))
    StationSetupMissing(p);
  // A file shorter than its one record is damaged: reported like a bad data file.
  if (!file.Read(0, record)) FatalFileError(p, "STNSETUP.DTA", "STNSETUP.COM");
  StationSetup& s = p.setup;
  s.setupMapColour = ReadInt16(record, 0);
  s.reservedWord = ReadInt16(record, 2);
  s.printerPort = ReadInt16(record, 4);
  s.pulseMs = ReadInt16(record, 6);
  s.utcOffsetHours = ReadInt16(record, 8);
  s.controlThresholdDeg = DecodeFloat48(record, 10);
  s.tuningStepKHz = DecodeFloat48(record, 16);
  s.pulseBeep = ReadByte(record, 22);
  s.tuningStepMHz = s.tuningStepKHz / 1000.0;
  file.Close();
}
