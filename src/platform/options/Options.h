// Command-line options of the programs. They bind only the platform: which
// front end shows the screen, what the graphics detection finds, screenshots,
// the clock pace. The system itself takes no arguments.
#pragma once
#include <array>
#include <memory>
#include <string>
#include <vector>

#include "platform/devices/DaemonLog.h"
#include "platform/pc/Platform.h"

namespace platform {

struct PlatformOptions {
  std::string display = "terminal";  // terminal | none | window
  std::string adapter = "vga";       // vga | cga | none
  int paceMs = 100;
  std::string screenshot;     // PNG written at the end of the run
  std::string screenshotDir;  // where F12 saves its PNGs
  std::string directory = ".";
  // Printer ports 1 (378h) and 2 (278h): /dev/parportN, sim[:key=value,...],
  // rotctld[:HOST[:PORT]] or none; empty: the port's default device when it exists, else none.
  std::string lpt[2];
  std::string rig;         // rigctld[:HOST[:PORT]]: a receiver on the tuning lines
  std::string portLog;     // every port access, one line each
  std::string daemonLog;   // every command to a station daemon and every reply, one line each
  std::string clockStart;  // the PC clock starts here (the station's time), then runs
  // What each serial port reaches ("" or "none": nothing connected;
  // "log:FILE"; a serial device's path), COM1-COM4 at 3F8h, 2F8h, 3E8h, 2E8h.
  std::array<std::string, 4> com;
};

// The base addresses of COM1-COM4.
constexpr uint16_t kComBase[4] = {0x3F8, 0x2F8, 0x3E8, 0x2E8};

enum class OptionsResult { Run, Help, Error };

OptionsResult ParseOptions(const std::vector<std::string>& args, PlatformOptions& options,
                           std::string& error);
std::string HelpText(const std::string& program);
// The device a printer port option names (null for none). A device that
// cannot be opened gives null and its one-line reason in warning.
// A daemon's traffic goes to `daemonLog` when one is given.
std::shared_ptr<PortDevice> MakePrinterPortDevice(const std::string& device, Clock& clock, std::string& warning,
                                                  std::shared_ptr<DaemonLog> daemonLog = nullptr);
// The platform the options describe, or null with the reason in error.
std::unique_ptr<Platform> MakePlatform(const PlatformOptions& options, std::string& error);
// The serial devices the options name, opened (null for nothing connected).
// A device that cannot be opened is one line in `warnings` and its port then
// has nothing connected.
std::array<std::shared_ptr<PortDevice>, 4> OpenSerialDevices(const PlatformOptions& options, Clock* clock,
                                                             std::string& warnings);

}  // namespace platform
