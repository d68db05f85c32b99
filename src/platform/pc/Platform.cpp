// Keyboard, clock pacing and waits of the platform.
#include "platform/pc/Platform.h"

#include <cmath>
#include <cstdio>
#include <cstdlib>

#include "platform/pc/ProgramExit.h"
#include "platform/pc/Signals.h"

namespace platform {

LineInput ParseNumber(std::string text) {
  LineInput in;
  in.text = text;
  size_t b = text.find_first_not_of(' '), e = text.find_last_not_of(' ');
  if (b == std::string::npos) return in;
  std::string t = text.substr(b, e - b + 1);
  // Integer: optional sign and digits only.
  size_t i = (t[0] == '+' || t[0] == '-') ? 1 : 0;
  bool digits = i < t.size();
  for (size_t k = i; k < t.size(); ++k)
    if (t[k] < '0' || t[k] > '9') digits = false;
  if (digits) {
    // Any run of digits is an integer, however long: the value is held at the
    // ends of the range of long rather than wrapped, and the text keeps the
    // number as typed for a prompt that shows it back.
    in.isInteger = true;
    size_t first = t.find_first_not_of('0', i);
    std::string magnitude = first == std::string::npos ? "0" : t.substr(first);
    const bool negative = t[0] == '-' && magnitude != "0";
    in.integerText = (negative ? "-" : "") + magnitude;
    in.integer = std::strtol(in.integerText.c_str(), nullptr, 10);  // saturates on overflow
  }
  // Real: digits with an optional point and exponent, nothing else (no hex, inf, nan).
  bool seenDigit = false, seenPoint = false, seenExp = false, ok = true;
  for (size_t k = i; k < t.size() && ok; ++k) {
    char c = t[k];
    if (c >= '0' && c <= '9') seenDigit = true;
    else if (c == '.' && !seenPoint && !seenExp) seenPoint = true;
    else if ((c == 'e' || c == 'E') && seenDigit && !seenExp) {
      seenExp = true;
      seenDigit = false;
      if (k + 1 < t.size() && (t[k + 1] == '+' || t[k + 1] == '-')) ++k;
    } else ok = false;
  }
  if (ok && seenDigit) {
    double v = std::strtod(t.c_str(), nullptr);
    if (std::isfinite(v)) {
      in.isReal = true;
      in.real = v;
    }
  }
  return in;
}

LineInput TakeNumberField(std::string& line) {
  size_t b = line.find_first_not_of(' ');
  if (b == std::string::npos) {
    line.clear();
    return ParseNumber("");
  }
  size_t e = line.find(' ', b);
  if (e == std::string::npos) e = line.size();
  LineInput in = ParseNumber(line.substr(b, e - b));
  line.erase(0, e);
  return in;
}

Platform::Platform(std::unique_ptr<FrontEnd> frontEnd, std::unique_ptr<Clock> clock, Files files,
                   int paceMs)
    : frontEnd_(std::move(frontEnd)), clock_(std::move(clock)), files_(std::move(files)),
      paceMs_(paceMs) {
  ports_.SetNotice([this](const std::string& line) { notices_.Tell(line); });
}

Platform::~Platform() { Shutdown(); }

void Platform::CheckSignal() {
  if (int sig = PendingSignal()) {
    ClearPendingSignal();
    throw ProgramExit{128 + sig, ""};
  }
}

void Platform::Present() {
  while (bellsRung_ < display_.BellCount()) {
    ++bellsRung_;
    frontEnd_->Bell();
  }
  // The run's standing notices first: they say that what the devices follow
  // is not to be trusted.
  DeviceLine line = ports_.Devices();
  line.parts.insert(line.parts.begin(), notices_.Standing().begin(), notices_.Standing().end());
  frontEnd_->ShowDevices(line);
  frontEnd_->Present(display_);
}

void Platform::TakeKeys(int timeoutMs) {
  // The devices that live beside the run have their turn whenever the keys
  // are looked at: at every clock reading and wait, and while a key is waited for.
  ports_.Service();
  size_t before = keys_.size();
  frontEnd_->Poll(timeoutMs, keys_);
  lastPollMs_ = clock_->CoarseMs();  // KeyPressed need not look again so soon
  TakeScreenshotKeys(before);
  CheckSignal();
}

void Platform::Wait(int64_t ms) {
  Present();
  int64_t end = clock_->MonotonicMs() + ms;
  for (;;) {
    CheckSignal();
    int64_t left = end - clock_->MonotonicMs();
    if (left <= 0) break;
    if (frontEnd_->Virtual()) {
      TakeKeys(0);
      clock_->Advance(left);
    } else {
      TakeKeys(static_cast<int>(left > 200 ? 200 : left));
      Present();
    }
  }
}

bool Platform::LookForKeys() {
  const int64_t now = clock_->CoarseMs();
  if (lastPollMs_ < 0 || now - lastPollMs_ >= 20 || now < lastPollMs_) {
    Present();
    TakeKeys(0);
  }
  return !keys_.empty();
}

uint8_t Platform::ReadKey() {
  Present();
  while (keys_.empty()) {
    TakeKeys(frontEnd_->Virtual() ? 0 : 200);
    if (!frontEnd_->Virtual()) Present();  // a resized terminal is drawn again while the program waits
    if (!keys_.empty()) break;
    if (frontEnd_->InputEnded())
      throw ProgramExit{1, "input ended while the program waited for a key"};
    if (frontEnd_->Virtual()) clock_->Advance(paceMs_);
  }
  uint8_t k = keys_.front();
  keys_.pop_front();
  return k;
}

LineInput Platform::ReadLine(size_t maxLength) {
  std::string line;
  auto echo = [this](std::string_view s) {
    if (display_.InGraphics()) display_.DosWrite(s);
    else display_.ConsoleWrite(s);
  };
  for (;;) {
    uint8_t k = ReadKey();
    if (k == 0) { ReadKey(); continue; }  // function and cursor keys have no place in a line
    if (k == 13) break;
    if (k == 8) {
      if (!line.empty()) { line.pop_back(); echo("\b \b"); }
      continue;
    }
    if (k < 32 || line.size() >= maxLength) continue;
    line += static_cast<char>(k);
    echo(std::string(1, static_cast<char>(k)));
  }
  echo("\r\n");
  return ParseNumber(line);
}

void Platform::GetDate(DosDate& date) {
  DosTime t;
  clock_->Now(date, t);
}

void Platform::GetTime(DosTime& time) {
  if (lastTimeQueryMs_ >= 0) {
    int64_t due = lastTimeQueryMs_ + paceMs_;
    int64_t now = clock_->MonotonicMs();
    if (now < due) Wait(due - now);
    else { Present(); TakeKeys(0); }
  }
  lastTimeQueryMs_ = clock_->MonotonicMs();
  DosDate d;
  clock_->Now(d, time);
}

void Platform::Delay(int ms) {
  if (ms > 0) Wait(ms);
}

void Platform::Shutdown() {
  if (shutDown_) return;
  shutDown_ = true;
  std::string error;
  WriteEndScreenshot(error);
  frontEnd_->Close(display_);
  ports_.CloseDevices();  // the parallel ports are released on every way out
  notices_.Flush();       // the terminal is back: the device faults of the run
  if (!error.empty()) {
    outputFailed_ = true;
    std::fprintf(stderr, "screenshot: %s\n", error.c_str());
  }
}

}  // namespace platform
