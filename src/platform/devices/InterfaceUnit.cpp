// The simulated interface unit: two axes that turn toward their latched
// counts at a rotator's pace, and the receiver's pulse counter.
#include "platform/devices/InterfaceUnit.h"

#include <cmath>
#include <cstdio>
#include <cstdlib>

#include "platform/pc/Clock.h"
#include "platform/pc/Text.h"

namespace platform {
namespace {

// A number of the option: decimal digits with at most one decimal point (no
// sign, no blanks, no exponent, no other base).
bool ParseNumberText(const std::string& s, double& out) {
  // Both ".5" and "5." pass, while "" and "." fail for want of a digit.
  bool digit = false, point = false;
  for (char c : s) {
    if (c >= '0' && c <= '9') digit = true;
    else if (c == '.' && !point) point = true;
    else return false;
  }
  if (!digit || s.size() > 20) return false;
  out = std::strtod(s.c_str(), nullptr);
  return std::isfinite(out);
}

// An unknown word leaves m as it was.
bool ParseMode(const std::string& s, AxisMode& m) {
  if (s == "auto") m = AxisMode::Automatic;
  else if (s == "manual") m = AxisMode::Manual;
  else if (s == "absent") m = AxisMode::Absent;
  else return false;
  return true;
}

}  // namespace

// Items are applied to s as they are read: a repeated key takes its last value, and after an error
// the items before the bad one remain set. Plain "sim" changes nothing.
bool ParseInterfaceUnit(const std::string& device, InterfaceUnitSettings& s, std::string& error) {
  if (device != "sim" && device.rfind("sim:", 0) != 0) {
    error = "'" + text::Excerpt(device) + "' is not sim[:key=value,...]";
    return false;
  }
  if (device == "sim") return true;
  const std::string rest = device.substr(4);
  size_t at = 0;
  for (bool more = true; more;) {
    const size_t comma = rest.find(',', at);
    const std::string item = rest.substr(at, comma == std::string::npos ? std::string::npos : comma - at);
    more = comma != std::string::npos;
    // After the last item comma is npos and this wraps to 0, which does no harm because more is
    // already false.
    at = comma + 1;
    // Catches "sim:" alone, a doubled comma and a trailing comma.
    if (item.empty()) {
      error = "sim: an empty item in '" + text::Excerpt(device) + "' (KEY=VALUE items, separated by commas)";
      return false;
    }
    size_t eq = item.find('=');
    // An item without "=" becomes a key with an empty value, which the checks of the known keys
    // below refuse.
    std::string key = item.substr(0, eq), value = eq == std::string::npos ? "" : item.substr(eq + 1);
    double x = 0;
    if (key == "az" || key == "el") {
      if (!ParseMode(value, key == "az" ? s.azMode : s.elMode)) {
        error = "sim: " + text::Excerpt(key) + "=" + text::Excerpt(value) + " (auto, manual or absent)";
        return false;
      }
    } else if (key == "azpark" || key == "elpark") {
      // A latched count is one byte, so the park position keeps to the same range; fractions are
      // allowed.
      if (!ParseNumberText(value, x) || x < 0 || x > 255) {
        error = "sim: " + key + " needs a count from 0 to 255";
        return false;
      }
      (key == "azpark" ? s.azPark : s.elPark) = x;
    } else if (key == "azrate" || key == "elrate") {
      // A rate of zero would leave an automatic axis short of its target for good.
      if (!ParseNumberText(value, x) || x <= 0 || x > 1000) {
        error = "sim: " + key + " needs counts per second above 0 (at most 1000)";
        return false;
      }
      (key == "azrate" ? s.azRate : s.elRate) = x;
    } else if (key == "rx") {
      size_t slash = value.find('/');
      double start = 0, step = 0;
      // The missing slash is tested first, because slash + 1 has no meaning without one.
      if (slash == std::string::npos || !ParseNumberText(value.substr(0, slash), start) ||
          !ParseNumberText(value.substr(slash + 1), step) || start <= 0 || step <= 0) {
        error = "sim: rx needs START/STEP in MHz, e.g. rx=145.900/0.005";
        return false;
      }
      s.receiverKnown = true;
      s.rxStartMHz = start;
      s.rxStepMHz = step;
    } else {
      error = "sim: unknown key '" + text::Excerpt(key) + "' (az, el, azpark, elpark, azrate, elrate, rx)";
      return false;
    }
  }
  return true;
}

SimulatedInterfaceUnit::SimulatedInterfaceUnit(Clock& clock, const InterfaceUnitSettings& s)
    : clock_(clock), movedAtMs_(clock.MonotonicMs()), settings_(s) {
  // At power-on each channel holds the count where its axis stands, so
  // nothing turns until the program latches a target.
  axes_[0] = {s.azMode, s.azPark, s.azRate, static_cast<int>(std::lround(s.azPark))};
  axes_[1] = {s.elMode, s.elPark, s.elRate, static_cast<int>(std::lround(s.elPark))};
}

// Nothing turns in the background: the axes are moved here by the time passed since the last call.
// Whatever reads or changes an axis calls this first, so the elapsed time is spent on the old
// target and mode. At 5 counts a second, 200 ms move an axis from 100 toward 103 to 101.
void SimulatedInterfaceUnit::Advance() {
  int64_t now = clock_.MonotonicMs();
  double seconds = (now - movedAtMs_) / 1000.0;
  movedAtMs_ = now;
  if (seconds <= 0) return;
  for (Axis& a : axes_) {
    // The time spent in another mode is dropped, so an axis set back to automatic does not jump.
    if (a.mode != AxisMode::Automatic) continue;
    double gap = a.latched - a.position, step = a.rate * seconds;
    // The last step lands exactly on the latched count; this prevents swinging around the target
    // and lets the moving tests compare for equality.
    a.position = std::fabs(gap) <= step ? a.latched : a.position + (gap > 0 ? step : -step);
  }
}

double SimulatedInterfaceUnit::Position(int axis) {
  Advance();
  return axes_[axis].position;
}

bool SimulatedInterfaceUnit::Moving(int axis) {
  Advance();
  const Axis& a = axes_[axis];
  return a.mode == AxisMode::Automatic && a.position != a.latched;
}

void SimulatedInterfaceUnit::SetMode(int axis, AxisMode mode) {
  Advance();
  axes_[axis].mode = mode;
}

// The latched count stays, so an automatic axis moved this way turns back toward it from the next
// advance on.
void SimulatedInterfaceUnit::SetPosition(int axis, double counts) {
  Advance();
  axes_[axis].position = counts;
}

// Offsets 0 and 2 give back the last values written; offset 1 is the status of the selected axis.
uint8_t SimulatedInterfaceUnit::In(int offset) {
  Advance();
  switch (offset) {
    case 0: return data_;
    case 2: return control_;
    case 1: {
      const Axis& a = Selected();
      // An absent axis shows no bit at all, not even the connected one.
      if (a.mode == AxisMode::Absent) return 0x00;
      uint8_t status = 0x80;  // connected
      if (a.mode == AxisMode::Manual) status |= 0x08;
      // Within half a count the axis counts as arrived: at 99.6 with 100 latched, an automatic
      // axis reads 0x90, though Moving still says true.
      if (std::fabs(a.position - a.latched) < 0.5) status |= 0x10;
      return status;
    }
    default: return PortSpace::kEmptyRead;
  }
}

void SimulatedInterfaceUnit::Out(int offset, uint8_t value) {
  Advance();
  if (offset == 0) {
    data_ = value;
  } else if (offset == 2) {
    const uint8_t before = control_;
    // Stored before Selected() is called, so the axis is chosen with the new control value in
    // place.
    control_ = value;
    // The data byte is latched when bit 0 rises. Holding the bit high while the data changes
    // latches nothing; it has to fall and rise again.
    if ((value & 0x01) && !(before & 0x01)) {
      Axis& a = Selected();
      if (a.mode != AxisMode::Absent) {
        a.latched = data_;
        ++a.strobes;
      }
    }
    // Control writes go to the pulse counter whether or not they latched an axis, as both
    // functions share this register.
    tuning_.ControlWritten(value, clock_.MonotonicMs());
  }
}

std::optional<double> SimulatedInterfaceUnit::ReceiverMHz() const {
  if (!settings_.receiverKnown) return std::nullopt;
  // With a start of 145.900 and a step of 0.005, three steps below give 145.885 MHz; a negative
  // count lies above the start.
  return settings_.rxStartMHz - StepsBelowStart() * settings_.rxStepMHz;
}

// Reads the position as it stands, so both status methods advance the axes before calling it.
std::string SimulatedInterfaceUnit::AxisText(int axis, bool compact) {
  const Axis& a = axes_[axis];
  const char* name = axis == 0 ? "AZ" : "EL";
  if (a.mode == AxisMode::Absent) return std::string(name) + (compact ? " none" : " not connected");
  char buf[96];
  std::snprintf(buf, sizeof buf, compact ? "%s %.0f" : "%s %3.0f", name, a.position);
  std::string s = buf;
  // Degrees once the station's calibration is known; a calibration of zero
  // counts a degree cannot convert.
  if (calibration_.known) {
    const double perDeg = axis == 0 ? calibration_.azCountsPerDeg : calibration_.elCountsPerDeg;
    if (perDeg == 0) {
      s += compact ? "=???\u00B0" : " = ??? deg";
    } else {
      const double d = axis == 0 ? calibration_.AzimuthDegrees(a.position) : calibration_.ElevationDegrees(a.position);
      long whole = std::lround(d);
      // Rounding comes first, so 359.6 becomes 360 and then 0. The second addition handles
      // negative remainders: -10 becomes 350. Elevation is not wrapped and keeps its sign.
      if (axis == 0) whole = ((whole % 360) + 360) % 360;  // a compass direction
      std::snprintf(buf, sizeof buf, compact ? "=%ld\u00B0" : " = %ld deg", whole);
      s += buf;
    }
  }
  const bool moving = a.mode == AxisMode::Automatic && a.position != a.latched;
  // The short form has room for one word: manual goes before motion, and "auto" here means
  // automatic and at rest.
  if (compact) return s + (a.mode == AxisMode::Manual ? " manual" : moving ? " moving" : " auto");
  s += a.mode == AxisMode::Manual ? " manual" : " auto";
  s += moving ? " moving" : " at rest";
  return s;
}

std::string SimulatedInterfaceUnit::Status() {
  Advance();
  std::string s =
      AxisText(0, false) + ", " + AxisText(1, false) + ", RX " + std::to_string(StepsBelowStart()) + " steps below start";
  if (auto f = ReceiverMHz()) {
    char buf[32];
    std::snprintf(buf, sizeof buf, " (%.3f MHz)", *f);
    s += buf;
  }
  return s;
}

std::string SimulatedInterfaceUnit::CompactStatus() {
  Advance();
  // A negative count means the receiver stands above its start, so -2 is shown as an up arrow and
  // 2.
  const int below = StepsBelowStart();
  std::string s = AxisText(0, true) + ", " + AxisText(1, true) + ", RX " + (below < 0 ? "\u2191" : "\u2193") +
                  std::to_string(below < 0 ? -below : below);
  if (auto f = ReceiverMHz()) {
    char buf[32];
    std::snprintf(buf, sizeof buf, " %.3f", *f);
    s += buf;
  }
  return s;
}

}  // namespace platform
