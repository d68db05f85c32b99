// The sky plot of the passes: the sky seen from the station as a circle,
// the zenith at its centre and the horizon at its edge, north up and east to
// the right, each pass's track drawn on the programs' VGA screen and written
// with their PNG writer.
#include <cmath>

#include "Passes.h"
#include "platform/pc/Display.h"
#include "platform/pc/Frame.h"
#include "platform/pc/Png.h"
#include "platform/pc/Text.h"

namespace stationdata {

namespace {

constexpr int kCentreX = 320, kCentreY = 248, kRadius = 200;
constexpr double kRadiansPerDegree = 1 / 57.295779;
// The tracks' colours, in turn: the screen's bright colours first; black (the
// sky), dark grey (the rings), light grey (the horizon) and white (the
// texts) are left to the frame.
constexpr int kTrackColours[] = {14, 10, 11, 12, 13, 9, 6, 2, 3, 5, 4, 1};

struct Pixel {
  int x, y;
};

// Where an azimuth and elevation lie on the plot (a negative elevation
// outside the horizon circle).
Pixel OnPlot(double azimuthDeg, double elevationDeg) {
  const double r = kRadius * (90 - elevationDeg) / 90, az = azimuthDeg * kRadiansPerDegree;
  return {kCentreX + static_cast<int>(std::lround(r * std::sin(az))),
          kCentreY - static_cast<int>(std::lround(r * std::cos(az)))};
}

void Ring(platform::Display& d, double elevationDeg) {
  Pixel last = OnPlot(0, elevationDeg);
  for (int az = 2; az <= 360; az += 2) {
    const Pixel p = OnPlot(az, elevationDeg);
    d.Line(last.x, last.y, p.x, p.y);
    last = p;
  }
}

// A text centred on a point (8 x 8 glyphs).
void Centred(platform::Display& d, Pixel at, const std::string& cp437) {
  d.OutTextXY(at.x - 4 * static_cast<int>(cp437.size()), at.y - 4, cp437);
}

}  // namespace

bool WriteSkyPlot(const std::string& path, const std::string& title, const std::vector<PlannedPass>& passes,
                  std::string& error) {
  platform::Display d;
  d.StartGraphics(platform::ScreenMode::Vga);
  // The elevation rings at 30 and 60 degrees and the zenith under the tracks.
  d.SetColour(8);
  Ring(d, 30);
  Ring(d, 60);
  d.Line(kCentreX - 4, kCentreY, kCentreX + 4, kCentreY);
  d.Line(kCentreX, kCentreY - 4, kCentreX, kCentreY + 4);
  for (int el : {30, 60}) {
    const Pixel at = OnPlot(0, el);
    d.OutTextXY(at.x + 4, at.y + 3, std::to_string(el) + "\xF8");
  }
  // The tracks, each from its start (a small square) to its end, and the
  // satellite's name beside its highest point.
  size_t n = 0;
  for (const PlannedPass& p : passes) {
    d.SetColour(kTrackColours[n++ % (sizeof kTrackColours / sizeof kTrackColours[0])]);
    if (p.track.empty()) continue;
    // The first and the last step lie a little below the horizon: on it.
    auto onSky = [](const SkyPoint& s) { return OnPlot(s.azimuthDeg, s.elevationDeg < 0 ? 0 : s.elevationDeg); };
    Pixel last = onSky(p.track.front());
    for (int dy = -1; dy <= 1; ++dy) d.Line(last.x - 1, last.y + dy, last.x + 1, last.y + dy);
    for (const SkyPoint& s : p.track) {
      const Pixel q = onSky(s);
      d.Line(last.x, last.y, q.x, q.y);
      last = q;
    }
    const Pixel top = OnPlot(p.maxAz, p.maxElevation);
    d.OutTextXY(top.x + 4, top.y - 10, p.satellite);
  }
  // Over them the horizon, the cardinal points and the title.
  d.SetColour(7);
  Ring(d, 0);
  d.SetColour(15);
  Centred(d, OnPlot(0, -8), "N");
  Centred(d, OnPlot(90, -8), "E");
  Centred(d, OnPlot(180, -8), "S");
  Centred(d, OnPlot(270, -8), "W");
  d.OutTextXY(8, 8, text::KeepFirst(text::Dos(title), 78));
  return platform::WritePng(platform::RenderFrame(d), path, error);
}

}  // namespace stationdata
