// Entry shared by both programs.
#include "control/Run.h"

#include <cstdio>
#include <exception>
#include <string>
#include <vector>

#include "program/Program.h"
#include "control/Start.h"
#include "platform/options/Options.h"
#include "platform/pc/ProgramExit.h"
#include "platform/pc/Text.h"

// Builds a platform from the command line, runs the program on it and turns the way it ended into
// an exit code. Help returns 0; bad options or a platform that cannot be made return 2 before a
// Program exists. After that ProgramStart leaves only by an exception, and its handler sets the
// code and the report.
int RunProgram(const Variant& variant, int argc, char** argv) {
  std::vector<std::string> args(argv + 1, argv + argc);
  platform::PlatformOptions options;
  std::string error;
  switch (platform::ParseOptions(args, options, error)) {
    case platform::OptionsResult::Help:
      std::fputs(platform::HelpText(variant.commandName).c_str(), stdout);
      return 0;
    case platform::OptionsResult::Error:
      std::fprintf(stderr, "%s: %s\n(%s --help lists the options)\n", variant.commandName, text::OneLine(error).c_str(),
                   variant.commandName);
      return 2;
    case platform::OptionsResult::Run:
      break;
  }
  std::unique_ptr<platform::Platform> pf = platform::MakePlatform(options, error);
  if (!pf) {
    std::fprintf(stderr, "%s: %s\n", variant.commandName, text::OneLine(error).c_str());
    return 2;
  }
  int code = 0;
  std::string report;
  {
    // The inner block destroys p before Shutdown, while the platform it was given is still up.
    Program p(variant, *pf);
    try {
      ProgramStart(p);
    } catch (const ProgramExit& e) {
      code = e.code;
      report = e.report;
    } catch (const std::exception& e) {
      code = 1;
      report = std::string("sisäinen virhe: ") + e.what();
    } catch (...) {
      code = 1;
      report = "sisäinen virhe";
    }
  }
  // The handlers above catch every exception, so the platform is shut down before the report is
  // written.
  pf->Shutdown();
  if (!report.empty()) std::fprintf(stderr, "%s: %s\n", variant.commandName, text::OneLine(report).c_str());
  // A run that ended well but could not write what the operator asked for
  // (its line has been told) reports the failure.
  if (code == 0 && pf->OutputFailed()) code = 1;
  return code;
}
