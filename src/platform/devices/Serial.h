// The serial ports at 3F8h, 2F8h, 3E8h and 2E8h: an 8250/16450 UART register
// model. What the program writes to its registers (divisor latch, line
// control, modem control, transmit) is handed to a back end: a log file of
// settings and bytes, or a Linux serial device (SerialTty.h).
#pragma once
#include <cstdint>
#include <memory>
#include <string>

#include "platform/pc/OutputLog.h"
#include "platform/pc/Ports.h"

namespace platform {

class Clock;

// The line settings a UART's divisor and line-control registers describe.
struct UartSettings {
  int divisor = 0;          // 115200 / baud
  uint8_t lineControl = 0;  // bits 0-1 word length - 5, 2 longer stop, 3 parity, 4 even, 5 stick
  int Baud() const { return divisor > 0 ? 115200 / divisor : 0; }
  int WordLength() const { return 5 + (lineControl & 0x03); }
  bool LongStop() const { return (lineControl & 0x04) != 0; }
  char Parity() const;      // 'N', 'O', 'E', or with stick parity 'M' (mark), 'S' (space)
  std::string Text() const;  // "9600 8E2", "300 5N1.5"
  bool operator==(const UartSettings& o) const { return divisor == o.divisor && lineControl == o.lineControl; }
  bool operator!=(const UartSettings& o) const { return !(*this == o); }
};

class Uart : public PortDevice {
 public:
  static constexpr int kRegisters = 8;
  uint8_t In(int offset) override;
  void Out(int offset, uint8_t value) override;
  // The settings last handed to the line (none before the first byte or
  // line-status read after a set-up).
  const UartSettings& Settings() const { return applied_; }
  bool SettingsApplied() const { return everApplied_; }
  long BytesSent() const { return bytesSent_; }
  // "COM1 4800 8N2, 32 bytes sent": what the port has done, for the device line.
  void SetPortName(std::string name) { portName_ = std::move(name); }
  std::string Status() override;
  std::string CompactStatus() override;  // "COM1 4800 8N2 tx 32"

 protected:
  // A set-up writes the line control more than once (0, then the value
  // wanted) at one instant; the line only needs the settings in force when a
  // byte goes out. So a change is handed on at the next line-status read or
  // transmission, or when the device goes away. `atMs` is when it was written.
  void ApplyPending();
  virtual void Apply(const UartSettings& s, int64_t atMs) = 0;
  virtual void Transmit(uint8_t byte) = 0;
  virtual bool TransmitterEmpty() { return true; }
  virtual void ModemControl(uint8_t /*value*/) {}
  // Milliseconds since the port was attached (0 without a clock).
  int64_t Ms() const;
  void SetClock(Clock* clock);

 private:
  bool DivisorLatch() const { return (lcr_ & 0x80) != 0; }
  uint8_t dll_ = 0, dlm_ = 0, ier_ = 0, lcr_ = 0, mcr_ = 0, scratch_ = 0;
  UartSettings applied_;
  bool everApplied_ = false, pending_ = false;
  int64_t pendingAtMs_ = 0;
  long bytesSent_ = 0;
  Clock* clock_ = nullptr;
  int64_t startMs_ = 0;
  std::string portName_ = "COM";
  // The settings programmed ("4800 8N2"), or "" before any set-up.
  std::string SettingsText() const;
};

// log:FILE: one line for each change of the settings and one for each byte
// sent, with the milliseconds since start ("1520 set 9600 8E2", "1523 tx 48").
// A write that fails is told once and ends the log; the run then ends with
// the exit code of a failure.
class SerialLog : public Uart {
 public:
  static std::shared_ptr<SerialLog> Open(const std::string& path, Clock* clock, std::string& error);
  ~SerialLog() override { Close(); }
  void Close() override;  // the settings still to be written, then the file closed
  void SetNotice(Notice notice) override { log_->SetNotice(std::move(notice)); }
  bool OutputFailed() const override { return log_->Failed(); }

 protected:
  void Apply(const UartSettings& s, int64_t atMs) override;
  void Transmit(uint8_t byte) override;

 private:
  explicit SerialLog(std::unique_ptr<OutputLog> log) : log_(std::move(log)) {}
  std::unique_ptr<OutputLog> log_;
};

// The device a --comN option names: "none" (nothing connected: null and no
// error), "log:FILE", or the path of a serial device. Null with the reason in
// `error` when it cannot be opened.
std::shared_ptr<Uart> OpenSerialDevice(const std::string& spec, Clock* clock, std::string& error);
// Whether a --comN value has one of those forms.
bool SerialSpecValid(const std::string& spec);

}  // namespace platform
