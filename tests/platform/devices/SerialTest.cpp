// The serial ports: the termios form of each set-up, the UART register model
// seen through its log, and a Linux serial device played by a pseudo-terminal,
// whose other end receives the bytes and settings as a radio would.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <poll.h>
#include <sys/ioctl.h>
#include <pty.h>
#include <sys/time.h>
#include <termios.h>
#include <unistd.h>

#include <csignal>
#include <cstdio>
#include <fstream>
#include <sstream>
#include <vector>

#include "platform/pc/Clock.h"
#include "platform/options/Options.h"
#include "platform/devices/Serial.h"
#include "platform/devices/SerialTty.h"
#include "platform/pc/Signals.h"
#include "support/TestSupport.h"

using namespace platform;

namespace {

// The register writes of a set-up as the program makes them (16-bit writes
// with a zero high byte), then the bytes of a line after a status read each.
void ProgramPort(PortDevice& d, int divisor, uint8_t lineControl) {
  auto w = [&d](int reg, uint8_t v) { d.Out(reg, v); d.Out(reg + 1, 0); };
  w(3, 0x80);
  w(0, static_cast<uint8_t>(divisor & 0xFF));
  w(1, static_cast<uint8_t>(divisor >> 8));
  w(3, 0);
  w(3, lineControl);
}
void Send(PortDevice& d, const std::string& bytes) {
  for (char c : bytes) {
    EXPECT_TRUE(d.In(5) & 0x40) << "transmitter empty";
    d.Out(0, static_cast<uint8_t>(c));
    d.Out(1, 0);
  }
}

struct SettingsCase {
  const char* line;
  int divisor;
  uint8_t lineControl;
  speed_t speed;
  tcflag_t size;
  bool parity, odd, twoStop;
  const char* text;
};
const SettingsCase kSettings[] = {
    {"com2 1200baud 8bit 1stop", 96, 0x03, B1200, CS8, false, false, false, "1200 8N1"},
    {"com1 9600baud 8bit even 2stop", 12, 0x1F, B9600, CS8, true, false, true, "9600 8E2"},
    {"com3 300baud 7bit odd 1stop", 384, 0x0A, B300, CS7, true, true, false, "300 7O1"},
    {"com4 2400baud 5bit 5stop", 48, 0x04, B2400, CS5, false, false, true, "2400 5N1.5"},
    {"com1 4800baud 6bit odd 2stop", 24, 0x0D, B4800, CS6, true, true, true, "4800 6O2"},
};

TEST(Serial, TermiosSettingBySetting) {
  for (const auto& c : kSettings) {
    termios t{};
    t.c_iflag = ICRNL | IXON | IXOFF;  // what a terminal line starts with
    t.c_oflag = OPOST | ONLCR;
    t.c_lflag = ICANON | ECHO | ISIG;
    t.c_cflag = CRTSCTS | HUPCL | PARODD | CSTOPB | CS8;
    ASSERT_TRUE(UartTermios(t, {c.divisor, c.lineControl})) << c.line;
    EXPECT_EQ(cfgetospeed(&t), c.speed) << c.line;
    EXPECT_EQ(cfgetispeed(&t), c.speed) << c.line;
    EXPECT_EQ(t.c_cflag & CSIZE, c.size) << c.line;
    EXPECT_EQ((t.c_cflag & PARENB) != 0, c.parity) << c.line;
    if (c.parity) {
      EXPECT_EQ((t.c_cflag & PARODD) != 0, c.odd) << c.line;
    }
    EXPECT_EQ((t.c_cflag & CSTOPB) != 0, c.twoStop) << c.line;
    EXPECT_EQ(t.c_cflag & (CLOCAL | CREAD), tcflag_t(CLOCAL | CREAD)) << "no modem wait: " << c.line;
    EXPECT_EQ(t.c_cflag & (CRTSCTS | HUPCL), 0u) << "no hardware flow control, lines kept on close";
    EXPECT_EQ(t.c_iflag & (IXON | IXOFF | ICRNL), 0u) << "no software flow control, bytes unchanged";
    EXPECT_EQ(t.c_oflag & OPOST, 0u) << "output raw";
    EXPECT_EQ(t.c_lflag & (ICANON | ECHO | ISIG), 0u) << "input raw";
    EXPECT_EQ(UartSettings({c.divisor, c.lineControl}).Text(), c.text);
  }
  termios t{};
  EXPECT_FALSE(UartTermios(t, {7, 0x03})) << "16457 baud has no termios speed";
}

TEST(Serial, LogOfSettingsAndBytes) {
  const std::string dir = testing_support::MakeTempDir("serial");
  const std::string path = dir + "/com1.log";
  VirtualClock clock(2026, 1, 1, 12, 0, 0);
  clock.Advance(5000);  // milliseconds count from the opening of the log
  std::string error;
  {
    auto log = SerialLog::Open(path, &clock, error);
    ASSERT_TRUE(log) << error;
    log->SetPortName("COM1");
    EXPECT_EQ(log->Status(), "COM1 not set up");
    clock.Advance(1520);
    ProgramPort(*log, 12, 0x1F);
    EXPECT_EQ(log->Status(), "COM1 9600 8E2, 0 bytes sent");
    clock.Advance(3);
    Send(*log, "H");
    ProgramPort(*log, 12, 0x1F);  // the same set-up again: no change
    Send(*log, "i");
    EXPECT_EQ(log->Status(), "COM1 9600 8E2, 2 bytes sent");
    EXPECT_EQ(log->CompactStatus(), "COM1 9600 8E2 tx 2");
    clock.Advance(10);
    ProgramPort(*log, 96, 0x03);  // a set-up line only: no byte follows
    clock.Advance(100);
  }
  std::ifstream in(path);
  std::stringstream s;
  s << in.rdbuf();
  EXPECT_EQ(s.str(), "1520 set 9600 8E2\n1523 tx 48\n1523 tx 69\n1533 set 1200 8N1\n");
  EXPECT_FALSE(SerialLog::Open(dir + "/no/such/dir/x.log", &clock, error));
  EXPECT_NE(error.find("x.log"), std::string::npos) << error;
}

TEST(Serial, APseudoTerminalReceivesWhatARadioWould) {
  int master = -1, slave = -1;
  ASSERT_EQ(openpty(&master, &slave, nullptr, nullptr, nullptr), 0);
  const std::string name = ttyname(slave);
  std::string error;
  auto tty = SerialTty::Open(name, error);
  ASSERT_TRUE(tty) << error;
  for (const auto& c : kSettings) {
    ProgramPort(*tty, c.divisor, c.lineControl);
    Send(*tty, std::string("FA") + c.text + ";");
    termios t{};
    ASSERT_EQ(tcgetattr(slave, &t), 0);
    EXPECT_EQ(cfgetospeed(&t), c.speed) << c.line;
    // A pseudo-terminal keeps the speed, the stop bits and the parity sense
    // (it forces 8 bits without parity, which the termios test above covers).
    EXPECT_EQ((t.c_cflag & CSTOPB) != 0, c.twoStop) << c.line;
    EXPECT_EQ((t.c_cflag & PARODD) != 0, c.odd) << c.line;
    EXPECT_EQ(t.c_lflag & (ICANON | ECHO), 0u) << c.line;
    // The bytes arrive at the other end unchanged and without line ends.
    std::string got;
    const std::string want = std::string("FA") + c.text + ";";
    while (got.size() < want.size()) {
      pollfd pfd{master, POLLIN, 0};
      ASSERT_GT(poll(&pfd, 1, 2000), 0) << "bytes missing: " << got;
      char buf[256];
      ssize_t n = read(master, buf, sizeof buf);
      ASSERT_GT(n, 0);
      got.append(buf, static_cast<size_t>(n));
    }
    EXPECT_EQ(got, want) << c.line;
  }
  tty.reset();
  close(slave);
  close(master);
}

// A device that stops taking bytes (the radio's end of the line is not read,
// as with a stuck adapter): a write waits no longer than the bound, then the
// device is given up in one line and the port has nothing connected; a signal
// during the wait ends it at once, the device kept, for the run to end.
TEST(Serial, ADeviceThatTakesNoBytesIsGivenUpAndASignalEndsTheWait) {
  InstallSignalHandlers();
  for (bool signal : {true, false}) {
    int master = -1, slave = -1;
    ASSERT_EQ(openpty(&master, &slave, nullptr, nullptr, nullptr), 0);
    std::string error;
    auto tty = SerialTty::Open(ttyname(slave), error);
    ASSERT_TRUE(tty) << error;
    std::vector<std::string> told;
    tty->SetNotice([&](const std::string& line) { told.push_back(line); });
    ProgramPort(*tty, 12, 0x03);
    if (signal) {
      const itimerval in300ms{{0, 0}, {0, 300000}};
      setitimer(ITIMER_REAL, &in300ms, nullptr);
    }
    long sent = 0;
    while (tty->Lost().empty() && !PendingSignal() && sent < 1000000) {
      tty->Out(0, 'x');
      ++sent;
    }
    // The line's queue is full: not a byte more goes in.
    fcntl(slave, F_SETFL, fcntl(slave, F_GETFL) | O_NONBLOCK);
    const char more = 'y';
    if (signal) {
      EXPECT_EQ(write(slave, &more, 1), -1) << "the wait had begun";
      EXPECT_EQ(PendingSignal(), SIGALRM);
      ClearPendingSignal();
      EXPECT_TRUE(tty->Lost().empty()) << "the signal ended the wait, not the bound";
      EXPECT_TRUE(told.empty());
    } else {
      EXPECT_GT(sent, 1000) << "bytes went until the line was full";
      EXPECT_EQ(tty->Lost(), "it took no byte for 2 s");
      ASSERT_EQ(told.size(), 1u);
      EXPECT_NE(told[0].find(ttyname(slave)), std::string::npos) << told[0];
      EXPECT_NE(told[0].find("nothing connected from now on"), std::string::npos) << told[0];
      tty->Out(0, 'z');  // nothing connected: no wait, no second line
      EXPECT_EQ(told.size(), 1u);
    }
    tty.reset();
    close(slave);
    close(master);
  }
}

// Opening a serial device raises DTR and RTS, and so does every change of
// its speed away from 0 (the serial core does so at a tcsetattr, whatever the
// modem control register says): the program has them off before anything
// else reaches the device, again after each set-up is written, and from then
// on as the modem control register says. A pseudo-terminal has no lines to
// look at, so the requests are recorded on their way to it, each with the
// line settings the device had at that moment.
TEST(Serial, TheModemLinesAreOffFromTheOpeningOn) {
  int master = -1, slave = -1;
  ASSERT_EQ(openpty(&master, &slave, nullptr, nullptr, nullptr), 0);
  // A port that an earlier program left at speed 0.
  termios zero{};
  tcgetattr(slave, &zero);
  cfsetospeed(&zero, B0);
  cfsetispeed(&zero, B0);
  tcsetattr(slave, TCSANOW, &zero);
  struct Request { unsigned long request; int bits; bool lineStillAsOpened; speed_t speed; };
  std::vector<Request> requests;
  auto record = [&](int fd, unsigned long request, int bits) {
    termios t{};
    tcgetattr(slave, &t);
    requests.push_back({request, bits, (t.c_lflag & ICANON) != 0, cfgetospeed(&t)});
    return ::ioctl(fd, request, &bits);
  };
  std::string error;
  auto tty = SerialTty::Open(ttyname(slave), error, record);
  ASSERT_TRUE(tty) << error;
  ASSERT_EQ(requests.size(), 2u);
  for (const Request& r : requests) {
    EXPECT_EQ(r.request, static_cast<unsigned long>(TIOCMBIC));
    EXPECT_EQ(r.bits, TIOCM_DTR | TIOCM_RTS);
  }
  EXPECT_TRUE(requests[0].lineStillAsOpened) << "before the raw set-up is written";
  EXPECT_FALSE(requests[1].lineStillAsOpened) << "again after it";

  requests.clear();
  ProgramPort(*tty, 12, 0x03);
  Send(*tty, "FA;");
  ASSERT_EQ(requests.size(), 1u) << "the set-up writes the register 0 (the lines are already off); its speed raises them";
  EXPECT_EQ(requests[0].request, static_cast<unsigned long>(TIOCMBIC));
  EXPECT_EQ(requests[0].bits, TIOCM_DTR | TIOCM_RTS);
  EXPECT_EQ(requests[0].speed, static_cast<speed_t>(B9600)) << "after the speed left 0";

  struct Step { uint8_t modemControl; std::vector<Request> expected; const char* why; } steps[] = {
      {0x03, {{TIOCMBIS, TIOCM_DTR | TIOCM_RTS, false, 0}}, "both on"},
      {0x0B, {}, "OUT2 is no line of the device"},
      {0x01, {{TIOCMBIC, TIOCM_RTS, false, 0}}, "RTS off, DTR stays"},
      {0x02, {{TIOCMBIS, TIOCM_RTS, false, 0}, {TIOCMBIC, TIOCM_DTR, false, 0}}, "one on, the other off"},
      {0x00, {{TIOCMBIC, TIOCM_RTS, false, 0}}, "all off"},
  };
  for (const Step& st : steps) {
    requests.clear();
    tty->Out(4, st.modemControl);
    Send(*tty, "x");
    ASSERT_EQ(requests.size(), st.expected.size()) << st.why;
    for (size_t i = 0; i < requests.size(); ++i) {
      EXPECT_EQ(requests[i].request, st.expected[i].request) << st.why;
      EXPECT_EQ(requests[i].bits, st.expected[i].bits) << st.why;
    }
    EXPECT_EQ(tty->In(4), st.modemControl) << "the register reads back as written";
  }
  // DTR on by the register: a new speed leaves it on and clears RTS alone.
  tty->Out(4, 0x01);
  requests.clear();
  tty->Out(3, 0x80);  // 1200 baud, the modem control register left as it is
  tty->Out(0, 96);
  tty->Out(3, 0x03);
  Send(*tty, "x");
  ASSERT_EQ(requests.size(), 1u);
  EXPECT_EQ(requests[0].request, static_cast<unsigned long>(TIOCMBIC));
  EXPECT_EQ(requests[0].bits, TIOCM_RTS);
  EXPECT_EQ(requests[0].speed, static_cast<speed_t>(B1200));

  tty->Out(4, 0x03);
  requests.clear();
  ProgramPort(*tty, 12, 0x03);
  Send(*tty, "x");
  ASSERT_EQ(requests.size(), 2u) << "the next set-up switches both off again, and again after its speed";
  for (const Request& r : requests) {
    EXPECT_EQ(r.request, static_cast<unsigned long>(TIOCMBIC));
    EXPECT_EQ(r.bits, TIOCM_DTR | TIOCM_RTS);
  }
  tty.reset();
  close(slave);
  close(master);
}

TEST(Serial, DevicesThatCannotBeUsed) {
  std::string error;
  EXPECT_FALSE(OpenSerialDevice("/no/such/ttyS9", nullptr, error));
  EXPECT_NE(error.find("/no/such/ttyS9"), std::string::npos) << error;
  EXPECT_FALSE(OpenSerialDevice("/dev/null", nullptr, error));
  EXPECT_NE(error.find("not a serial device"), std::string::npos) << error;
  EXPECT_FALSE(OpenSerialDevice("none", nullptr, error));
  EXPECT_EQ(error, "");

  // Options: a bad device name is an option error; one that cannot be opened
  // is reported and leaves the port with nothing connected.
  PlatformOptions o;
  EXPECT_EQ(ParseOptions({"--com1", "log:/tmp/x.log", "--com4=/dev/ttyUSB0", "--com2", "none"}, o, error),
            OptionsResult::Run);
  EXPECT_EQ(o.com[0], "log:/tmp/x.log");
  EXPECT_EQ(o.com[3], "/dev/ttyUSB0");
  EXPECT_EQ(ParseOptions({"--com2", "ttyS1"}, o, error), OptionsResult::Error);
  EXPECT_EQ(ParseOptions({"--com5", "none"}, o, error), OptionsResult::Error);
  EXPECT_EQ(ParseOptions({"--com3"}, o, error), OptionsResult::Error);
  o.com = {"/no/such/ttyS9", "", "none", ""};
  std::string warnings;
  auto devices = OpenSerialDevices(o, nullptr, warnings);
  for (const auto& d : devices) EXPECT_FALSE(d);
  EXPECT_EQ(warnings, "serial port COM1: cannot open the serial device /no/such/ttyS9: No such file or directory; nothing connected\n");
  EXPECT_NE(HelpText("orvela").find("--com1 DEVICE"), std::string::npos);
}

}  // namespace
