// Parsing of the platform options and assembly of the platform they describe.
#include "platform/Options.h"

#include <cstdlib>

#include "platform/Signals.h"
#include "platform/StreamFrontEnd.h"
#include "platform/TerminalFrontEnd.h"
#ifdef STATION_HAVE_WINDOW
#include "platform/WindowFrontEnd.h"
#endif

namespace platform {

// Turns command-line arguments into options and the options into a platform. ParseOptions walks
// the arguments once and writes most values straight into the caller's struct before checking
// them, so after an Error result it may hold a rejected word. MakePlatform then opens the chosen
// front end and gives it, with a system clock, to a new Platform. It does not check the words
// again but relies on the parser having limited them.
std::string HelpText(const std::string& program) {
  return "Usage: " + program + " [options]\n"
         "\n"
         "Satellite tracking station controller. Run it in the station directory that\n"
         "holds the data files (STNSETUP.DTA, RIGTUNE.DTA, ROTACAL.DTA, ROTECAL.DTA,\n"
         "SITELIST.DTA, XPMODES.DTA, RADAT.SAT, KARPISTE.DTA). The options bind only the\n"
         "platform; what the program does comes from the data files alone.\n"
         "\n"
         "Options:\n"
         "  --display terminal|window|none\n"
         "                            where the screen is shown (default: terminal).\n"
         "                            window: a window of its own (closing it ends the\n"
         "                            run as F10 does), when this build has it.\n"
         "                            none: nothing is shown while the run lasts, keys\n"
         "                            come from standard input, the last screen is\n"
         "                            printed when the run ends. The end of standard\n"
         "                            input does not end the run: a station without a\n"
         "                            display tracks until it is stopped (F10 typed,\n"
         "                            or a signal such as SIGTERM).\n"
         "  --adapter vga|cga|none    what the graphics detection finds (default: vga)\n"
         "  --pace MS                 shortest time between two clock readings of the\n"
         "                            tracking loop, 1-1000 ms (default: 100)\n"
         "  --screenshot FILE         write a PNG of the screen at the end of the run (of\n"
         "                            the map, when the end screen replaced it)\n"
         "  --screenshot-dir DIR      where F12 saves PNG screenshots (default: .)\n"
         "  --help                    show this text\n"
         "\n"
         "Keys: F1 direction correction, F5 new satellite, F10 end. Desktop terminals\n"
         "often keep F1 and F10 for themselves: Esc followed by a digit is that function\n"
         "key (Esc 1 = F1, Esc 5 = F5, Esc 0 = F10). F12 saves a PNG screenshot, named\n"
         "by program and time.\n";
}

OptionsResult ParseOptions(const std::vector<std::string>& args, PlatformOptions& o,
                           std::string& error) {
  for (size_t i = 0; i < args.size(); ++i) {
    std::string a = args[i];
    std::string value;
    bool hasValue = false;
    // Only the first equals sign splits, so --screenshot=a=b.png gives the name --screenshot and
    // the value a=b.png. Arguments without the leading dashes are left whole.
    if (auto eq = a.find('='); a.rfind("--", 0) == 0 && eq != std::string::npos) {
      value = a.substr(eq + 1);
      a = a.substr(0, eq);
      hasValue = true;
    }
    // Fetches the value of the current option from either spelling, --pace=50 or --pace 50. An
    // empty value after the equals sign still counts as given.
    auto need = [&](std::string& out) {
      if (hasValue) { out = value; return true; }
      if (i + 1 >= args.size()) { error = "option " + a + " needs a value"; return false; }
      // Advancing i consumes the next argument whatever it looks like: in --display --help the
      // second word becomes the display name and is rejected as unknown.
      out = args[++i];
      return true;
    };
    // Help ends the parsing at once, so later arguments are not checked.
    if (a == "--help" || a == "-h") return OptionsResult::Help;
    if (a == "--display") {
      if (!need(o.display)) return OptionsResult::Error;
      if (o.display != "terminal" && o.display != "none" && o.display != "window") {
        error = "unknown display '" + o.display + "' (terminal, none or window)";
        return OptionsResult::Error;
      }
    } else if (a == "--adapter") {
      if (!need(o.adapter)) return OptionsResult::Error;
      if (o.adapter != "vga" && o.adapter != "cga" && o.adapter != "none") {
        error = "unknown adapter '" + o.adapter + "' (vga, cga or none)";
        return OptionsResult::Error;
      }
    } else if (a == "--pace") {
      std::string v;
      if (!need(v)) return OptionsResult::Error;
      char* end = nullptr;
      long ms = std::strtol(v.c_str(), &end, 10);
      // The end pointer must have reached the terminator, which rejects 50x. A number too large
      // for long is clamped by strtol to the limit of the type and so fails the range check as
      // well.
      if (v.empty() || *end || ms < 1 || ms > 1000) {
        error = "--pace needs a number of milliseconds from 1 to 1000";
        return OptionsResult::Error;
      }
      o.paceMs = static_cast<int>(ms);
    } else if (a == "--screenshot") {
      if (!need(o.screenshot)) return OptionsResult::Error;
    } else if (a == "--screenshot-dir") {
      if (!need(o.screenshotDir)) return OptionsResult::Error;
    } else {
      // The message quotes the argument as typed, with its =value part, which a has already lost.
      error = "unknown option '" + args[i] + "'";
      return OptionsResult::Error;
    }
  }
  return OptionsResult::Run;
}

std::unique_ptr<Platform> MakePlatform(const PlatformOptions& o, std::string& error) {
  std::unique_ptr<FrontEnd> fe;
  // The front end is opened first, so that a failure returns before any platform exists. Any word
  // other than terminal and none takes the window branch.
  if (o.display == "terminal") {
    auto t = TerminalFrontEnd::Open(error);
    if (!t) return nullptr;
    fe = std::move(t);
  } else if (o.display == "none") {
    // With the handlers in place SIGTERM only sets a flag, so the run can end in order and the
    // last screen can still be printed.
    InstallSignalHandlers();
    fe = std::make_unique<StreamFrontEnd>();
  } else {
#ifdef STATION_HAVE_WINDOW
    auto w = WindowFrontEnd::Open(error);
    if (!w) return nullptr;
    InstallSignalHandlers();
    fe = std::move(w);
#else
    error = "the window front end is not part of this build (it needs libsdl2-dev)";
    return nullptr;
#endif
  }
  auto p = std::make_unique<Platform>(std::move(fe), std::make_unique<SystemClock>(),
                                      Files(o.directory), o.paceMs);
  // Whatever is neither cga nor none becomes VGA, the default.
  p->SetAdapter(o.adapter == "cga" ? Adapter::Cga : o.adapter == "none" ? Adapter::None : Adapter::Vga);
  p->SetScreenshots(o.screenshot, o.screenshotDir);
  return p;
}

}  // namespace platform
