// The DOS PC as the programs see it: one display, the keyboard, the clock and
// waits, files by plain name, and the I/O ports. The system calls it
// synchronously and never sees Linux; a front end shows the display.
#pragma once
#include <cstdint>
#include <deque>
#include <memory>
#include <string>

#include "platform/pc/Clock.h"
#include "platform/pc/Display.h"
#include "platform/pc/Files.h"
#include "platform/pc/FrontEnd.h"
#include "platform/pc/Notices.h"
#include "platform/pc/Ports.h"
#include "platform/pc/RigDaemon.h"

namespace platform {

// What the graphics library's detection finds (set by the --adapter option).
enum class Adapter { Vga, Cga, None };

// A line typed at a number prompt: the text and whether it is a number.
struct LineInput {
  std::string text;  // CP437, without the Enter
  bool isInteger = false;
  long integer = 0;          // held at LONG_MIN or LONG_MAX when beyond them
  std::string integerText;   // the integer as the console writes it: no plus sign, no leading zeros
  bool isReal = false;  // an integer is also a real
  double real = 0.0;
};
// Parse a typed line as the console's number input does (blanks around the
// number allowed, nothing else). Exposed for tests.
LineInput ParseNumber(std::string text);
// Takes one number from the front of a typed line as the console's number
// input reads it from a line holding several: the first blank-separated field
// is parsed and removed, and what follows it stays in `line` for the next read.
LineInput TakeNumberField(std::string& line);

class Platform {
 public:
  Platform(std::unique_ptr<FrontEnd> frontEnd, std::unique_ptr<Clock> clock, Files files,
           int paceMs = 100);
  ~Platform();

  Display& Screen() { return display_; }
  const Display& Screen() const { return display_; }

  // --- Keyboard ---
  // A key waits to be read. A loop that polls flat out (the next-pass
  // search) shows its screen and looks at the keyboard at most every 20 ms.
  bool KeyPressed() { return !keys_.empty() || LookForKeys(); }
  uint8_t ReadKey();  // waits; a function key is read as 0, then its scan code
  // Line input with echo (console output on the text screen, the DOS output on
  // a graphics screen) and backspace, ended with Enter (echoed as CR LF).
  LineInput ReadLine(size_t maxLength = 127);

  // --- Clock and waits ---
  void GetDate(DosDate& date);
  // The time of day. Returns no sooner than the pace after the previous
  // reading, so a loop keyed to the clock does not hold a processor core.
  // Each reading, like each wait and each wait for a key, gives the devices
  // that live beside the run (the station daemons) their turn, whatever the
  // ports are used for.
  void GetTime(DosTime& time);
  void Delay(int ms);
  int64_t MonotonicMs() { return clock_->MonotonicMs(); }
  // The station's difference from UTC (its set-up's), for a PC clock kept
  // from the computer's real-time clock.
  void SetClockDifference(int hoursFromUtc) { clock_->SetUtcDifference(hoursFromUtc); }

  // --- Files and ports ---
  const Files& FileSystem() const { return files_; }
  uint8_t In(uint16_t address) { return ports_.In(address); }
  void Out(uint16_t address, uint8_t value) { ports_.Out(address, value); }
  PortSpace& Ports() { return ports_; }
  NoticeBoard& Notices() { return notices_; }
  // The radio daemon the station's radio is reached through (null: none).
  RigDaemon* Rig() const { return rig_.get(); }
  void SetRig(std::shared_ptr<RigDaemon> rig) { rig_ = std::move(rig); }

  // --- Graphics adapter detection ---
  Adapter DetectAdapter() const { return adapter_; }
  void SetAdapter(Adapter a) { adapter_ = a; }

  // --- Screenshots (PNG of the emulated display) ---
  // endFile: written when the run ends, of the last graphics screen if there
  // was one ("" for none). directory: where F12 saves ("" for the current one).
  void SetScreenshots(std::string endFile, std::string directory);
  void SetProgramName(std::string name) { programName_ = std::move(name); }
  bool SaveScreenshot(const std::string& path, std::string& error) const;
  // F12 (not a key of the system) saves a screenshot named by program and
  // time; returns its path, or "" when it could not be written (told in one
  // line, a failed output).
  std::string SaveTimedScreenshot();
  const std::string& LastScreenshot() const { return lastScreenshot_; }

  // --- Presentation ---
  void Present();   // show the display, ring the bells written since the last time
  void Shutdown();  // the run ends: the front end restores the terminal (once)
  // An output the operator asked for (a screenshot, a log, the port log)
  // could not be written in this run: the run's exit code is then that of a
  // failure. Complete once the run is shut down.
  bool OutputFailed() const { return outputFailed_ || ports_.OutputFailed(); }
  FrontEnd& Front() { return *frontEnd_; }
  Clock& ClockSource() { return *clock_; }
  int PaceMs() const { return paceMs_; }

 private:
  void Wait(int64_t ms);  // waits while collecting keys; throws on a signal
  bool LookForKeys();     // KeyPressed with no key waiting
  void TakeKeys(int timeoutMs);
  void CheckSignal();
  void TakeScreenshotKeys(size_t from);  // F12 among the keys from index 'from'
  void WriteEndScreenshot(std::string& error);

  Display display_;
  std::unique_ptr<FrontEnd> frontEnd_;
  std::unique_ptr<Clock> clock_;
  Files files_;
  PortSpace ports_;
  std::shared_ptr<RigDaemon> rig_;
  NoticeBoard notices_;
  Adapter adapter_ = Adapter::Vga;
  int paceMs_;
  std::deque<uint8_t> keys_;
  int64_t lastTimeQueryMs_ = -1;
  int64_t lastPollMs_ = -1;
  uint64_t bellsRung_ = 0;
  bool shutDown_ = false;
  bool outputFailed_ = false;
  std::string screenshotEnd_, screenshotDir_, programName_, lastScreenshot_;
};

}  // namespace platform
