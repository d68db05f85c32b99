// Serial devices through termios.
#include "platform/devices/SerialTty.h"

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/ioctl.h>
#include <unistd.h>

namespace platform {

namespace {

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
  ::fcntl(fd, F_SETFL, ::fcntl(fd, F_GETFL) & ~O_NONBLOCK);
  // Until the program sets the port up, the line passes bytes unchanged.
  RawLine(t);
  tcsetattr(fd, TCSANOW, &t);
  return std::shared_ptr<SerialTty>(new SerialTty(fd, path, std::move(modemLines)));
}

void SerialTty::GiveUp(int error) {
  if (fd_ < 0) return;
  ::close(fd_);
  fd_ = -1;
  lost_ = std::strerror(error);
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

void SerialTty::Close() {
  if (fd_ < 0) return;
  ApplyPending();  // the port stays as the program set it up
  ::close(fd_);
  fd_ = -1;
}

void SerialTty::Apply(const UartSettings& s, int64_t) {
  termios t;
  if (fd_ < 0 || tcgetattr(fd_, &t) != 0) return;
  UartTermios(t, s);
  // Bytes already queued go out as they were set up.
  if (tcsetattr(fd_, TCSADRAIN, &t) != 0 && errno != EINTR) GiveUp(errno);
}

void SerialTty::Transmit(uint8_t byte) {
  while (fd_ >= 0 && ::write(fd_, &byte, 1) < 0) {
    if (errno != EINTR) {
      GiveUp(errno);
      return;
    }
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
  auto bits = [](uint8_t l) { return ((l & 0x01) ? TIOCM_DTR : 0) | ((l & 0x02) ? TIOCM_RTS : 0); };
  const int on = bits(static_cast<uint8_t>(lines & ~lines_)), off = bits(static_cast<uint8_t>(lines_ & ~lines));
  if (on) modemLines_(fd_, TIOCMBIS, on);
  if (off) modemLines_(fd_, TIOCMBIC, off);
  lines_ = lines;
}

}  // namespace platform
