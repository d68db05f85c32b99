// Loading the catalogue and the chosen element set from RADAT.SAT, and the
// catalogue listing on the text screen and on the map screen.
#include <algorithm>
#include <cmath>

#include "program/Program.h"
#include "orbit/ElementSet.h"
#include "orbit/ElementLimits.h"
#include "platform/pc/Text.h"

namespace {

// Both the start-up catalogue and the later lookups by name open the file here. A failed open goes
// to FatalFileError, so callers carry on without testing a result.
void OpenElementFile(Program& p, RecordFile& file) {
  if (!file.Open(p.platform.FileSystem(), "RADAT.SAT", kElementRecordSize)) FatalFileError(p, "RADAT.SAT", "KEPLEDIT.COM");
}

// A file shorter than its 49 records is damaged: reported like a bad data file.
void ReadElementRecord(Program& p, const RecordFile& file, int n, RecordBuffer& record) {
  if (!file.Read(n, record)) FatalFileError(p, "RADAT.SAT", "KEPLEDIT.COM");
}

}  // namespace

// Only the recorded name is cut. A stored name of 15 characters matches its 13-character listing,
// while a chosen name longer than 13 equals nothing.
bool SameSatellite(std::string_view recordName, std::string_view chosenName) {
  return recordName.substr(0, kCatalogueNameLength) == chosenName;
}

ElementSetLoad TakeElementRecord(const RecordBuffer& r, ElementSet& out) {
  // The name takes bytes 0 to 15, a length byte and up to 15 characters, so the numbers begin at
  // byte 16.
  const double epochYear = ReadInt16(r, 16);
  DerivedOrbit orbit;
  // Both tests come before the first write to `out`, which is what keeps the caller's previous set
  // on Damaged.
  if (ElementRecordFault(r) || !DeriveOrbit(r, orbit)) return ElementSetLoad::Damaged;
  const double meanMotion = orbit.meanMotion, semiMajorAxis = orbit.semiMajorAxis;

  ElementSet e;
  e.epochYear = epochYear;
  // A year divisible by four leaves no fraction: 88 / 4 = 22.0 gives 366, 87 / 4 = 21.75 gives
  // 365. Year 0 also counts as a leap year, as 2000 was.
  e.daysInEpochYear = std::fmod(epochYear / 4, 1.0) == 0.0 ? 366 : 365;
  e.epochDay = DecodeFloat48(r, 18);
  // The record holds degrees: 98 becomes 1.710423 radians. The mean anomaly below stays in degrees
  // because SetupPropagation divides it by 360.
  e.inclination = DecodeFloat48(r, 24) / 57.295779;
  e.raan = DecodeFloat48(r, 30) / 57.295779;
  e.eccentricity = DecodeFloat48(r, 36);
  e.argPerigee = DecodeFloat48(r, 42) / 57.295779;
  e.meanAnomaly = DecodeFloat48(r, 48);
  e.meanMotion = meanMotion;
  e.decayRate = DecodeFloat48(r, 60);
  e.epochOrbit = DecodeFloat48(r, 66);
  e.semiMajorAxis = semiMajorAxis;
  out = e;
  return ElementSetLoad::Taken;
}

void LoadCatalogue(Program& p) {
  SatelliteCatalogue& c = p.catalogue;
  RecordFile file;
  RecordBuffer record;
  OpenElementFile(p, file);
  c.satelliteCount = 0;
  for (int i = 0; i < kElementRecords; ++i) {
    ReadElementRecord(p, file, i, record);
    std::string name = ReadShortString(record, 0, 15);
    // Names of no or one character mark an unused record. Entries are packed, so with record 0
    // unused, record 1 becomes entry 1; an entry number therefore cannot serve as a record number.
    if (name.size() < 2) continue;
    ++c.satelliteCount;
    c.entryName[c.satelliteCount] = text::KeepFirst(name, kCatalogueNameLength);
    c.entryNumber[c.satelliteCount] = c.satelliteCount;
  }
  file.Close();
  c.pageFirst = 1;
  c.pageLast = std::min(c.satelliteCount, 8);
}

void ShowCatalogue(Program& p) {
  SatelliteCatalogue& c = p.catalogue;
  const bool mapScreen = p.platform.Screen().InGraphics();
  // The console library on the text screen, the DOS output on the map screen.
  auto out = [&](const std::string& cp437) {
    if (mapScreen) WriteDosText(p, cp437);
    else p.platform.Screen().ConsoleWrite(cp437);
  };
  c.lineColumn = 0;
  p.console.messageRow3 = 3;
  ClearMessageRow2(p);
  ClearMessageRow1(p);
  if (!mapScreen) c.pageLast = c.satelliteCount;
  for (int k = c.pageFirst; k <= c.pageLast; ++k) {
    ++c.lineColumn;
    // The fifth entry opens a new row. The text screen restarts the count, so it breaks after
    // every four; the map screen counts on to 8 and breaks once, giving two rows of four.
    if (c.lineColumn == 5) {
      if (mapScreen) {
        At(p, 1, p.console.messageRow2);
      } else {
        WriteLn(p);
        c.lineColumn = 1;
        ++p.console.messageRow3;
      }
    }
    Colour(p, 11);
    const std::string& name = c.entryName[k];
    // Right-aligns the name in 14 columns. The minimum keeps the unsigned subtraction from
    // wrapping for a longer name.
    out(std::string(14 - std::min<size_t>(name.size(), 14), ' ') + name);
    Colour(p, 14);
    out(" * " + text::IntText(c.entryNumber[k], 2));
  }
  // With 20 satellites the map pages run 1-8, 9-16, 17-20 and then 1-8 again. A text listing has
  // reached the last entry and so goes back to the first page.
  if (c.satelliteCount > c.pageLast) {
    c.pageFirst += 8;
    c.pageLast = std::min(c.pageLast + 8, c.satelliteCount);
  } else {
    c.pageFirst = 1;
    c.pageLast = std::min(c.satelliteCount, 8);
  }
  if (!mapScreen) {
    p.console.messageRow3 += 4;
    WriteLn(p);
  }
  Colour(p, 14);
}

namespace {

// The record RADAT.SAT holds for the name, read into `record`: the whole file
// is scanned and with equal names the last record wins; with none, `current`.
int SelectElementRecord(Program& p, std::string_view satName, int current, RecordBuffer& record) {
  RecordFile file;
  OpenElementFile(p, file);
  int selected = current;
  for (int i = 0; i < kElementRecords; ++i) {
    ReadElementRecord(p, file, i, record);
    std::string name = ReadShortString(record, 0, 15);
    if (name.size() >= 2 && SameSatellite(name, satName)) selected = i;
  }
  // After the scan the buffer holds the last record of the file, so the chosen one must be read
  // again.
  ReadElementRecord(p, file, selected, record);
  return selected;
}

}  // namespace

// The selection moves before the values are checked: after Damaged, selectedRecord points at the
// rejected record while p.elements still holds the earlier set.
ElementSetLoad LoadElementSet(Program& p, std::string_view satName) {
  RecordBuffer record;
  p.catalogue.selectedRecord = SelectElementRecord(p, satName, p.catalogue.selectedRecord, record);
  return TakeElementRecord(record, p.elements);
}

bool ElementSetUsable(Program& p, std::string_view satName) {
  RecordBuffer record;
  SelectElementRecord(p, satName, p.catalogue.selectedRecord, record);
  ElementSet probe;
  return TakeElementRecord(record, probe) == ElementSetLoad::Taken;
}
