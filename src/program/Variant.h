// What makes MIRVALO and ORVELA different programs: a record handed in by each
// program's main(). Everything else is one source, built once.
#pragma once
#include <cmath>
#include <limits>
#include <string>

enum class ProgramKind { Mirvalo, Orvela };

// The record of the mode file XPMODES.DTA in each program (modeRecordSize).
constexpr int kOrvelaModeRecordSize = 789, kMirvaloModeRecordSize = 67;

struct Variant {
  ProgramKind kind;
  const char* name;         // "ORVELA" / "MIRVALO"
  const char* commandName;  // "orvela" / "mirvalo"
  const char* versionText;  // "04.05.92"
  int modeRecordSize;       // XPMODES.DTA record: 789 in ORVELA, 67 in MIRVALO
  bool halvesAwayFromZero;  // rounding of exact halves: ORVELA away from zero, MIRVALO to even
  bool acceptsCga;          // ORVELA runs on VGA or CGA, MIRVALO on VGA only
  bool manualStation;       // ORVELA lets the operator type a station position
  bool timedPeriods;        // ORVELA supports timed transponder operation periods
  int dialogueRow;          // first row of the start-up questions: 18 in ORVELA, 21 in MIRVALO

  bool IsOrvela() const { return kind == ProgramKind::Orvela; }
  bool IsMirvalo() const { return kind == ProgramKind::Mirvalo; }
};

// The two programs' variants (defined once, used by main() and by tests).
extern const Variant kOrvela;
extern const Variant kMirvalo;

// Rounding of a real to an integer by the program's rule for exact halves.
// A value beyond the range of long (a damaged site's latitude, say) gives the
// nearest end of the range, and not a number gives 0, so that no conversion
// overflows. The same as std::round (ORVELA) or std::nearbyint in the
// default rounding mode (MIRVALO) and then the conversion, without a call
// into the mathematical library: the map projection rounds at every step of
// the next-pass search.
inline long RoundToInteger(const Variant& v, double x) {
  constexpr double kLimit = 9223372036854775808.0;  // 2^63, the first value beyond long
  constexpr double kWhole = 4503599627370496.0;     // 2^52: from here on every real is an integer
  static_assert(sizeof(long) == 8, "the limit is that of a 64-bit long");
  if (!(std::fabs(x) < kWhole)) {
    if (std::isnan(x)) return 0;
    if (x >= kLimit) return std::numeric_limits<long>::max();
    if (x < -kLimit) return std::numeric_limits<long>::min();
    return static_cast<long>(x);
  }
  const long whole = static_cast<long>(x);              // towards zero
  const double part = x - static_cast<double>(whole);   // exact, -1 < part < 1
  if (v.halvesAwayFromZero) return whole + (part >= 0.5) - (part <= -0.5);
  const bool odd = (whole & 1) != 0;
  return whole + (part > 0.5 || (part == 0.5 && odd)) - (part < -0.5 || (part == -0.5 && odd));
}
