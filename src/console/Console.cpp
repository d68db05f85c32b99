// Console text output and the fatal file exit.
#include "console/Console.h"

#include "program/Program.h"
#include "platform/pc/ProgramExit.h"
#include "platform/pc/Text.h"

// Text reaches the screen by two ways: DosWrite for the message rows, ConsoleWrite for the
// dialogue and the fatal screens. UTF-8 passes through text::Dos once on its way; text already in
// CP437 goes straight to the output. The fatal screens end by throwing ProgramExit with code 1,
// and the questions loop until an answer fits.
void WriteDosText(Program& p, std::string_view s) { p.platform.Screen().DosWrite(s); }

void WriteDosTextU(Program& p, std::string_view utf8) { WriteDosText(p, text::Dos(utf8)); }

void WriteDosTextAt(Program& p, int col, int row, std::string_view cp437) {
  p.platform.Screen().GotoXY(col, row);
  WriteDosText(p, cp437);
}

namespace {
// Overwrites messageBuffer with 79 blanks, so a text meant for it has to be stored after the
// clearing. The cursor goes back to column 1 for the text that follows.
void ClearMessageRow(Program& p, int row) {
  p.platform.Screen().GotoXY(1, row);
  p.console.messageBuffer = std::string(79, ' ');
  WriteDosText(p, p.console.messageBuffer);
  p.platform.Screen().GotoXY(1, row);
}
}  // namespace

void ClearMessageRow1(Program& p) { ClearMessageRow(p, p.console.messageRow1); }
void ClearMessageRow2(Program& p) { ClearMessageRow(p, p.console.messageRow2); }
void ClearMessageRow3(Program& p) { ClearMessageRow(p, p.console.messageRow3); }

void FatalFileError(Program& p) {
  platform::Display& d = p.platform.Screen();
  d.CloseGraphics();
  d.SetTextMode();
  d.ClearScreen();
  d.GotoXY(10, 12);
  d.SetTextColour(12);
  d.ConsoleWrite("\a");
  Write(p, "Tiedosto ");
  // Already CP437 when set through the overload with names, so it bypasses Write, which would
  // convert it a second time.
  d.ConsoleWrite(p.console.fatalFileName);
  WriteLn(p, " puuttuu tai on virheellinen");
  d.SetTextColour(14);
  WriteLn(p);
  Write(p, "         Käytä ohjelmaa ");
  d.ConsoleWrite(p.console.fatalToolName);
  d.GotoXY(79, 24);
  d.SetTextColour(14);
  throw ProgramExit{1, ""};
}

void MissingFileBlock(Program& p, std::string_view fileName, std::initializer_list<std::string_view> lines) {
  platform::Display& d = p.platform.Screen();
  d.ClearScreen();
  d.GotoXY(1, 8);
  d.SetTextColour(12);
  d.ConsoleWrite("\a");
  WriteLn(p, "Tiedosto " + std::string(fileName) + " puuttuu.");
  WriteLn(p);
  d.SetTextColour(14);
  for (std::string_view line : lines) WriteLn(p, line);
  d.SetTextColour(14);
  d.GotoXY(79, 24);
  throw ProgramExit{1, ""};
}

void FatalFileError(Program& p, std::string_view fileName, std::string_view toolName) {
  // Cut after the conversion, so the limit counts characters: "ä" is two bytes in UTF-8 but one in
  // CP437.
  p.console.fatalFileName = text::KeepFirst(text::Dos(fileName), 14);
  p.console.fatalToolName = text::KeepFirst(text::Dos(toolName), 60);
  FatalFileError(p);
}

void At(Program& p, int col, int row) { p.platform.Screen().GotoXY(col, row); }
void Colour(Program& p, int colour) { p.platform.Screen().SetTextColour(colour); }
void Background(Program& p, int colour) { p.platform.Screen().SetTextBackground(colour); }
void Write(Program& p, std::string_view utf8) { p.platform.Screen().ConsoleWrite(text::Dos(utf8)); }
void WriteLn(Program& p, std::string_view utf8) {
  Write(p, utf8);
  p.platform.Screen().ConsoleWrite("\r\n");
}
void ClearEol(Program& p) { p.platform.Screen().ClearToEndOfLine(); }

char AskYesNo(Program& p, const std::function<void()>& ask) {
  for (;;) {
    ask();
    uint8_t k = p.platform.ReadKey();
    // The second read discards the key's scan code, which could pass for an answer: the left arrow
    // sends 0, then 75, which is 'K'.
    if (k == 0) { p.platform.ReadKey(); continue; }  // a function key is no answer
    if (k == 'k' || k == 'K') return 'K';
    if (k == 'e' || k == 'E') return 'E';
  }
}

double AskReal(Program& p, const std::function<void()>& ask) {
  for (;;) {
    ask();
    platform::LineInput in = p.platform.ReadLine();
    if (in.isReal) return in.real;
  }
}
