// The station choice: the list of sites on the text screen, the answer, the
// confirmation of the chosen site, and ORVELA's position typed by hand.
#include "datafiles/SiteList.h"

#include <cmath>

#include "program/Program.h"
#include "datafiles/RecordFile.h"
#include "modes/ModeFile.h"
#include "platform/pc/Text.h"

namespace {

// Why a mode file of this many bytes cannot be the program's: the other
// program's records (MIRVALO reads 67 bytes a record, ORVELA 789), no whole
// number of records, or fewer than seven. One line naming the size found and
// the size expected; empty when the file fits.
std::string ModeFileSizeFault(const Variant& v, size_t bytes) {
  const size_t size = static_cast<size_t>(v.modeRecordSize);
  const size_t otherSize = static_cast<size_t>(v.IsOrvela() ? kMirvaloModeRecordSize : kOrvelaModeRecordSize);
  const std::string otherName = v.IsOrvela() ? "MIRVALO" : "ORVELA";
  const std::string expected = std::string(v.name) + " reads " + std::to_string(kModeRecords) + " records of " +
                               std::to_string(size) + " bytes (" + std::to_string(size * kModeRecords) + " bytes)";
  const std::string head = "XPMODES.DTA: " + std::to_string(bytes) + " bytes";
  switch (ModeFileSizeFit(v, bytes)) {
    case ModeFileFit::Fits:
      return "";
    case ModeFileFit::OtherProgram:
      return head + ", records of " + std::to_string(otherSize) + " bytes (" + otherName + "'s mode file), but " +
             expected + "; write it with stationdata build --program " + v.commandName;
    case ModeFileFit::TooFewRecords:
      return head + ", " + std::to_string(bytes / size) + " records of " + std::to_string(size) + " bytes, but " +
             expected;
    case ModeFileFit::NotWholeRecords:
      break;
  }
  return head + ", no whole number of " + std::to_string(size) + "-byte records: " + expected;
}

// The flag of the mode file's first record that takes site record 0 without
// asking. The file must hold all seven schedule records of the program's
// size: one cut short, or the other program's (whose records would be read
// as wrong schedules), is refused here, with the sizes on standard error,
// rather than when a satellite is taken during tracking.
bool ReadUseFirstSite(Program& p) {
  RecordFile modes;
  RecordBuffer record;
  if (!modes.Open(p.platform.FileSystem(), "XPMODES.DTA", p.variant.modeRecordSize))
    FatalFileError(p, "XPMODES.DTA", "XPMODES.COM");
  if (const std::string fault = ModeFileSizeFault(p.variant, modes.Bytes()); !fault.empty()) {
    p.platform.Notices().Tell(fault);
    FatalFileError(p, "XPMODES.DTA", "XPMODES.COM");
  }
  if (!modes.Read(0, record)) FatalFileError(p, "XPMODES.DTA", "XPMODES.COM");
  bool use = ReadByte(record, 2) != 0;
  modes.Close();
  return use;
}

// All six sites; a list shorter than six records is a damaged file.
std::vector<Site> ReadSites(Program& p) {
  RecordFile file;
  RecordBuffer record;
  if (!file.Open(p.platform.FileSystem(), "SITELIST.DTA", kSiteRecordSize)) FatalFileError(p, "SITELIST.DTA", "SITELIST.COM");
  std::vector<Site> sites;
  for (int i = 0; i < kSiteRecords; ++i) {
    if (!file.Read(i, record)) FatalFileError(p, "SITELIST.DTA", "SITELIST.COM");
    sites.push_back(SiteOf(record));
  }
  file.Close();
  return sites;
}

// The list on row 10 onwards; numbers are record number + 1, empty slots left out.
int ShowSites(Program& p, const std::vector<Site>& sites) {
  platform::Display& d = p.platform.Screen();
  At(p, 1, 7);
  WriteLn(p, "Asemapaikkatiedosto  \"SITELIST.DTA\"  sisältää seuraavien vaihtoehtoisten");
  WriteLn(p, "asemapaikkojen tiedot:");
  int listedCount = 0;
  At(p, 1, 10);
  for (int i = 0; i < kSiteRecords; ++i) {
    if (!SiteUsed(sites[i])) continue;
    Write(p, text::IntText(i + 1, 0) + " ");
    Colour(p, 11);
    d.ConsoleWrite(sites[i].name);
    Write(p, "   ");
    Colour(p, 14);
    ++listedCount;
  }
  return listedCount;
}

// Asks until the answer is one of the numbers shown (or 0 where a position can be typed).
int AskSiteNumber(Program& p, const std::vector<Site>& sites) {
  const bool manual = p.variant.manualStation;
  At(p, 1, 12);
  Write(p, manual ? "Valitse asemapaikan numero tai muu paikka <0> " : "Valitse asemapaikan numero ");
  for (;;) {
    At(p, 1, 14);
    ClearEol(p);
    Write(p, "Valinta ? ");
    platform::LineInput in = p.platform.ReadLine();
    if (!in.isInteger) continue;
    if (in.integer == 0 && manual) return 0;
    if (in.integer >= 1 && in.integer <= kSiteRecords && SiteUsed(sites[in.integer - 1]))
      return static_cast<int>(in.integer);
  }
}

// A real typed after a prompt written over the list, which stays in view
// around it. A line that is not a number asks again on the same row: only
// the refused answer is blanked, not the rest of the row.
double AskRealOnRow(Program& p, std::string_view prompt) {
  const int row = p.platform.Screen().WhereY();
  size_t refusedLength = 0;
  for (;;) {
    At(p, 1, row);
    Write(p, prompt);
    if (refusedLength > 0) {
      const int answerCol = p.platform.Screen().WhereX();
      Write(p, std::string(refusedLength, ' '));
      At(p, answerCol, row);
    }
    platform::LineInput in = p.platform.ReadLine();
    if (in.isReal) return in.real;
    refusedLength = in.text.size();
  }
}

void ConfirmSite(Program& p, const Site& site) {
  if (p.variant.IsMirvalo()) p.platform.Screen().ClearScreen();
  const std::string stationName = text::KeepFirst(site.name, 13);
  At(p, 1, 10);
  Write(p, "Asemapaikka: ");
  Colour(p, 11);
  p.platform.Screen().ConsoleWrite(stationName);
  WriteLn(p);
  WriteLn(p);
  Colour(p, 14);
  WriteLn(p, "Leveysaste      " + text::RealText(site.latitudeDeg, 8, 4));
  WriteLn(p, "Pituusaste      " + text::RealText(site.longitudeDeg, 8, 4));
  WriteLn(p, "Korkeus merestä " + text::RealText(site.heightM, 3, 0) + " m");
  At(p, 1, 24);
  p.platform.Delay(2000);
}

}  // namespace

Site SiteOf(const RecordBuffer& r) {
  Site s;
  s.name = ReadShortString(r, 0, 15);
  s.latitudeDeg = DecodeFloat48(r, 16);
  s.longitudeDeg = DecodeFloat48(r, 22);
  s.heightM = DecodeFloat48(r, 28);
  return s;
}

bool SiteUsed(const Site& s) { return s.name.size() > 1; }

Station StationFromDegrees(double latitudeDeg, double longitudeDeg, double heightM) {
  Station s;
  s.latitude = latitudeDeg / 57.295779;
  s.longitude = longitudeDeg / 57.295779;
  s.height = heightM / 1000.0;
  s.sinLongitude = std::sin(s.longitude);
  s.cosLongitude = std::cos(s.longitude);
  s.sinLatitude = std::sin(s.latitude);
  s.cosLatitude = std::cos(s.latitude);
  return s;
}

void ChooseStation(Program& p) {
  const bool useFirstSite = ReadUseFirstSite(p);
  const std::vector<Site> sites = ReadSites(p);

  int choice = 1;
  // The flag takes record 0 only when it holds a site; otherwise the list is shown.
  if (!useFirstSite || !SiteUsed(sites[0])) {
    int listed = ShowSites(p, sites);
    // No site and no way to type one: nothing could ever be accepted.
    if (listed == 0 && !p.variant.manualStation) FatalFileError(p, "SITELIST.DTA", "SITELIST.COM");
    choice = AskSiteNumber(p, sites);
  }

  Site chosen;
  if (choice == 0) {
    At(p, 1, 8);
    WriteLn(p, "Anna sijainti desimaaliluvuin.");
    WriteLn(p);
    chosen.latitudeDeg = AskRealOnRow(p, "Leveys (pohj + etelä -) ? ");
    chosen.longitudeDeg = AskRealOnRow(p, "Pituus (itä  + länsi -) ? ");
    chosen.heightM = AskRealOnRow(p, "Korkeus merestä m       ? ");
  } else {
    chosen = sites[choice - 1];
    ConfirmSite(p, chosen);
  }
  p.station = StationFromDegrees(chosen.latitudeDeg, chosen.longitudeDeg, chosen.heightM);
}
