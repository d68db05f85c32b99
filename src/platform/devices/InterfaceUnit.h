// The simulated rotator interface unit on a printer port, with the receiver
// whose Up/Down tuning inputs hang on two of the port's control lines. It
// behaves as the real unit does on its lines, so a station without hardware
// sees the rotators follow a pass and the receiver follow the Doppler shift.
//
// Lines (register bits of the PC printer port):
//   data 0-7      the value latched into the selected axis channel
//   control 0     strobe (pin 1, inverted): bit 0 going to 1 latches the data lines
//   control 1     receiver Down input (pin 14, inverted: bit 1 = 1 is the pulse)
//   control 2     receiver Up input (pin 16: bit 2 = 0 is the pulse)
//   control 3     axis select: 1 azimuth, 0 elevation
//   status 3      selected axis switched to manual
//   status 4      selected axis position agrees with its latched count
//   status 7      controller of the selected axis connected
#pragma once
#include <cstdint>
#include <optional>
#include <string>

#include "platform/pc/Ports.h"

namespace platform {

class Clock;

enum class AxisMode { Automatic, Manual, Absent };

struct InterfaceUnitSettings {
  AxisMode azMode = AxisMode::Automatic, elMode = AxisMode::Automatic;
  double azPark = 128, elPark = 20;  // counts at power-on (also the latched counts then)
  double azRate = 4, elRate = 2;     // counts per second in automatic control
  bool receiverKnown = false;        // a start frequency and step were given
  double rxStartMHz = 0, rxStepMHz = 0;
};

// "sim[:key=value,...]" with keys az=auto|manual|absent, el=..., azpark=N,
// elpark=N (0-255), azrate=R, elrate=R (counts per second, > 0) and
// rx=START/STEP (MHz). False with the reason in error for anything else.
bool ParseInterfaceUnit(const std::string& device, InterfaceUnitSettings& settings, std::string& error);

class SimulatedInterfaceUnit : public PortDevice {
 public:
  static constexpr uint8_t kPowerOnControl = 0x0C;

  SimulatedInterfaceUnit(Clock& clock, const InterfaceUnitSettings& settings = {});

  uint8_t In(int offset) override;
  void Out(int offset, uint8_t value) override;
  std::string Status() override;
  // "AZ 128=178° auto, EL 20=0° moving, RX ↓12 436.794": each axis's count
  // and degrees and whether it is in automatic control ("moving" when it
  // turns there), or manual; the receiver's steps below (↓) or above (↑)
  // its start, and its frequency.
  std::string CompactStatus() override;
  void SetAxisCalibration(const AxisCalibration& c) override { calibration_ = c; }

  // Axis 0 azimuth, 1 elevation.
  double Position(int axis);       // counts, moved up to the clock's present
  int Latched(int axis) const { return axes_[axis].latched; }
  AxisMode Mode(int axis) const { return axes_[axis].mode; }
  void SetMode(int axis, AxisMode mode);
  void SetPosition(int axis, double counts);  // the operator turns it by hand
  bool Moving(int axis);
  int Strobes(int axis) const { return axes_[axis].strobes; }

  // The receiver.
  int DownPulses() const { return tuning_.Downs(); }
  int UpPulses() const { return tuning_.Ups(); }
  int StepsBelowStart() const { return tuning_.Downs() - tuning_.Ups(); }
  std::optional<double> ReceiverMHz() const;

 private:
  struct Axis {
    AxisMode mode;
    double position;
    double rate;
    int latched = 0;
    int strobes = 0;
  };
  void Advance();
  Axis& Selected() { return axes_[(control_ & 0x08) ? 0 : 1]; }
  std::string AxisText(int axis, bool compact);

  Clock& clock_;
  Axis axes_[2];
  int64_t movedAtMs_;
  uint8_t data_ = 0, control_ = kPowerOnControl;
  InterfaceUnitSettings settings_;
  AxisCalibration calibration_;
  TuningPulses tuning_;
};

}  // namespace platform
