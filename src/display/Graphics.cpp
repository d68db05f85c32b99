// Adapter detection, screen values and the start of the graphics mode.
#include "display/Graphics.h"

#include <cmath>

#include "program/Program.h"
#include "platform/pc/ProgramExit.h"

// Prepares the values every map drawing depends on, in three steps that must keep their order. The
// fixed values come first, with MIRVALO's vertical scale and colours; adapter detection then sets
// the screen type and, for ORVELA, the scale and colours that follow from it; last, the graphics
// mode is started from that screen type. An unsuitable adapter leaves by an exception, so the
// later steps never see a half-filled state.
void InitialiseScreenValues(Program& p) {
  DisplayState& d = p.display;
  // 75 degrees in radians. Marks compare the sine of a latitude with this value, about 0.966, not
  // the angle itself.
  d.sin75 = std::sin(1.3089969507);
  d.lonScale = 91.6732464;  // 1.6 pixels a degree of longitude
  d.lonColBase = 320.0;     // the Greenwich meridian
  if (p.variant.IsMirvalo()) {
    d.latScale = 57.295779;
    d.latRowBase = 124;  // the map's top margin of 24 plus 100
    d.backgroundColour = 1;
    d.mapColour = p.setup.setupMapColour;
  }
  // Zero makes ShowWorldMap load the map file.
  d.mapPointCount = 0;
  d.stationMarkerDrawn = 0;
}

namespace {

// The callers have already written their message, so the exit carries no text of its own.
[[noreturn]] void NoUsableGraphics() { throw ProgramExit{1, ""}; }

void DetectOrvela(Program& p) {
  DisplayState& d = p.display;
  p.platform.Screen().ClearScreen();
  d.graphicsKind = 0;
  At(p, 1, 3);
  switch (p.platform.DetectAdapter()) {
    case platform::Adapter::Vga:
      d.graphicsKind = 1;
      Write(p, "Ohjelma on todennut mikron grafiikan olevan VGA");
      d.backgroundColour = 1;
      d.mapColour = p.setup.setupMapColour;
      d.pixelScale = 2;
      break;
    case platform::Adapter::Cga:
      d.graphicsKind = 2;
      Write(p, "Ohjelma on todennut mikron grafiikan olevan CGA");
      d.pixelScale = 1;
      d.backgroundColour = 0;
      d.mapColour = 1;
      break;
    case platform::Adapter::None:
      WriteLn(p, "Ohjelma ei ole pystynyt tunnistamaan mikrosi grafiikkaa.");
      WriteLn(p);
      WriteLn(p, "    Tämä ohjelma ei valitettavasti toimi  nyt käyttämälläsi mikrolla.");
      WriteLn(p);
      WriteLn(p, "    Ohjelma KELVANTO todennäköisesti toimii. Käytä sen lisänä apuoh-");
      WriteLn(p, "    jelmaa HGCSHIM.EXE, jos mikron grafiikka on HERCULES");
      At(p, 79, 24);
      NoUsableGraphics();
  }
  // Reached only for VGA and CGA, since the None case throws. 60 degrees north falls on row 200 -
  // 120 = 80 on VGA and 100 - 60 = 40 on CGA.
  d.latScale = d.pixelScale * 57.295779;
  d.latRowBase = 100 * d.pixelScale;
}

void DetectMirvalo(Program& p) {
  DisplayState& d = p.display;
  if (p.platform.DetectAdapter() == platform::Adapter::Vga) {
    d.graphicsKind = 1;
    return;
  }
  d.graphicsKind = 0;
  p.platform.Screen().ClearScreen();
  At(p, 5, 12);
  Colour(p, 12);
  WriteLn(p, "Ohjelma ei ole pystynyt tunnistamaan mikrosi grafiikkaa.");
  WriteLn(p);
  WriteLn(p, "Käytä ohjelmaa ORVELA tai KELVANTO ja sen lisänä apuohjelmaa HGCSHIM,");
  WriteLn(p, "jos mikrosi grafiikka on HERCULES.");
  At(p, 79, 24);
  NoUsableGraphics();
}

}  // namespace

void DetectGraphicsAdapter(Program& p) {
  if (p.variant.IsOrvela()) DetectOrvela(p);
  else DetectMirvalo(p);
}

void StartGraphics(Program& p) {
  platform::Display& s = p.platform.Screen();
  const bool cga = p.variant.IsOrvela() && p.display.graphicsKind == 2;
  s.StartGraphics(cga ? platform::ScreenMode::Cga : platform::ScreenMode::Vga);
  if (p.variant.IsMirvalo()) {
    s.SetColour(1);
    s.SetBackgroundColour(0);
  } else if (cga) {
    // On CGA the land is drawn in colour 1 and the set-up's map colour goes to the background
    // instead.
    s.SetColour(1);
    s.SetBackgroundColour(p.setup.setupMapColour);
  } else {
    s.SetColour(p.setup.setupMapColour);
    s.SetBackgroundColour(1);
  }
}
