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

  // A request on the device's modem lines: TIOCMBIS or TIOCMBIC with
  // TIOCM_DTR and TIOCM_RTS bits. Tests hand in one that records them, since
  // a pseudo-terminal has no modem lines to look at.
  using ModemLineCall = std::function<int(int fd, unsigned long request, int bits)>;
  // Opens the device with DTR and RTS switched off before anything else
  // reaches it (opening raises both): an interface that keys the transmitter
  // or takes its power from them stays off until the program says otherwise.
  static std::shared_ptr<SerialTty> Open(const std::string& path, std::string& error,
                                         ModemLineCall modemLines = nullptr);
  ~SerialTty() override { Close(); }
  void Close() override;  // the settings still to be applied, then the device closed
  const std::string& Path() const { return path_; }
  std::string Status() override;
  std::string CompactStatus() override;
  void SetNotice(Notice notice) override { notice_ = std::move(notice); }
  // Why the device was given up during the run ("" while it works).
  const std::string& Lost() const { return lost_; }

 protected:
  void Apply(const UartSettings& s, int64_t atMs) override;
  void Transmit(uint8_t byte) override;
  bool TransmitterEmpty() override;
  void ModemControl(uint8_t value) override;

 private:
  SerialTty(int fd, std::string path, ModemLineCall modemLines)
      : fd_(fd), path_(std::move(path)), modemLines_(std::move(modemLines)) {}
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
  ModemLineCall modemLines_;
  uint8_t lines_ = 0;  // DTR (bit 0) and RTS (bit 1) as last set: off from the opening on
  std::string lost_;
  Notice notice_;
};

}  // namespace platform
