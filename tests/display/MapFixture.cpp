/*
 * Builds runs in two stages, ScreenRun for the screen values and MapScreen for the map on top, and
 * gives tests ways to read the outcome. The chosen adapter is set before detection, and the map
 * file is written before the map is shown.
 */
#include "MapFixture.h"

#include "display/Graphics.h"
#include "display/WorldMap.h"
#include "platform/pc/ProgramExit.h"

namespace testing_support {

std::vector<uint8_t> MapFileBytes(const std::vector<MapRun>& runs, bool endRecord) {
  std::vector<uint8_t> b;
  for (const MapRun& r : runs) {
    PutInt16(b, r.tag);
    PutInt16(b, r.row);
    PutInt16(b, r.startX);
    PutInt16(b, r.endX);
  }
  // The end record is four zero words, the same size as a run.
  if (endRecord) for (int i = 0; i < 4; ++i) PutInt16(b, 0);
  return b;
}

const ScreenCase kScreens[3] = {
    {"OrvelaVga", &kOrvela, platform::Adapter::Vga},
    {"OrvelaCga", &kOrvela, platform::Adapter::Cga},
    {"Mirvalo", &kMirvalo, platform::Adapter::Vga},
};

std::unique_ptr<Run> ScreenRun(const ScreenCase& sc) {
  auto run = MakeRun(*sc.variant, MakeTempDir("map"));
  Program& p = *run->program;
  p.setup.setupMapColour = 2;
  p.platform.SetAdapter(sc.adapter);
  InitialiseScreenValues(p);
  DetectGraphicsAdapter(p);
  return run;
}

std::unique_ptr<Run> MapScreen(const ScreenCase& sc, const std::vector<MapRun>& runs) {
  auto run = ScreenRun(sc);
  Program& p = *run->program;
  WriteFile(p.platform.FileSystem().Directory(), "KARPISTE.DTA", MapFileBytes(runs));
  ShowWorldMap(p);
  if (p.variant.IsOrvela()) DrawMapFrame(p);
  return run;
}

int ExitCodeOf(const std::function<void()>& call) {
  try {
    call();
  } catch (const ProgramExit& e) {
    return e.code;
  }
  return -1;
}

std::vector<uint32_t> Appearance(const platform::Display& d) {
  std::vector<uint32_t> a(d.Pixels().size());
  // Colours are compared instead of pixel values because two values can look alike: on ORVELA VGA
  // a sea pixel of 0 comes back as 1 after two inversions.
  for (size_t i = 0; i < a.size(); ++i) a[i] = d.ShownRgb(d.Pixels()[i]);
  return a;
}

}  // namespace testing_support
