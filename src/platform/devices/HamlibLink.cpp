// The daemon connection: a non-blocking TCP socket driven by Poll.
#include "platform/devices/HamlibLink.h"

#include <arpa/inet.h>
#include <fcntl.h>
#include <netdb.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <time.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cstdlib>
#include <cstring>
#include <mutex>
#include <system_error>
#include <thread>

#include "platform/devices/DaemonLog.h"
#include "platform/pc/Text.h"

namespace platform {

namespace {

int64_t SteadyMs() {
  using namespace std::chrono;
  return duration_cast<milliseconds>(steady_clock::now().time_since_epoch()).count();
}

}  // namespace

std::string DaemonAddress::Text() const {
  // The parser lets a colon into a host only inside brackets, so a colon here marks an IPv6
  // address, and the brackets keep its colons apart from the one before the port.
  const std::string h = host.find(':') != std::string::npos ? "[" + host + "]" : host;
  return h + ":" + std::to_string(port);
}

// Empty rest keeps both defaults. For ":[::1]:4533" the closing bracket is at index 4 of
// "[::1]:4533", so the host is "::1" and the port "4533".
bool ParseDaemonAddress(const std::string& rest, int defaultPort, DaemonAddress& out, std::string& error) {
  // Starting from the defaults lets an empty host or port simply leave its field alone. After a
  // refused port, out already holds the new host.
  out = DaemonAddress{};
  out.port = defaultPort;
  if (rest.empty()) return true;
  if (rest[0] != ':') {
    error = "expected ':HOST[:PORT]' after the daemon name";
    return false;
  }
  std::string s = rest.substr(1);
  std::string host = s, port;
  if (!s.empty() && s[0] == '[') {  // [IPv6]:PORT
    size_t close = s.find(']');
    if (close == std::string::npos) {
      error = "unclosed '[' in the daemon address";
      return false;
    }
    host = s.substr(1, close - 1);
    if (host.empty()) {
      error = "no address between '[' and ']'";
      return false;
    }
    if (close + 1 < s.size()) {
      if (s[close + 1] != ':') {
        error = "expected ':PORT' after ']'";
        return false;
      }
      port = s.substr(close + 2);
    }
  } else {
    if (size_t colon = s.find(':'); colon != std::string::npos) {
      host = s.substr(0, colon);
      port = s.substr(colon + 1);
    }
    // An unbracketed "::1:4533" is cut at its first colon, giving an empty host and the port
    // ":1:4533"; the colon left in the port is what reveals it.
    if (host.find_first_of(":[]") != std::string::npos || port.find(':') != std::string::npos) {
      error = "an IPv6 address goes in brackets, as in rotctld:[::1]:4533";
      return false;
    }
  }
  // The cast keeps bytes above 0x7F from counting as negative, and so as control characters, where
  // char is signed.
  for (char c : host)
    if (static_cast<unsigned char>(c) <= ' ' || c == 0x7F) {
      error = "the daemon host '" + host + "' has a blank or a control character";
      return false;
    }
  if (!host.empty()) out.host = host;
  if (!port.empty()) {
    long v = 0;
    if (!text::DecimalNumber(port, 5, v) || v < 1 || v > 65535) {
      error = "the daemon port must be a number from 1 to 65535, not '" + port + "'";
      return false;
    }
    out.port = static_cast<int>(v);
  }
  return true;
}

// One lookup of the host, shared with the thread that asks the name service
// when the host is a name (a numeric address is taken at once).
struct HamlibLink::Lookup {
  std::mutex mutex;
  bool done = false;
  std::vector<uint8_t> socketAddress;  // empty when the lookup failed
  std::string error;

  // Runs on the caller's thread for a numeric address and on a detached thread for a name.
  void Run(const std::string& host, int port, int flags) {
    addrinfo hints{};
    hints.ai_family = AF_UNSPEC;
    hints.ai_socktype = SOCK_STREAM;
    hints.ai_flags = AI_NUMERICSERV | flags;
    addrinfo* list = nullptr;
    const std::string service = std::to_string(port);
    const int rc = getaddrinfo(host.c_str(), service.c_str(), &hints, &list);
    // The lock is taken after getaddrinfo returns, so Poll, which takes the same mutex, does not
    // wait for the name service.
    std::lock_guard<std::mutex> lock(mutex);
    if (rc != 0 || !list) {
      error = std::string("unknown host (") + gai_strerror(rc) + ")";
    } else {
      // The first address of the list is the one kept, copied because the list is freed below.
      const uint8_t* bytes = reinterpret_cast<const uint8_t*>(list->ai_addr);
      socketAddress.assign(bytes, bytes + list->ai_addrlen);
    }
    if (list) freeaddrinfo(list);
    done = true;
  }
};

HamlibLink::HamlibLink(DaemonAddress address, std::function<int64_t()> nowMs)
    : address_(std::move(address)), nowMs_(nowMs ? std::move(nowMs) : std::function<int64_t()>(SteadyMs)) {
  deadlineMs_ = Now();  // the first attempt may start at once
}

HamlibLink::~HamlibLink() {
  if (fd_ >= 0) ::close(fd_);
}

// The one way from any state back to Waiting: it closes the socket, forgets a half-read or untaken
// reply and sets the next attempt. The pauses run 1, 2, 4, 8, then 16 s until ReplyWasGood resets
// them.
void HamlibLink::Fail(const std::string& why) {
  // Must be read before the state changes, as Connected() looks at the state.
  dropped_ = Connected();
  if (log_) log_->Line(who_, '!', (dropped_ ? "lost: " : "no connection: ") + why);
  if (fd_ >= 0) ::close(fd_);
  fd_ = -1;
  // A lookup thread still running holds its own reference, so it finishes into an object nobody
  // reads any more.
  lookup_.reset();
  input_.clear();
  reply_.clear();
  replyReady_ = false;
  expectedLines_ = 0;
  state_ = State::Waiting;
  ++failures_;
  lastError_ = why;
  deadlineMs_ = Now() + retryMs_;
  retryMs_ = std::min(retryMs_ * 2, kLongestRetryMs);
}

void HamlibLink::ConnectionMade() {
  state_ = State::Ready;
  if (log_) log_->Line(who_, '!', "connected to " + address_.Text());
}

void HamlibLink::StartLookup() {
  state_ = State::Resolving;
  ++lookups_;
  lookup_ = std::make_shared<Lookup>();
  // A numeric address needs no name service.
  lookup_->Run(address_.host, address_.port, AI_NUMERICHOST);
  if (!lookup_->socketAddress.empty()) return;
  // The failed numeric try has set done and an error; both are cleared before the thread starts,
  // or Poll would take that failure for the name's result.
  lookup_->done = false;
  lookup_->error.clear();
  std::shared_ptr<Lookup> lookup = lookup_;
  const std::string host = address_.host;
  const int port = address_.port;
  try {
    // The thread works on copies and a shared Lookup, not on this object, so the link may be
    // destroyed while the name service is still busy.
    std::thread([lookup, host, port] { lookup->Run(host, port, 0); }).detach();
  } catch (const std::system_error& e) {
    Fail(std::string("no lookup of the host: ") + e.what());
  }
}

void HamlibLink::StartConnect(const std::vector<uint8_t>& socketAddress) {
  const sockaddr* addr = reinterpret_cast<const sockaddr*>(socketAddress.data());
  fd_ = ::socket(addr->sa_family, SOCK_STREAM | SOCK_NONBLOCK | SOCK_CLOEXEC, 0);
  if (fd_ < 0) {
    Fail(std::string("socket: ") + std::strerror(errno));
    return;
  }
  int one = 1;
  // Sends a short command at once instead of holding it back until earlier data is acknowledged.
  setsockopt(fd_, IPPROTO_TCP, TCP_NODELAY, &one, sizeof one);
  if (::connect(fd_, addr, static_cast<socklen_t>(socketAddress.size())) == 0) {
    ConnectionMade();
    return;
  }
  // EINPROGRESS is the normal answer of a non-blocking connect; Poll then watches for the outcome
  // until the deadline.
  if (errno != EINPROGRESS) {
    Fail(std::strerror(errno));
    return;
  }
  state_ = State::Connecting;
  deadlineMs_ = Now() + kConnectTimeoutMs;
}

// Drains the socket first, then cuts the input into lines; an unfinished line stays in input_ for
// the next call.
void HamlibLink::ReadAvailable() {
  char buffer[512];
  for (;;) {
    ssize_t n = ::recv(fd_, buffer, sizeof buffer, 0);
    if (n > 0) {
      input_.append(buffer, static_cast<size_t>(n));
      // Checked while draining, so a daemon that sends without pause cannot hold the loop or grow
      // the buffer without end.
      if (input_.size() > 4096) {
        Fail("reply too long");
        return;
      }
      continue;
    }
    if (n == 0 || (n < 0 && errno == ECONNRESET)) {
      Fail("connection closed by the daemon");
      return;
    }
    if (errno == EAGAIN || errno == EWOULDBLOCK) break;
    if (errno == EINTR) continue;
    Fail(std::strerror(errno));
    return;
  }
  // Whole lines of the awaited reply; anything unasked for is dropped.
  size_t nl;
  while ((nl = input_.find('\n')) != std::string::npos) {
    std::string line = input_.substr(0, nl);
    input_.erase(0, nl + 1);
    if (!line.empty() && line.back() == '\r') line.pop_back();
    if (log_) log_->Line(who_, '<', line);
    if (state_ != State::Busy) continue;
    reply_.push_back(line);
    // A two-line reply ends at its second line, but "RPRT -1" ends it after one. The state is then
    // Ready, so further lines in the same input are dropped.
    if (line.rfind("RPRT", 0) == 0 || static_cast<int>(reply_.size()) >= expectedLines_) {
      replyReady_ = true;
      state_ = State::Ready;
    }
  }
}

// States fall through where the next step may be possible at once, so a numeric address can go
// from the pause to a connection in one call.
void HamlibLink::Poll() {
  switch (state_) {
    case State::Waiting:
      if (Now() < deadlineMs_) break;
      StartLookup();
      if (state_ != State::Resolving) break;
      [[fallthrough]];
    case State::Resolving: {
      std::vector<uint8_t> socketAddress;
      std::string error;
      {
        // The inner block releases the lock before lookup_ is reset, since the reset may destroy
        // the mutex.
        std::lock_guard<std::mutex> lock(lookup_->mutex);
        if (!lookup_->done) break;
        socketAddress = lookup_->socketAddress;
        error = lookup_->error;
      }
      lookup_.reset();
      if (socketAddress.empty()) {
        Fail(error);
        break;
      }
      StartConnect(socketAddress);
      if (state_ != State::Connecting) break;
      [[fallthrough]];
    }
    case State::Connecting: {
      pollfd pfd{fd_, POLLOUT, 0};
      int rc = ::poll(&pfd, 1, 0);
      if (rc > 0) {
        // A socket becomes writable when the connect succeeds and also when it fails; SO_ERROR
        // tells which.
        int err = 0;
        socklen_t len = sizeof err;
        getsockopt(fd_, SOL_SOCKET, SO_ERROR, &err, &len);
        if (err != 0) Fail(std::strerror(err));
        else ConnectionMade();
      } else if (Now() >= deadlineMs_) {
        Fail("no answer to the connection");
      }
      break;
    }
    case State::Ready:
    case State::Busy:
      // Reading comes before the deadline check, so a reply already in the socket counts even when
      // Poll is called late. Reading while Ready is also how a closed connection is noticed.
      ReadAvailable();
      if (state_ == State::Busy && Now() >= deadlineMs_) Fail("no reply within 1.5 s");
      break;
  }
}

bool HamlibLink::ConnectNow(int timeoutMs) {
  int64_t end = Now() + timeoutMs;
  // Cuts a pause short so that the first Poll starts an attempt.
  deadlineMs_ = std::min(deadlineMs_, Now());
  for (;;) {
    Poll();
    if (Connected()) return true;
    // Waiting after a Poll means the attempt has failed; there is no second one within the call.
    if (state_ == State::Waiting || Now() >= end) return false;
    if (state_ == State::Resolving) {
      // No socket exists yet to wait on during a lookup, so it sleeps 10 ms between looks.
      struct timespec ts{0, 10000000};
      nanosleep(&ts, nullptr);
      continue;
    }
    pollfd pfd{fd_, POLLOUT, 0};
    ::poll(&pfd, 1, 20);
  }
}

bool HamlibLink::Send(const std::string& command, int replyLines) {
  // Brings the state up to date and clears stray lines, which would otherwise be taken for the
  // reply to this command.
  Poll();
  if (state_ != State::Ready) return false;
  if (log_) log_->Line(who_, '>', command);
  std::string line = command + "\n";
  // MSG_NOSIGNAL turns a write to a closed connection into an error return instead of a SIGPIPE
  // that would end the program.
  ssize_t n = ::send(fd_, line.data(), line.size(), MSG_NOSIGNAL);
  if (n != static_cast<ssize_t>(line.size())) {
    // A command line is a few bytes: a socket that takes less is broken.
    Fail(n < 0 ? std::string(std::strerror(errno)) : std::string("command not taken whole"));
    return false;
  }
  // A reply not yet taken is discarded here, so the owner takes one reply before sending the next
  // command.
  reply_.clear();
  replyReady_ = false;
  expectedLines_ = std::max(1, replyLines);
  state_ = State::Busy;
  deadlineMs_ = Now() + kReplyTimeoutMs;
  return true;
}

// Hands a reply over once; lines stays untouched on false. A connection lost in this Poll takes a
// finished but untaken reply with it.
bool HamlibLink::TakeReply(std::vector<std::string>& lines) {
  Poll();
  if (!replyReady_) return false;
  lines = std::move(reply_);
  reply_.clear();
  replyReady_ = false;
  return true;
}

}  // namespace platform
