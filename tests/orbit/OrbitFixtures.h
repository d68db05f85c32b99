// Small builders shared by the orbit tests: RADAT.SAT record bytes and an
// element set in memory from the values of a two-line element set.
#pragma once
#include <string>
#include <vector>

#include "orbit/ElementSet.h"
#include "support/TestSupport.h"

namespace orbit_test {

struct ElementValues {
  std::string name = "AO-10";
  int epochYear = 92;
  double epochDay = 100.5, inclination = 98.6, raan = 120, eccentricity = 0.001, argPerigee = 90,
         meanAnomaly = 270, meanMotion = 14.2, decayRate = 0, epochOrbit = 1000, semiMajorAxis = 0;
};

inline std::vector<uint8_t> ElementRecordBytes(const ElementValues& v) {
  std::vector<uint8_t> b;
  testing_support::PutShortString(b, v.name, 15);
  testing_support::PutInt16(b, v.epochYear);
  for (double x : {v.epochDay, v.inclination, v.raan, v.eccentricity, v.argPerigee, v.meanAnomaly, v.meanMotion,
                   v.decayRate, v.epochOrbit, v.semiMajorAxis})
    testing_support::PutFloat48(b, x);
  return b;
}

// RADAT.SAT of 49 records: the given ones first, then empty slots.
inline std::vector<uint8_t> ElementFileBytes(const std::vector<ElementValues>& sets) {
  std::vector<uint8_t> b;
  for (int i = 0; i < kElementRecords; ++i) {
    ElementValues v;
    if (i < static_cast<int>(sets.size())) v = sets[i];
    else v.name = "";
    auto r = ElementRecordBytes(v);
    b.insert(b.end(), r.begin(), r.end());
  }
  return b;
}

inline ElementSet ElementsOf(const ElementValues& v) {
  ElementSet e;
  if (TakeElementRecord(ElementRecordBytes(v), e) != ElementSetLoad::Taken) std::abort();
  return e;
}

}  // namespace orbit_test
