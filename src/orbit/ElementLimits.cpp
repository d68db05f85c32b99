// The limits of a stored element set, and the derivation of the mean motion
// or semi-major axis that a record leaves empty.
#include "orbit/ElementLimits.h"

#include <cmath>
#include <cstdio>

namespace {

constexpr double kGravityConstant = 75369793000000.0;  // km^3 rev^2 / day^2

double AxisFromMotion(double meanMotion) { return std::exp(std::log(kGravityConstant / (meanMotion * meanMotion)) / 3); }

std::string Number(double v) {
  char buf[40];
  std::snprintf(buf, sizeof buf, "%.10g", v);
  return buf;
}

std::string Outside(double v, double low, double high) { return Number(v) + " is outside " + Number(low) + ".." + Number(high); }

double StoredValue(const RecordBuffer& r, const ElementFieldLimit& f) {
  return f.offset == 16 ? ReadInt16(r, 16) : DecodeFloat48(r, f.offset);
}

}  // namespace

bool DeriveOrbit(const RecordBuffer& r, DerivedOrbit& out) {
  double meanMotion = DecodeFloat48(r, 54);
  double semiMajorAxis = DecodeFloat48(r, 72);
  const bool axisGiven = semiMajorAxis >= 1000;
  // Neither given: the derivation would divide by zero.
  if (!axisGiven && meanMotion == 0.0) return false;
  if (semiMajorAxis == 0.0 && meanMotion < 0.1) return false;
  if (!axisGiven) semiMajorAxis = AxisFromMotion(meanMotion);
  if (meanMotion < 0.1) meanMotion = std::sqrt(kGravityConstant / (semiMajorAxis * semiMajorAxis * semiMajorAxis));
  if (semiMajorAxis < 0.1) semiMajorAxis = AxisFromMotion(meanMotion);
  out.meanMotion = meanMotion;
  out.semiMajorAxis = semiMajorAxis;
  return true;
}

ElementFault ElementFieldFault(const ElementFieldLimit& f, double v) {
  if (v >= f.low && v <= f.high) return {};
  return {f.field, Outside(v, f.low, f.high)};
}

ElementFault ElementRecordFault(const RecordBuffer& r) {
  for (const ElementFieldLimit& f : kElementFieldLimits)
    if (ElementFault fault = ElementFieldFault(f, StoredValue(r, f))) return fault;
  if (DecodeFloat48(r, 36) >= 1.0) return {"eccentricity", "must be below 1"};
  DerivedOrbit o;
  if (!DeriveOrbit(r, o))
    return {"meanMotion", "give a mean motion of at least 0.1 or a semiMajorAxis of at least 1000 km"};
  // An orbit inside the earth or beyond the moon's would carry overflows into
  // every value computed from it. A derived value is the fault of the field
  // it was derived from.
  const char* motionField = DecodeFloat48(r, 54) >= 0.1 ? "meanMotion" : "semiMajorAxis";
  const char* axisField = DecodeFloat48(r, 72) >= 1000 ? "semiMajorAxis" : "meanMotion";
  if (!(o.meanMotion >= kMeanMotionLow && o.meanMotion <= kMeanMotionHigh))
    return {motionField, "the mean motion " + Number(o.meanMotion) + " revolutions a day (given or derived) is outside " +
                              Number(kMeanMotionLow) + ".." + Number(kMeanMotionHigh)};
  if (!(o.semiMajorAxis >= kSemiMajorAxisLow && o.semiMajorAxis <= kSemiMajorAxisHigh))
    return {axisField, "the semi-major axis " + Number(o.semiMajorAxis) + " km (given or derived) is outside " +
                                 Number(kSemiMajorAxisLow) + ".." + Number(kSemiMajorAxisHigh)};
  return {};
}
