// RADAT.SAT: the catalogue of satellites the operator chooses from, and the
// chosen satellite's element set in memory, with the values the file may
// leave empty (semi-major axis or mean motion) derived.
#pragma once
#include <array>
#include <string>
#include <string_view>

#include "datafiles/Float48.h"
#include "datafiles/RecordFile.h"

struct Program;

struct ElementSet {
  Real48 epochYear;        // two digits, as a real
  int daysInEpochYear = 365;
  Real48 epochDay;         // day of the epoch year with fraction, 1.0 = 1 January 0h UTC
  Real48 inclination;      // radians
  Real48 raan;             // radians, at epoch
  Real48 eccentricity;
  Real48 argPerigee;       // radians, at epoch
  Real48 meanAnomaly;      // degrees, at epoch
  Real48 meanMotion;       // revolutions per day
  Real48 decayRate;        // revolutions per day per day
  Real48 epochOrbit;       // revolution number at epoch
  Real48 semiMajorAxis;    // km
};

constexpr int kElementRecordSize = 78;
constexpr int kElementRecords = 49;
constexpr int kCatalogueNameLength = 13;

struct SatelliteCatalogue {
  std::array<std::string, kElementRecords + 1> entryName;  // 1-based, CP437, 13 characters at most
  std::array<int, kElementRecords + 1> entryNumber{};      // 1-based; entry k is number k
  int satelliteCount = 0;
  int pageFirst = 1, pageLast = 0;  // the window of the next map-screen listing
  int lineColumn = 0;
  int selectedRecord = 0;           // record of the last successful name lookup
};

// What taking an element set gave: the set is in p.elements, or the record's
// values cannot describe an orbit and the previous set was kept.
enum class ElementSetLoad { Taken, Damaged };

// The catalogue from RADAT.SAT (page window back to the first page); a missing
// or short file ends the run through FatalFileError.
void LoadCatalogue(Program& p);
// Lists the catalogue: all entries on the text screen, the current page of
// eight on the map screen (and moves the window on). Sets messageRow3.
void ShowCatalogue(Program& p);
// Looks up the record named satName (the first 13 characters of a longer name
// count, as the catalogue shows them) and takes its element set.
ElementSetLoad LoadElementSet(Program& p, std::string_view satName);
// Whether the set LoadElementSet would take for the name can describe an
// orbit; the set in use and the selection are left as they are.
bool ElementSetUsable(Program& p, std::string_view satName);

// The element set of one RADAT.SAT record, converted and derived. Returns
// Damaged, leaving `e` unchanged, for a record that gives neither a mean
// motion nor a semi-major axis, and for values no real element set holds
// (ElementRecordFault of orbit/ElementLimits.h, the limits the station data
// tool writes within).
ElementSetLoad TakeElementRecord(const RecordBuffer& record, ElementSet& e);
// A record's stored name against a name chosen from the catalogue.
bool SameSatellite(std::string_view recordName, std::string_view chosenName);
