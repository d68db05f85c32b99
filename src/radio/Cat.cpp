// CAT control over a serial port: the CAT file, its set-up line, the UART
// register sequence and the sending of the radio's lines with their pauses.
#include "radio/Cat.h"

#include <memory>

#include "program/Program.h"
#include "platform/pc/ProgramExit.h"
#include "platform/pc/Text.h"
#include "radio/FrameLines.h"

namespace {

// Each line is read into a text of 80 characters; the rest of a longer line
// is skipped (and never sent).
constexpr size_t kLineCapacity = 80;

// The character at `at` of the line, or 0 where the line has none.
char CharAt(std::string_view line, size_t at) { return at < line.size() ? line[at] : 0; }

// Every UART write is a 16-bit port write with a zero high byte: the value
// reaches the register, and 0 the register at the next address.
void UartWrite(Program& p, uint16_t address, uint8_t value) {
  p.platform.Out(address, value);
  p.platform.Out(static_cast<uint16_t>(address + 1), 0);
}

// Register offsets of the 8250/16450 UART.
constexpr int kData = 0, kDivisorHigh = 1, kLineControl = 3, kLineStatus = 5;
constexpr uint8_t kDivisorLatch = 0x80, kTransmitterEmpty = 0x40;

void ProgramDivisor(Program& p, const SetupLine& s) {
  UartWrite(p, s.base + kLineControl, kDivisorLatch);  // modem control (base+4) all off with it
  UartWrite(p, s.base + kData, static_cast<uint8_t>(s.divisor & 0xFF));
  UartWrite(p, s.base + kDivisorHigh, static_cast<uint8_t>(s.divisor >> 8));  // FIFO control 0 with it
  UartWrite(p, s.base + kLineControl, 0);
}

// Each byte waits for the transmitter to be empty (giving up after 10001
// reads: a radio that is not there does not stop tracking), then 1 ms.
void SendLine(Program& p, uint16_t base, const std::string& line) {
  for (char c : line) {
    for (int i = 0; i < 10001; ++i)
      if (p.platform.In(base + kLineStatus) & kTransmitterEmpty) break;
    p.platform.Delay(1);
    UartWrite(p, base + kData, static_cast<uint8_t>(c));
  }
  p.platform.Delay(500);
}

bool TestMode(const Program& p) { return p.clock.timeStep > 0; }

// A CAT file for the radio daemon: its set-up line is this word alone.
bool DaemonSetupLine(std::string_view line) {
  const size_t b = line.find_first_not_of(" \t"), e = line.find_last_not_of(" \t");
  return b != std::string_view::npos && line.substr(b, e - b + 1) == "rigctld";
}

// One line of a daemon CAT file: a command to the daemon (a line of blanks
// sends nothing), then the wait of a sent line.
void SendDaemonLine(Program& p, const std::string& line) {
  if (line.find_first_not_of(" \t") != std::string::npos) p.platform.Rig()->Command(line);
  p.platform.Delay(500);
}

void TestTitle(Program& p, const std::string& title, const std::string& nameLine) {
  const bool orvela = p.variant.IsOrvela();
  WriteDosTextAt(p, orvela ? 18 : 27, orvela ? 23 : 20, title);
  WriteDosTextAt(p, orvela ? 14 : 1, orvela ? 24 : 20, nameLine);
  p.platform.Delay(2000);
}

// No CAT file: a satellite with pulse tuning is then tuned by pulses alone.
void NoCatFile(Program& p) {
  if (!p.radio.frequencies.pulseTuningOn) return;
  p.radio.upDownMode = true;
  if (!TestMode(p)) return;
  const std::string& name = p.tracking.currentSatName;
  if (p.variant.IsOrvela()) {
    FrameLines(p);
    TestTitle(p, " UpDown-ohjaus ", "UpDown    " + name + std::string(6, ' '));
    WriteDosTextAt(p, 14, 24, std::string(10, ' '));
  } else {
    TestTitle(p, "<---  Pulssiohjaus", "UpDown     " + name + std::string(6, ' '));
    WriteDosTextAt(p, 1, 20, std::string(10, ' '));
  }
}

}  // namespace

SetupLine ParseSetupLine(std::string_view line) {
  SetupLine s;
  const auto npos = std::string_view::npos;
  bool ok = true;
  // The port from the character after "com".
  const size_t com = line.find("com");
  switch (com == npos ? 0 : CharAt(line, com + 3)) {
    case '1': s.base = 0x3F8; break;
    case '2': s.base = 0x2F8; break;
    case '3': s.base = 0x3E8; break;
    case '4': s.base = 0x2E8; break;
    default: ok = false;
  }
  // The speed from one digit: the third character before "baud" (the second
  // digit of a four-digit rate, so 19200 reads as 1200).
  const size_t baud = line.find("baud");
  switch (baud == npos || baud < 3 ? 0 : line[baud - 3]) {
    case '3': s.divisor = 384; break;
    case '2': s.divisor = 96; break;
    case '4': s.divisor = 48; break;
    case '8': s.divisor = 24; break;
    case '6': s.divisor = 12; break;
    default: ok = false;
  }
  s.portAndSpeed = ok;
  // Word length, parity and stop bits.
  const size_t bit = line.find("bit");
  const char bits = bit == npos || bit < 1 ? 0 : line[bit - 1];
  if (bits >= '5' && bits <= '8') s.lineControl = static_cast<uint8_t>(bits - '5');
  else ok = false;
  const bool even = line.find("even") != npos;
  if (even || line.find("odd") != npos) s.lineControl |= 0x08;
  if (even) s.lineControl |= 0x10;
  const size_t stop = line.find("stop");
  switch (stop == npos || stop < 1 ? 0 : line[stop - 1]) {
    case '1': break;
    case '5':
    case '2': s.lineControl |= 0x04; break;
    default: ok = false;
  }
  s.accepted = ok;
  return s;
}

std::string First5(const std::string& satName) { return text::KeepFirst(satName, 5); }

std::string CatFileName(std::string_view satName) {
  const std::string name = text::KeepFirst(satName, 5) + "com.dta";
  // The name comes from the element file: it may only ever name a plain file here.
  if (name[0] == '.' || !platform::Files::PlainName(name)) return "";
  return name;
}

void CatStep(Program& p, const std::string& name5) {
  RadioState& r = p.radio;
  const bool orvela = p.variant.IsOrvela();
  const bool test = TestMode(p);
  if (test) {
    if (orvela) {
      FrameLines(p);
      WriteDosTextAt(p, 48, 23, "    TESTI    ");
    } else {
      WriteDosTextAt(p, 27, 22, std::string(6, ' '));
      WriteDosTextAt(p, 1, 20, std::string(44, ' '));
    }
  }
  const std::string fileName = CatFileName(name5);
  // Read a line at a time: a file of any size costs the memory of a line.
  const std::unique_ptr<platform::LineReader> lines =
      fileName.empty() ? nullptr : p.platform.FileSystem().OpenLines(fileName, kLineCapacity);
  if (!lines) {
    NoCatFile(p);
    return;
  }
  r.catStartDone = true;
  if (test) {
    if (orvela) {
      WriteDosTextAt(p, 48, 23, "    TESTI    ");
      FrameLines(p);
      TestTitle(p, " CAT-ohjaus ", "RIGILLE   " + name5 + std::string(6, ' '));
      WriteDosTextAt(p, 14, 24, std::string(8, ' '));
    } else {
      WriteDosTextAt(p, 27, 22, std::string(6, ' '));
      TestTitle(p, "<---  CAT-ohjaus   ", "RIGILLE    " + name5 + std::string(6, ' '));
      WriteDosTextAt(p, 1, 20, std::string(10, ' '));
    }
  }
  bool setupDone = false, sending = false, daemon = false;
  uint16_t base = 0;
  r.upDownMode = false;
  std::string line;
  while (lines->Next(line)) {
    if (!line.empty() && line[0] == '#') continue;
    if (!setupDone && DaemonSetupLine(line)) {
      // The file's lines are commands for the radio daemon.
      daemon = setupDone = true;
      if (!p.platform.Rig()) {
        if (r.daemonFilesTold.insert(fileName).second)
          p.platform.Notices().Tell(text::ToUtf8(fileName) +
                                    ": a CAT file for the radio daemon, and no radio daemon is bound (--rig): "
                                    "nothing sent");
        break;
      }
    } else if (!setupDone) {
      const SetupLine s = ParseSetupLine(line);
      if (s.portAndSpeed) ProgramDivisor(p, s);
      if (s.accepted) {
        UartWrite(p, s.base + kLineControl, s.lineControl);
        base = s.base;
      }
      setupDone = s.accepted;
    }
    if (sending) {
      if (daemon) SendDaemonLine(p, line);
      else SendLine(p, base, line);
    }
    if (setupDone) sending = true;
  }
  if (lines->Failed())
    throw ProgramExit{1, "Ajonaikainen virhe 100: lukuvirhe tiedostossa " + text::ToUtf8(fileName)};
}
