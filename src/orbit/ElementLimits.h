// What a stored element set may hold. One definition for the programs, which
// refuse a set beyond it as damaged, and for the station data tool, which
// writes no set the programs would refuse: the ranges of the RADAT.SAT
// fields, the values derived from them, and the characters of a name.
#pragma once
#include <cstdint>
#include <string>

#include "datafiles/RecordFile.h"

struct ElementFieldLimit {
  const char* field;  // the field's name in the station description
  int offset;         // in the 78-byte record
  double low, high;   // inclusive
};

// The ranges of the stored fields (the year is the 16-bit integer, the others
// 48-bit reals). The angles may lie up to a turn either side of 0..360; a
// semi-major axis below 1000 km and a mean motion below 0.1 stand for "not
// given" and are derived from the other one.
constexpr ElementFieldLimit kElementFieldLimits[] = {
    {"epochYear", 16, 0, 99},          {"epochDay", 18, 0, 367},        {"inclination", 24, -360, 720},
    {"raan", 30, -360, 720},           {"eccentricity", 36, 0, 1},      {"argPerigee", 42, -360, 720},
    {"meanAnomaly", 48, -360, 720},    {"meanMotion", 54, 0, 20},       {"decayRate", 60, -1, 1},
    {"epochOrbit", 66, -1e8, 1e8},     {"semiMajorAxis", 72, 0, 2.5e6},
};
// The orbit the values describe, given or derived: inside the earth below
// 6000 km, beyond the moon above 2.5e6 km.
constexpr double kMeanMotionLow = 0.01, kMeanMotionHigh = 20;
constexpr double kSemiMajorAxisLow = 6000, kSemiMajorAxisHigh = 2.5e6;

// A name is shown through the console, where the bytes below 20h are control
// characters (a bell, a line feed...), not letters.
inline bool IsNameCharacter(uint8_t cp437) { return cp437 >= 0x20; }

// The mean motion and semi-major axis of a record after the derivation of the
// one left empty. False when the record gives neither.
struct DerivedOrbit {
  double meanMotion = 0, semiMajorAxis = 0;
};
bool DeriveOrbit(const RecordBuffer& record, DerivedOrbit& out);

// Why the element set of a 78-byte record cannot describe an orbit: the
// field at fault (nullptr when there is none) and what is wrong with it.
struct ElementFault {
  const char* field = nullptr;
  std::string text;  // "999.9 is outside -360..720", "must be below 1", ...
  explicit operator bool() const { return field != nullptr; }
};
ElementFault ElementFieldFault(const ElementFieldLimit& limit, double value);
ElementFault ElementRecordFault(const RecordBuffer& record);
