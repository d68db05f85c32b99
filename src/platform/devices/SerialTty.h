// A Linux serial device behind a UART port: the register writes set the
// device up through termios, the modem-control outputs follow the modem
// control register, and each transmitted byte is written as it comes. The
// device is never waited on without a bound: it is used non-blocking, and one
// that takes no byte for kStuckMs (a stuck adapter, a radio that holds the
// line) is given up; a signal ends any wait at once.
#pragma once
#include <termios.h>

#include <functional>
#include <memory>
#include <string>

#include "platform/devices/Serial.h"

namespace platform {

// The termios form of the UART settings: raw bytes in and out, the speed of
// the divisor, word length, parity and stop bits of the line control, no
// flow control, the modem lines left alone on close. False when the speed
// has no termios form (the speed is then left as it was).
bool UartTermios(termios& t, const UartSettings& s);

class SerialTty : public Uart {
 public:
  // Far longer than a byte takes at the slowest speed (33 ms at 300 baud).
  static constexpr int kStuckMs = 2000;

  static std::shared_ptr<SerialTty> Open(const std::string& path, std::string& error);
  ~SerialTty() override { Close(); }
  void Close() override;  // the settings still to be applied, then the device closed
  const std::string& Path() const { return path_; }
  std::string Status() override;
  void SetNotice(Notice notice) override { notice_ = std::move(notice); }
  // Why the device was given up during the run ("" while it works).
  const std::string& Lost() const { return lost_; }

 protected:
  void Apply(const UartSettings& s, int64_t atMs) override;
  void Transmit(uint8_t byte) override;
  bool TransmitterEmpty() override;
  void ModemControl(uint8_t value) override;

 private:
  SerialTty(int fd, std::string path) : fd_(fd), path_(std::move(path)) {}
  // A device that fails (unplugged, its other end gone, stuck) is closed and
  // told once; the port then has nothing connected and the run goes on.
  void GiveUp(const std::string& why);
  // Waits until the device takes a byte again; false when a signal came (the
  // run ends) or the device was given up at `endMs` (of the steady clock).
  bool AwaitRoom(int64_t endMs);
  // Waits while the bytes queued go out; false when they stood still for
  // kStuckMs or a signal came.
  bool Drain();
  int fd_;
  std::string path_;
  std::string lost_;
  Notice notice_;
};

}  // namespace platform
