// ncurses terminal front end.
#include "platform/frontends/TerminalFrontEnd.h"

#include <langinfo.h>
#include <unistd.h>

#include <clocale>
#include <cstdio>
#include <cstring>

#define NCURSES_WIDECHAR 1
#include <ncursesw/curses.h>

#include "platform/pc/Signals.h"
#include "platform/pc/Text.h"

namespace platform {
namespace {

SCREEN* gScreen = nullptr;

void EmergencyRestore() {
  if (gScreen) endwin();
}

// DOS colour index -> curses colour (red and blue swap places).
int CursesColour(int dos, bool sixteen) {
  static const int kBase[8] = {0, 4, 2, 6, 1, 5, 3, 7};
  int c = kBase[dos & 7];
  if (sixteen && (dos & 8)) c += 8;
  return c;
}

}  // namespace

std::unique_ptr<TerminalFrontEnd> TerminalFrontEnd::Open(std::string& error) {
  if (!isatty(0) || !isatty(1)) {
    error = "the terminal front end needs a terminal on standard input and output (try --display none)";
    return nullptr;
  }
  setlocale(LC_ALL, "");
  if (std::strcmp(nl_langinfo(CODESET), "UTF-8") != 0) setlocale(LC_CTYPE, "C.UTF-8");
  gScreen = newterm(nullptr, stdout, stdin);
  if (!gScreen) {
    error = "the terminal could not be opened (is TERM set?)";
    return nullptr;
  }
  std::unique_ptr<TerminalFrontEnd> t(new TerminalFrontEnd());
  t->open_ = true;
  cbreak();
  noecho();
  nonl();
  keypad(stdscr, TRUE);
  curs_set(0);
  set_escdelay(25);
  if (has_colors()) {
    start_color();
    t->sixteen_ = COLORS >= 16 && COLOR_PAIRS > 256;
  }
  InstallSignalHandlers();
  SetEmergencyRestore(EmergencyRestore);
  return t;
}

TerminalFrontEnd::~TerminalFrontEnd() {
  if (open_) {
    endwin();
    delscreen(gScreen);
    gScreen = nullptr;
    open_ = false;
  }
}

short TerminalFrontEnd::PairFor(uint8_t fg, uint8_t bg) {
  int f = CursesColour(fg, sixteen_), b = CursesColour(bg, sixteen_);
  auto key = std::make_pair(f, b);
  auto it = pairs_.find(key);
  if (it != pairs_.end()) return it->second;
  if (nextPair_ >= COLOR_PAIRS) return 0;
  short p = nextPair_++;
  init_pair(p, static_cast<short>(f), static_cast<short>(b));
  pairs_[key] = p;
  return p;
}

void TerminalFrontEnd::ShowTooSmall() {
  erase();
  std::string msg = "Pääte on liian pieni: tarvitaan 80 × 25 merkkiä";
  mvaddstr(0, 0, msg.c_str());
  refresh();
}

void TerminalFrontEnd::Present(const Display& d) {
  if (!open_) return;
  if (LINES < 25 || COLS < 80) {
    if (!tooSmall_) { tooSmall_ = true; shown_ = TermGrid(); }
    ShowTooSmall();
    return;
  }
  if (tooSmall_) { tooSmall_ = false; erase(); shown_ = TermGrid(); }
  // Nothing changed since the last time: nothing to compose or send.
  if (shown_.columns != 0 && d.Version() == shownVersion_ && COLS == shownCols_ && LINES == shownLines_) {
    if (DrawDeviceLine(shown_.rows, false)) refresh();
    return;
  }
  shownVersion_ = d.Version();
  shownCols_ = COLS;
  shownLines_ = LINES;
  // A graphics screen is composed again only where its cells changed.
  if (d.InGraphics()) {
    UpdateGraphicsGrid(d, COLS, LINES, composed_, composedVersion_);
    composedVersion_ = d.Version();
  } else {
    composed_ = ComposeText(d);
    composedVersion_ = 0;
  }
  const TermGrid& g = composed_;
  // Only the cells that differ from what the terminal shows are sent, and
  // only those are copied into shown_ (all of them for a new size).
  const bool full = shown_.columns != g.columns || shown_.rows != g.rows;
  if (full) shown_ = g;
  for (int r = 0; r < g.rows; ++r)
    for (int c = 0; c < g.columns; ++c) {
      const TermCell& cell = g.cells[r * g.columns + c];
      if (!full) {
        TermCell& was = shown_.cells[r * g.columns + c];
        if (was == cell) continue;
        was = cell;
      }
      attr_t attr = A_NORMAL;
      if (!sixteen_ && (cell.fg & 8)) attr |= A_BOLD;
      if (cell.blink) attr |= A_BLINK;
      wchar_t wc[2] = {static_cast<wchar_t>(cell.ch), 0};
      cchar_t cc;
      setcchar(&cc, wc, attr, has_colors() ? PairFor(cell.fg, cell.bg) : 0, nullptr);
      mvadd_wch(r, c, &cc);
    }
  // The device line again when it changed or the screen above it was redrawn whole.
  DrawDeviceLine(shown_.rows, full);
  refresh();
}

// The line below the emulated screen: the devices' state in the terminal's
// own colours, put together for the terminal's width. Drawn when there is
// a row for it and it changed, or always after the screen above it was
// redrawn whole; says whether it was drawn.
bool TerminalFrontEnd::DrawDeviceLine(int row, bool always) {
  if (LINES <= row) return false;
  std::string line = devices_.Fit(COLS);
  if (!always && line == shownDeviceLine_) return false;
  shownDeviceLine_ = std::move(line);
  move(row, 0);
  clrtoeol();
  attron(A_DIM);
  addstr(shownDeviceLine_.c_str());
  attroff(A_DIM);
  return true;
}

void TerminalFrontEnd::Translate(int status, unsigned int ch, std::deque<uint8_t>& keys) {
  if (status == KEY_CODE_YES) {
    if (ch >= static_cast<unsigned>(KEY_F(1)) && ch <= static_cast<unsigned>(KEY_F(12))) {
      keys.push_back(0);
      keys.push_back(scan::FunctionKey(static_cast<int>(ch - KEY_F(0))));
      return;
    }
    uint8_t s = 0;
    switch (ch) {
      case KEY_UP: s = scan::Up; break;
      case KEY_DOWN: s = scan::Down; break;
      case KEY_LEFT: s = scan::Left; break;
      case KEY_RIGHT: s = scan::Right; break;
      case KEY_HOME: s = scan::Home; break;
      case KEY_END: s = scan::End; break;
      case KEY_PPAGE: s = scan::PageUp; break;
      case KEY_NPAGE: s = scan::PageDown; break;
      case KEY_IC: s = scan::Insert; break;
      case KEY_DC: s = scan::Delete; break;
      case KEY_BACKSPACE: keys.push_back(8); return;
      case KEY_ENTER: keys.push_back(13); return;
      case KEY_RESIZE: shown_ = TermGrid(); erase(); return;
      default: return;
    }
    keys.push_back(0);
    keys.push_back(s);
    return;
  }
  if (escPending_) {
    escPending_ = false;
    if (ch >= '0' && ch <= '9') {
      keys.push_back(0);
      keys.push_back(scan::FunctionKey(ch == '0' ? 10 : static_cast<int>(ch - '0')));
      return;
    }
    keys.push_back(27);
  }
  if (ch == 27) { escPending_ = true; return; }
  if (ch == '\n' || ch == '\r') { keys.push_back(13); return; }
  if (ch == 127 || ch == 8) { keys.push_back(8); return; }
  int c = ch < 0x80 ? static_cast<int>(ch) : text::Cp437Of(static_cast<char32_t>(ch));
  if (c > 0) keys.push_back(static_cast<uint8_t>(c));
}

// One key code of ncurses: a special key, or a byte of what was typed, which
// goes through the UTF-8 assembly (ncurses' own would hold back the keys
// after a byte that starts no character).
void TerminalFrontEnd::Take(int code, std::deque<uint8_t>& keys) {
  if (code >= KEY_MIN) {
    Translate(KEY_CODE_YES, static_cast<unsigned>(code), keys);
    return;
  }
  std::u32string chars;
  utf8_.Feed(static_cast<uint8_t>(code), chars);
  for (char32_t c : chars) Translate(OK, static_cast<unsigned>(c), keys);
}

void TerminalFrontEnd::Poll(int timeoutMs, std::deque<uint8_t>& keys) {
  if (!open_) return;
  timeout(escPending_ ? 400 : timeoutMs);
  int code = getch();
  if (code == ERR) {
    if (escPending_) { escPending_ = false; keys.push_back(27); }
    return;
  }
  Take(code, keys);
  timeout(0);
  while ((code = getch()) != ERR) Take(code, keys);
  if (escPending_) {
    timeout(400);
    if ((code = getch()) != ERR) Take(code, keys);
    else { escPending_ = false; keys.push_back(27); }
  }
}

void TerminalFrontEnd::Bell() {
  if (open_) beep();
}

void TerminalFrontEnd::Close(const Display& finalScreen) {
  if (!open_) return;
  endwin();
  delscreen(gScreen);
  gScreen = nullptr;
  open_ = false;
  SetEmergencyRestore(nullptr);
  // The last screen stays readable on the normal screen, cursor below it.
  std::fputs(finalScreen.ScreenText().c_str(), stdout);
  std::fflush(stdout);
}

}  // namespace platform
