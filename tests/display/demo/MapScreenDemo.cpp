// The map screen on a real front end, for looking at it by eye and for the
// terminal test: the coarse world map with the demonstration scene; the
// satellite marker moves along its track every second until F10 (or Esc 0).
// Usage: map_screen_demo [orvela|mirvalo] [platform options, see --help]
#include <cmath>
#include <cstdio>
#include <string>
#include <vector>

#include "CoarseWorld.h"
#include "DemoScene.h"
#include "MapFixture.h"
#include "program/Program.h"
#include "display/Graphics.h"
#include "display/MapMarks.h"
#include "display/WorldMap.h"
#include "platform/options/Options.h"
#include "platform/pc/ProgramExit.h"

using namespace testing_support;

int main(int argc, char** argv) {
  std::vector<std::string> args(argv + 1, argv + argc);
  const Variant* variant = &kOrvela;
  if (!args.empty() && (args[0] == "orvela" || args[0] == "mirvalo")) {
    if (args[0] == "mirvalo") variant = &kMirvalo;
    args.erase(args.begin());
  }
  platform::PlatformOptions options;
  std::string error;
  if (platform::ParseOptions(args, options, error) != platform::OptionsResult::Run) {
    std::fprintf(stderr, "%s\n%s", error.c_str(), platform::HelpText("map_screen_demo").c_str());
    return 2;
  }
  options.directory = MakeTempDir("demo");
  WriteFile(options.directory, "KARPISTE.DTA", MapFileBytes(CoarseWorldRuns()));
  auto pf = platform::MakePlatform(options, error);
  if (!pf) {
    std::fprintf(stderr, "%s\n", error.c_str());
    return 2;
  }
  pf->SetProgramName(variant->commandName);
  int code = 0;
  {
    Program p(*variant, *pf);
    try {
      p.setup.setupMapColour = 2;
      InitialiseScreenValues(p);
      DetectGraphicsAdapter(p);
      ShowWorldMap(p);
      if (p.variant.IsOrvela()) DrawMapFrame(p);
      DrawDemoScene(p);
      const double a = 7200, c = 6378.16 / a;
      for (int step = 0;; ++step) {
        if (p.platform.KeyPressed() && p.platform.ReadKey() == 0 && p.platform.ReadKey() == platform::scan::F10)
          break;
        p.platform.Delay(1000);
        EraseMarkerAndFootprint(p);
        SubSatelliteFix f;
        f.latitude = 50 * std::sin(step / 10.0) / 57.295779;
        f.longitude = std::remainder(15 + 4 * step, 360) / 57.295779;
        f.sinLatitude = std::sin(f.latitude);
        f.cosLatitude = std::sqrt(1.00001 - f.sinLatitude * f.sinLatitude);
        f.horizonCos = c;
        f.horizonSin = std::sqrt(1 - c * c);
        DrawSubPoint(p, f, true);
      }
      p.platform.Screen().CloseGraphics();
    } catch (const ProgramExit& e) {
      code = e.code;
    }
  }
  pf->Shutdown();
  return code;
}
