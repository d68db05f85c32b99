// SITELIST.DTA and the station choice: the station's position, chosen once at
// start-up from the list of sites (or, in ORVELA, typed in), in radians and
// kilometres with its sines and cosines.
#pragma once
#include <string>

#include "datafiles/Float48.h"
#include "datafiles/RecordFile.h"

struct Program;

struct Station {
  Real48 latitude;   // radians, north positive (geodetic)
  Real48 longitude;  // radians, east positive
  Real48 height;     // kilometres above sea level
  Real48 sinLongitude, cosLongitude;
  Real48 sinLatitude, cosLatitude;
};

constexpr int kSiteRecordSize = 34;
constexpr int kSiteRecords = 6;

// One record of SITELIST.DTA as stored.
struct Site {
  std::string name;  // CP437, as stored (up to 15 characters)
  double latitudeDeg = 0, longitudeDeg = 0, heightM = 0;
};
Site SiteOf(const RecordBuffer& record);
// A record holds a site when its name has more than one character.
bool SiteUsed(const Site& s);

// Position in degrees and metres -> Station (radians, kilometres, sines and cosines).
Station StationFromDegrees(double latitudeDeg, double longitudeDeg, double heightM);

// The station choice of the start-up: reads the header record of the mode file
// (whose flag can take the first site without asking) and the site list, lets
// the operator choose, and fills p.station. A missing or short mode file (or
// one of the other program's record size, told on standard error) or site
// list ends the run through FatalFileError, and so does a site list with
// no site at all where no position can be typed in.
void ChooseStation(Program& p);

