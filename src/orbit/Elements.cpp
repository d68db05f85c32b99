// Loading the catalogue and the chosen element set from RADAT.SAT, and the
// catalogue listing on the text screen and on the map screen.
#include <algorithm>
#include <cmath>

#include "program/Program.h"
#include "orbit/ElementSet.h"
#include "platform/Text.h"

namespace {

constexpr double kGravityConstant = 75369793000000.0;  // km^3 rev^2 / day^2

double AxisFromMotion(double meanMotion) { return std::exp(std::log(kGravityConstant / (meanMotion * meanMotion)) / 3); }

void OpenElementFile(Program& p, RecordFile& file) {
  if (!file.Open(p.platform.FileSystem(), "RADAT.SAT", kElementRecordSize)) FatalFileError(p, "RADAT.SAT", "KEPLEDIT.COM");
}

// A file shorter than its 49 records is damaged: reported like a bad data file.
void ReadElementRecord(Program& p, const RecordFile& file, int n, RecordBuffer& record) {
  if (!file.Read(n, record)) FatalFileError(p, "RADAT.SAT", "KEPLEDIT.COM");
}

}  // namespace

bool SameSatellite(std::string_view recordName, std::string_view chosenName) {
  return recordName.substr(0, kCatalogueNameLength) == chosenName;
}

ElementSetLoad TakeElementRecord(const RecordBuffer& r, ElementSet& out) {
  const double epochYear = ReadInt16(r, 16);
  const double epochDay = DecodeFloat48(r, 18);
  const double eccentricity = DecodeFloat48(r, 36);
  double meanMotion = DecodeFloat48(r, 54);
  double semiMajorAxis = DecodeFloat48(r, 72);

  if (!(eccentricity >= 0.0 && eccentricity < 1.0)) return ElementSetLoad::Damaged;
  const bool axisGiven = semiMajorAxis >= 1000;
  if (!axisGiven && meanMotion == 0.0) return ElementSetLoad::Damaged;
  if (semiMajorAxis == 0.0 && meanMotion < 0.1) return ElementSetLoad::Damaged;
  if (!axisGiven) semiMajorAxis = AxisFromMotion(meanMotion);
  if (meanMotion < 0.1) meanMotion = std::sqrt(kGravityConstant / (semiMajorAxis * semiMajorAxis * semiMajorAxis));
  if (semiMajorAxis < 0.1) semiMajorAxis = AxisFromMotion(meanMotion);
  if (!(semiMajorAxis > 0.0)) return ElementSetLoad::Damaged;
  // Values no satellite's elements can hold: an orbit inside the earth or
  // beyond the moon's, an epoch that is no day of the year, angles beyond a
  // turn. Left in, they would carry overflows into every computed value.
  auto within = [](double x, double low, double high) { return x >= low && x <= high; };
  if (!within(meanMotion, 0.01, 20.0) || !within(semiMajorAxis, 6000.0, 2.5e6) || !within(epochDay, 0.0, 367.0) ||
      !within(std::fabs(DecodeFloat48(r, 60)), 0.0, 1.0) || !within(std::fabs(DecodeFloat48(r, 66)), 0.0, 1e8))
    return ElementSetLoad::Damaged;
  for (int offset : {24, 30, 42, 48})
    if (!within(DecodeFloat48(r, offset), -360.0, 720.0)) return ElementSetLoad::Damaged;

  ElementSet e;
  e.epochYear = epochYear;
  e.daysInEpochYear = std::fmod(epochYear / 4, 1.0) == 0.0 ? 366 : 365;
  e.epochDay = epochDay;
  e.inclination = DecodeFloat48(r, 24) / 57.295779;
  e.raan = DecodeFloat48(r, 30) / 57.295779;
  e.eccentricity = eccentricity;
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
    out(std::string(14 - std::min<size_t>(name.size(), 14), ' ') + name);
    Colour(p, 14);
    out(" * " + text::IntText(c.entryNumber[k], 2));
  }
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
  ReadElementRecord(p, file, selected, record);
  return selected;
}

}  // namespace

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
