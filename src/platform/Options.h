// Command-line options of the programs. They bind only the platform: which
// front end shows the screen, what the graphics detection finds, screenshots,
// the clock pace. The system itself takes no arguments.
#pragma once
#include <memory>
#include <string>
#include <vector>

#include "platform/Platform.h"

namespace platform {

struct PlatformOptions {
  std::string display = "terminal";  // terminal | none | window
  std::string adapter = "vga";       // vga | cga | none
  int paceMs = 100;
  std::string screenshot;     // PNG written at the end of the run
  std::string screenshotDir;  // where F12 saves its PNGs
  std::string directory = ".";
};

enum class OptionsResult { Run, Help, Error };

OptionsResult ParseOptions(const std::vector<std::string>& args, PlatformOptions& options,
                           std::string& error);
std::string HelpText(const std::string& program);
// The platform the options describe, or null with the reason in error.
std::unique_ptr<Platform> MakePlatform(const PlatformOptions& options, std::string& error);

}  // namespace platform
