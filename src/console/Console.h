// All text on the graphics screen, the three message rows for prompts and
// notices, the shared message buffer, and the fatal exit taken when a data
// file is missing or unreadable.
#pragma once
#include <functional>
#include <initializer_list>
#include <string>
#include <string_view>

struct Program;

struct ConsoleState {
  int messageRow1 = 5, messageRow2 = 7, messageRow3 = 18;
  std::string messageBuffer;  // at most 79 characters
  std::string fatalFileName;  // at most 14 characters
  std::string fatalToolName;  // at most 60 characters
};

// Each character through the DOS character output, at the text cursor.
void WriteDosText(Program& p, std::string_view cp437);
// The same for a UTF-8 text of the system's own (converted to CP437).
void WriteDosTextU(Program& p, std::string_view utf8);
// The same from (col, row) onwards.
void WriteDosTextAt(Program& p, int col, int row, std::string_view cp437);
void ClearMessageRow1(Program& p);
void ClearMessageRow2(Program& p);
void ClearMessageRow3(Program& p);
// Ends the run with the file-missing screen for p.console.fatalFileName and
// p.console.fatalToolName; exit code 1.
[[noreturn]] void FatalFileError(Program& p);
// Sets both texts, then FatalFileError.
[[noreturn]] void FatalFileError(Program& p, std::string_view fileName, std::string_view toolName);
// The longer missing-file block of the files that explain their support tool
// themselves: "Tiedosto NAME puuttuu." at row 8 and the explanation lines; exit code 1.
[[noreturn]] void MissingFileBlock(Program& p, std::string_view fileName, std::initializer_list<std::string_view> lines);

// Console-library helpers of the text-mode dialogue (UTF-8 texts of the system).
void At(Program& p, int col, int row);
void Colour(Program& p, int colour);
void Background(Program& p, int colour);
void Write(Program& p, std::string_view utf8);    // console library output
void WriteLn(Program& p, std::string_view utf8 = "");  // followed by a line break
void ClearEol(Program& p);
// A k/e question: `ask` shows the question, then one key is read and
// upper-cased; asked again until K or E arrives.
char AskYesNo(Program& p, const std::function<void()>& ask);
// A real number typed after `ask` has shown its prompt; a line that is not a
// number asks again.
double AskReal(Program& p, const std::function<void()>& ask);
