// Serial devices through termios.
#include "platform/devices/SerialTty.h"

#include <cerrno>
#include <chrono>
#include <cstring>
#include <fcntl.h>
#include <poll.h>
#include <sys/ioctl.h>
#include <time.h>
#include <unistd.h>

#include "platform/pc/Signals.h"

namespace platform {

namespace {

int64_t SteadyMs() {
  using namespace std::chrono;
  return duration_cast<milliseconds>(steady_clock::now().time_since_epoch()).count();
}

// The waits look at the signal flag at least this often.
constexpr int kSliceMs = 20;

// The device's modem lines for DTR (bit 0) and RTS (bit 1) of the modem control register.
int ModemBits(uint8_t lines) { return ((lines & 0x01) ? TIOCM_DTR : 0) | ((lines & 0x02) ? TIOCM_RTS : 0); }

std::string Stuck() { return "it took no byte for " + std::to_string(SerialTty::kStuckMs / 1000) + " s"; }

bool SpeedOf(int baud, speed_t& speed) {
  static const struct { int baud; speed_t speed; } kSpeeds[] = {
      {50, B50},     {75, B75},       {110, B110},     {134, B134},     {150, B150},   {200, B200},
      {300, B300},   {600, B600},     {1200, B1200},   {1800, B1800},   {2400, B2400}, {4800, B4800},
      {9600, B9600}, {19200, B19200}, {38400, B38400}, {57600, B57600}, {115200, B115200},
  };
  for (const auto& s : kSpeeds)
    if (s.baud == baud) { speed = s.speed; return true; }
  return false;
}

// Raw mode with the receiver on, no flow control of any kind, and the modem
// lines kept as they are when the device is closed.
void RawLine(termios& t) {
  cfmakeraw(&t);
  t.c_cflag |= CLOCAL | CREAD;
  t.c_cflag &= ~(CRTSCTS | HUPCL);
  t.c_iflag &= ~(IXON | IXOFF | IXANY);
  t.c_cc[VMIN] = 1;
  t.c_cc[VTIME] = 0;
}

}  // namespace

bool UartTermios(termios& t, const UartSettings& s) {
  RawLine(t);
  static const tcflag_t kSizes[] = {CS5, CS6, CS7, CS8};
  t.c_cflag = (t.c_cflag & ~CSIZE) | kSizes[s.WordLength() - 5];
  t.c_cflag &= ~(PARENB | PARODD | CMSPAR | CSTOPB);
  switch (s.Parity()) {
    case 'O': t.c_cflag |= PARENB | PARODD; break;
    case 'E': t.c_cflag |= PARENB; break;
    case 'M': t.c_cflag |= PARENB | PARODD | CMSPAR; break;
    case 'S': t.c_cflag |= PARENB | CMSPAR; break;
    default: break;
  }
  if (s.LongStop()) t.c_cflag |= CSTOPB;  // 1.5 stop bits with 5-bit words, as the UART does
  speed_t speed;
  if (!SpeedOf(s.Baud(), speed)) return false;
  cfsetospeed(&t, speed);
  cfsetispeed(&t, speed);
  return true;
}

std::shared_ptr<SerialTty> SerialTty::Open(const std::string& path, std::string& error, ModemLineCall modemLines) {
  if (!modemLines) modemLines = [](int fd, unsigned long request, int bits) { return ::ioctl(fd, request, &bits); };
  int fd = ::open(path.c_str(), O_RDWR | O_NOCTTY | O_NONBLOCK);
  if (fd < 0) {
    error = "cannot open the serial device " + path + ": " + std::strerror(errno);
    return nullptr;
  }
  // The modem control register of a UART is 0 at power-on: both lines off,
  // at once. A device without modem lines refuses this; nothing to do then.
  modemLines(fd, TIOCMBIC, TIOCM_DTR | TIOCM_RTS);
  termios t;
  if (tcgetattr(fd, &t) != 0) {
    error = path + " is not a serial device";
    ::close(fd);
    return nullptr;
  }
  // Until the program sets the port up, the line passes bytes unchanged.
  RawLine(t);
  tcsetattr(fd, TCSANOW, &t);
  // A port left at speed 0 by an earlier program has both lines raised again
  // by the serial core as the speed leaves 0.
  modemLines(fd, TIOCMBIC, TIOCM_DTR | TIOCM_RTS);
  return std::shared_ptr<SerialTty>(new SerialTty(fd, path, std::move(modemLines)));
}

void SerialTty::GiveUp(const std::string& why) {
  if (fd_ < 0) return;
  tcflush(fd_, TCOFLUSH);  // so that closing waits for nothing
  ::close(fd_);
  fd_ = -1;
  lost_ = why;
  if (notice_) notice_("serial device " + path_ + ": " + lost_ + "; nothing connected from now on");
}

std::string SerialTty::Status() {
  std::string s = Uart::Status();
  return lost_.empty() ? s : s + " (" + path_ + " lost: " + lost_ + ")";
}

std::string SerialTty::CompactStatus() {
  std::string s = Uart::CompactStatus();
  return lost_.empty() ? s : s + " lost";
}

bool SerialTty::AwaitRoom(int64_t end) {
  for (;;) {
    if (PendingSignal()) return false;
    const int64_t left = end - SteadyMs();
    if (left <= 0) {
      GiveUp(Stuck());
      return false;
    }
    pollfd p{fd_, POLLOUT, 0};
    const int rc = ::poll(&p, 1, static_cast<int>(left < kSliceMs ? left : kSliceMs));
    if (rc > 0) return true;  // room, or an error the next write tells
    if (rc < 0 && errno != EINTR) {
      GiveUp(std::strerror(errno));
      return false;
    }
  }
}

bool SerialTty::Drain() {
  int64_t end = SteadyMs() + kStuckMs;
  int last = -1;
  for (;;) {
    int queued = 0;
    if (ioctl(fd_, TIOCOUTQ, &queued) != 0 || queued <= 0) return true;
    if (queued != last) {  // still going: the bound starts again
      last = queued;
      end = SteadyMs() + kStuckMs;
    }
    if (PendingSignal() || SteadyMs() >= end) return false;
    struct timespec ts{0, kSliceMs / 2 * 1000000L};
    nanosleep(&ts, nullptr);
  }
}

void SerialTty::Close() {
  if (fd_ < 0) return;
  ApplyPending();  // the port stays as the program set it up
  if (fd_ < 0) return;
  // The bytes still queued go out while they keep going; after a signal, or
  // from a device that holds them, they are dropped, so that closing the
  // device waits for nothing.
  if (EndSignalArrived() || !Drain()) tcflush(fd_, TCOFLUSH);
  ::close(fd_);
  fd_ = -1;
}

void SerialTty::Apply(const UartSettings& s, int64_t) {
  termios t;
  if (fd_ < 0 || tcgetattr(fd_, &t) != 0) return;
  UartTermios(t, s);
  // Bytes already queued go out as they were set up.
  if (!Drain()) {
    if (PendingSignal() || EndSignalArrived()) return;  // the run ends
    GiveUp(Stuck());
    return;
  }
  if (tcsetattr(fd_, TCSANOW, &t) != 0 && errno != EINTR) {
    GiveUp(std::strerror(errno));
    return;
  }
  // A change of speed away from 0 raises DTR and RTS (the serial core does
  // so, whatever the modem control register says): the lines that are off
  // are switched off again.
  if (const int off = ModemBits(static_cast<uint8_t>(~lines_ & 0x03))) modemLines_(fd_, TIOCMBIC, off);
}

void SerialTty::Transmit(uint8_t byte) {
  const int64_t end = SteadyMs() + kStuckMs;
  while (fd_ >= 0) {
    const ssize_t n = ::write(fd_, &byte, 1);
    if (n == 1) return;
    if (n < 0 && errno != EAGAIN && errno != EWOULDBLOCK && errno != EINTR) {
      GiveUp(std::strerror(errno));
      return;
    }
    // No room: a signal ends the run with the byte unsent.
    if (!AwaitRoom(end)) return;
  }
}

bool SerialTty::TransmitterEmpty() {
  int queued = 0;
  if (fd_ < 0 || ioctl(fd_, TIOCOUTQ, &queued) != 0) return true;
  return queued == 0;
}

void SerialTty::ModemControl(uint8_t value) {
  // DTR is bit 0 and RTS bit 1 of the modem control register; the lines
  // change when the register changes them (a set-up writes 0 five times).
  const uint8_t lines = value & 0x03;
  if (fd_ < 0 || lines == lines_) return;
  const int on = ModemBits(static_cast<uint8_t>(lines & ~lines_)), off = ModemBits(static_cast<uint8_t>(lines_ & ~lines));
  if (on) modemLines_(fd_, TIOCMBIS, on);
  if (off) modemLines_(fd_, TIOCMBIC, off);
  lines_ = lines;
}

}  // namespace platform
