// CAT control: a satellite's CAT file sets up a serial port from its first
// set-up line and sends every later line to the radio as raw bytes. A CAT
// file whose set-up line is the word "rigctld" is one of radio daemon
// commands instead: each later line goes to the daemon as one command. A
// satellite without a CAT file is tuned by the Up/Down pulses alone.
#pragma once
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

struct Program;

// What a set-up line such as "com2 1200baud 8bit 1stop" asks for. A line with
// a valid port and speed has its divisor programmed even when the rest of it
// fails; only a fully valid line is accepted as the set-up line.
struct SetupLine {
  bool portAndSpeed = false;  // "com" and "baud" valid: the divisor is written
  bool accepted = false;      // "bit" and "stop" valid too: the line control is written
  uint16_t base = 0;          // UART base address
  int divisor = 0;            // 115200 / baud
  uint8_t lineControl = 0;    // the UART's line-control value
};
SetupLine ParseSetupLine(std::string_view line);

// The CAT file of a satellite: its name cut to five characters and "com.dta";
// "" when that would be anything but a plain file name in the station
// directory (a path separator, a leading dot).
std::string CatFileName(std::string_view satName);

// Looks for the CAT file of `name5` (a satellite name cut to five
// characters), programs the serial port and sends the lines, or falls back to
// pulse tuning (upDownMode) when there is no file.
void CatStep(Program& p, const std::string& name5);
// The first five characters of a satellite name, as CatStep takes it.
std::string First5(const std::string& satName);
