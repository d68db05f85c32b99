// The terminal front end: the emulated display in an ncurses terminal, keys
// as DOS codes (Esc and a digit for F1-F10, since desktop terminals often keep
// F1 and F10 for themselves). The terminal is restored on every way out, and
// the last screen is printed to the normal screen so that it stays readable.
#pragma once
#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <utility>

#include "platform/pc/FrontEnd.h"
#include "platform/frontends/TerminalCells.h"
#include "platform/pc/Utf8Keys.h"

namespace platform {

class TerminalFrontEnd : public FrontEnd {
 public:
  // Fails (returns null, with the reason in error) when there is no terminal.
  static std::unique_ptr<TerminalFrontEnd> Open(std::string& error);
  ~TerminalFrontEnd() override;

  void Present(const Display& display) override;
  void Poll(int timeoutMs, std::deque<uint8_t>& keys) override;
  void Bell() override;
  void ShowDevices(const DeviceLine& line) override { devices_ = line; }
  void Close(const Display& finalScreen) override;

 private:
  TerminalFrontEnd() = default;
  short PairFor(uint8_t fg, uint8_t bg);
  void Translate(int status, unsigned int ch, std::deque<uint8_t>& keys);
  void Take(int code, std::deque<uint8_t>& keys);
  void ShowTooSmall();
  bool DrawDeviceLine(int row, bool always);

  bool open_ = false;
  bool sixteen_ = false;  // 16 colours; otherwise 8 colours and bold for the bright ones
  bool tooSmall_ = false;
  TermGrid shown_;                // what the terminal shows now
  TermGrid composed_;             // the display composed into cells, kept between presents
  uint64_t composedVersion_ = 0;  // the display's version composed_ shows (0: none)
  uint64_t shownVersion_ = 0;
  int shownCols_ = 0, shownLines_ = 0;
  std::map<std::pair<int, int>, short> pairs_;
  short nextPair_ = 1;
  bool escPending_ = false;
  Utf8Assembler utf8_;
  DeviceLine devices_;
  std::string shownDeviceLine_;  // as drawn, fitted to the terminal's width
};

}  // namespace platform
