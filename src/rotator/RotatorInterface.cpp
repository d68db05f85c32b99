// Printer-port primitives of the rotator interface unit.
#include "rotator/RotatorInterface.h"

#include "platform/pc/Text.h"
#include "program/Program.h"

// Drives the interface unit through one shared set of port registers. SelectAxis comes first,
// because the status bits behind AxisPresent, AxisReady and AxisManual belong to whichever axis is
// selected. WriteAxisValue selects, puts out a byte and strobes it, and both ramps repeat that
// until AxisReady answers. SelectAxis also saves the control register, which RestoreControl writes
// back.
void SetPrinterPortAddresses(Program& p, int printerPort) {
  RotatorState& r = p.rotator;
  const uint16_t base = printerPort == 1 ? 0x378 : 0x278;
  r.lptDataPort = base;
  r.lptStatusPort = base + 1;
  r.lptControlPort = base + 2;
}

void SelectAxis(Program& p, int channel) {
  RotatorState& r = p.rotator;
  r.controlShadow = p.platform.In(r.lptControlPort);
  const uint8_t v = channel == kElevationAxis ? r.controlShadow & ~kAxisSelectBit : r.controlShadow | kAxisSelectBit;
  p.platform.Out(r.lptControlPort, v);
}

void WriteAxisValue(Program& p, int channel, long value) {
  const RotatorState& r = p.rotator;
  SelectAxis(p, channel);
  p.platform.Out(r.lptDataPort, static_cast<uint8_t>(value & 0xFF));
  // The strobe lasts one register write: no wait before, inside or after it.
  const uint8_t control = p.platform.In(r.lptControlPort);
  // The register is read after SelectAxis, so both strobe writes keep the axis bit.
  p.platform.Out(r.lptControlPort, control | kStrobeBit);
  p.platform.Out(r.lptControlPort, control & ~kStrobeBit);
}

bool AxisPresent(Program& p) { return (p.platform.In(p.rotator.lptStatusPort) & kPresentBit) != 0; }
bool AxisReady(Program& p) { return (p.platform.In(p.rotator.lptStatusPort) & kReadyBit) != 0; }
bool AxisManual(Program& p) { return (p.platform.In(p.rotator.lptStatusPort) & kManualBit) != 0; }

std::optional<int> ReadAxisPosition(Program& p, int channel) {
  // Counting up from 0 makes the result the lowest value answered; no answer through 255 gives
  // nullopt.
  for (int v = 0; v <= 255; ++v) {
    WriteAxisValue(p, channel, v);
    if (AxisReady(p)) return v;
  }
  return std::nullopt;
}

void CheckAxis(Program& p, int channel, const std::string& axisName, std::string& axesFound) {
  // An axis under manual control is not ramped and adds no name.
  if (AxisManual(p)) return;
  for (int v = 0; v <= 255; ++v) {
    WriteAxisValue(p, channel, v);
    p.platform.Delay(1);
    if (AxisReady(p)) {
      axesFound = text::KeepFirst(axesFound + axisName, 5);
      return;
    }
  }
}

void WriteControl(Program& p, uint8_t value) { p.platform.Out(p.rotator.lptControlPort, value); }

void RestoreControl(Program& p) { p.platform.Out(p.rotator.lptControlPort, p.rotator.controlShadow); }
