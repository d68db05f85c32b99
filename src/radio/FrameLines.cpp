// Frame lines under the radio's status places.
#include "radio/FrameLines.h"

#include <string>

#include "program/Program.h"

// Blanks first, because both lines (y 176 and 180 in CGA, 22 rows of 8 pixels down) cross text row
// 23 and spaces would erase them.
void FrameLines(Program& p) {
  platform::Display& d = p.platform.Screen();
  WriteDosTextAt(p, 4, 23, std::string(31, ' '));
  WriteDosTextAt(p, 18, 24, std::string(31, ' '));
  if (d.Mode() == platform::ScreenMode::Cga) {
    d.Line(30, 176, 276, 176);
    d.Line(20, 180, 276, 180);
  } else {
    d.Line(30, 352, 276, 352);
    d.Line(20, 364, 276, 364);
  }
}
