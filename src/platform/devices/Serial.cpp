// The UART register model and the serial log.
#include "platform/devices/Serial.h"

#include "platform/pc/Clock.h"
#include "platform/devices/SerialTty.h"

namespace platform {

namespace {
// Register offsets.
constexpr int kData = 0, kInterruptEnable = 1, kInterruptId = 2, kLineControl = 3, kModemControl = 4,
              kLineStatus = 5, kModemStatus = 6, kScratch = 7;
constexpr uint8_t kTransmitterIdle = 0x60;  // holding register and shift register empty
}  // namespace

// Bit 3 clear means no parity, whatever bits 4 and 5 hold. With it set, 0x1B (bit 4 on) gives 'E'
// and 0x2B (bit 5 without bit 4) gives 'M'.
char UartSettings::Parity() const {
  if (!(lineControl & 0x08)) return 'N';
  const bool even = lineControl & 0x10;
  if (lineControl & 0x20) return even ? 'S' : 'M';
  return even ? 'E' : 'O';
}

std::string UartSettings::Text() const {
  std::string stop = LongStop() ? (WordLength() == 5 ? "1.5" : "2") : "1";
  return std::to_string(Baud()) + " " + std::to_string(WordLength()) + Parity() + stop;
}

std::string Uart::SettingsText() const {
  // The settings as programmed, also before a byte has gone out under them.
  if (!everApplied_ && !pending_) return "";
  // Bit 7 of line control only opens the divisor latch, so it is masked off and never counts as a
  // change of settings.
  const UartSettings programmed{dll_ | (dlm_ << 8), static_cast<uint8_t>(lcr_ & 0x7F)};
  return (pending_ ? programmed : applied_).Text();
}

std::string Uart::Status() {
  const std::string settings = SettingsText();
  if (settings.empty()) return portName_ + " not set up";
  return portName_ + " " + settings + ", " + std::to_string(bytesSent_) + " bytes sent";
}

std::string Uart::CompactStatus() {
  const std::string settings = SettingsText();
  if (settings.empty()) return portName_ + " not set up";
  return portName_ + " " + settings + " tx " + std::to_string(bytesSent_);
}

void Uart::SetClock(Clock* clock) {
  clock_ = clock;
  startMs_ = clock ? clock->MonotonicMs() : 0;
}

int64_t Uart::Ms() const { return clock_ ? clock_->MonotonicMs() - startMs_ : 0; }

// The change is marked as handed on before Apply runs. It carries the time of the line-control
// write, which can be earlier than the byte that triggers it.
void Uart::ApplyPending() {
  if (!pending_) return;
  pending_ = false;
  applied_ = {dll_ | (dlm_ << 8), static_cast<uint8_t>(lcr_ & 0x7F)};
  everApplied_ = true;
  Apply(applied_, pendingAtMs_);
}

uint8_t Uart::In(int offset) {
  switch (offset) {
    case kData: return DivisorLatch() ? dll_ : 0;  // nothing is ever received
    case kInterruptEnable: return DivisorLatch() ? dlm_ : ier_;
    case kInterruptId: return 0x01;  // no interrupt pending
    case kLineControl: return lcr_;
    case kModemControl: return mcr_;
    case kLineStatus:
      ApplyPending();
      return TransmitterEmpty() ? kTransmitterIdle : 0;
    case kModemStatus: return 0;
    case kScratch: return scratch_;
    default: return 0xFF;
  }
}

void Uart::Out(int offset, uint8_t value) {
  switch (offset) {
    case kData:
      if (DivisorLatch()) {
        dll_ = value;
      } else {
        // The byte must leave under the settings now programmed. It is counted before the back end
        // gets it, so bytes dropped by a lost device count too.
        ApplyPending();
        ++bytesSent_;
        Transmit(value);
      }
      break;
    case kInterruptEnable:
      if (DivisorLatch()) dlm_ = value;
      else ier_ = value;
      break;
    case kLineControl: {
      lcr_ = value;
      const UartSettings now{dll_ | (dlm_ << 8), static_cast<uint8_t>(value & 0x7F)};
      // Settings are compared once the latch is closed: 0x80, then 12 and 0 to offsets 0 and 1,
      // then 0x03 leaves 9600 8N1 pending, unless that is already applied.
      if (!DivisorLatch()) {
        // The flag can also fall here: with 8N1 applied, writing 0 and then 0x03 at the same
        // divisor raises it and clears it again, and the line sees no change.
        pending_ = !everApplied_ || now != applied_;
        pendingAtMs_ = Ms();
      }
      break;
    }
    case kModemControl:
      mcr_ = value;
      ModemControl(value);
      break;
    case kScratch: scratch_ = value; break;
    default: break;  // FIFO control: the model has no FIFO
  }
}

std::shared_ptr<SerialLog> SerialLog::Open(const std::string& path, Clock* clock, std::string& error) {
  // Each line visible as it is written; its time is the port's (Uart::Ms).
  auto file = OutputLog::Open("the serial log", path, nullptr, true, error);
  if (!file) return nullptr;
  std::shared_ptr<SerialLog> log(new SerialLog(std::move(file)));
  log->SetClock(clock);
  return log;
}

// The pending settings need the file still open, so they are written before it closes. When the
// destructor calls again, ApplyPending has nothing left to write.
void SerialLog::Close() {
  if (log_->Failed()) return;
  ApplyPending();
  log_->Close();
}

void SerialLog::Apply(const UartSettings& s, int64_t atMs) { log_->LineAt(atMs, "set %s", s.Text().c_str()); }

void SerialLog::Transmit(uint8_t byte) { log_->LineAt(Ms(), "tx %02X", byte); }

// Checks the form alone: "log:" fails for want of a file name, "log:a" passes. An empty spec fails
// here, though OpenSerialDevice takes it as "none".
bool SerialSpecValid(const std::string& spec) {
  if (spec == "none") return true;
  if (spec.rfind("log:", 0) == 0) return spec.size() > 4;
  return !spec.empty() && spec[0] == '/';
}

std::shared_ptr<Uart> OpenSerialDevice(const std::string& spec, Clock* clock, std::string& error) {
  // With error cleared, null and no text mean nothing connected; null with text means that the
  // open failed.
  error.clear();
  if (spec == "none" || spec.empty()) return nullptr;
  if (spec.rfind("log:", 0) == 0) return SerialLog::Open(spec.substr(4), clock, error);
  return SerialTty::Open(spec, error);
}

}  // namespace platform
