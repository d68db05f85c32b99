// The program's side of the rotator interface unit on the printer port: the
// axis channels, the strobed target counts and the three status lines of the
// selected axis. The receiver's tuning pulses share the control register.
#pragma once
#include <cstdint>
#include <optional>
#include <string>

struct Program;

constexpr int kAzimuthAxis = 0, kElevationAxis = 1;

// Control register bits.
constexpr uint8_t kStrobeBit = 0x01, kAxisSelectBit = 0x08;
// Status register bits of the selected axis.
constexpr uint8_t kManualBit = 0x08, kReadyBit = 0x10, kPresentBit = 0x80;

// The registers of printer port 1 (378h) for set-up port number 1, of port 2
// (278h) for any other number.
void SetPrinterPortAddresses(Program& p, int printerPort);

void SelectAxis(Program& p, int channel);  // 1 elevation; any other value azimuth
// Only the low 8 bits of the value reach the data register.
void WriteAxisValue(Program& p, int channel, long value);
bool AxisPresent(Program& p);
bool AxisReady(Program& p);
bool AxisManual(Program& p);
// The fast ramp: the first latched value the comparison line answers to.
std::optional<int> ReadAxisPosition(Program& p, int channel);
// The slow ramp of the start-up check (1 ms a step); appends axisName to
// axesFound (kept to 5 characters) when the axis answers.
void CheckAxis(Program& p, int channel, const std::string& axisName, std::string& axesFound);
void WriteControl(Program& p, uint8_t value);
void RestoreControl(Program& p);
