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

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cstdlib>
#include <cstring>

namespace platform {

namespace {

int64_t SteadyMs() {
  using namespace std::chrono;
  return duration_cast<milliseconds>(steady_clock::now().time_since_epoch()).count();
}

}  // namespace

bool ParseDaemonAddress(const std::string& rest, int defaultPort, DaemonAddress& out, std::string& error) {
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
    if (close + 1 < s.size()) {
      if (s[close + 1] != ':') {
        error = "expected ':PORT' after ']'";
        return false;
      }
      port = s.substr(close + 2);
    }
  } else if (size_t colon = s.rfind(':'); colon != std::string::npos) {
    host = s.substr(0, colon);
    port = s.substr(colon + 1);
  }
  if (!host.empty()) out.host = host;
  if (!port.empty()) {
    char* end = nullptr;
    long v = std::strtol(port.c_str(), &end, 10);
    if (*end || v < 1 || v > 65535) {
      error = "the daemon port must be a number from 1 to 65535, not '" + port + "'";
      return false;
    }
    out.port = static_cast<int>(v);
  }
  return true;
}

// The address is looked up when the link is made (before the run starts), so
// that a slow name service never holds the tracking loop.
HamlibLink::HamlibLink(DaemonAddress address, std::function<int64_t()> nowMs)
    : address_(std::move(address)), nowMs_(nowMs ? std::move(nowMs) : std::function<int64_t()>(SteadyMs)) {
  addrinfo hints{};
  hints.ai_family = AF_UNSPEC;
  hints.ai_socktype = SOCK_STREAM;
  hints.ai_flags = AI_NUMERICSERV;
  addrinfo* list = nullptr;
  std::string port = std::to_string(address_.port);
  int rc = getaddrinfo(address_.host.c_str(), port.c_str(), &hints, &list);
  if (rc != 0 || !list) {
    resolveError_ = std::string("unknown host (") + gai_strerror(rc) + ")";
  } else {
    const uint8_t* bytes = reinterpret_cast<const uint8_t*>(list->ai_addr);
    socketAddress_.assign(bytes, bytes + list->ai_addrlen);
    freeaddrinfo(list);
  }
  deadlineMs_ = Now();  // the first attempt may start at once
}

HamlibLink::~HamlibLink() {
  if (fd_ >= 0) ::close(fd_);
}

void HamlibLink::Fail(const std::string& why) {
  if (fd_ >= 0) ::close(fd_);
  fd_ = -1;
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

void HamlibLink::StartConnect() {
  if (socketAddress_.empty()) {
    Fail(resolveError_);
    return;
  }
  const sockaddr* addr = reinterpret_cast<const sockaddr*>(socketAddress_.data());
  fd_ = ::socket(addr->sa_family, SOCK_STREAM | SOCK_NONBLOCK | SOCK_CLOEXEC, 0);
  if (fd_ < 0) {
    Fail(std::string("socket: ") + std::strerror(errno));
    return;
  }
  int one = 1;
  setsockopt(fd_, IPPROTO_TCP, TCP_NODELAY, &one, sizeof one);
  if (::connect(fd_, addr, static_cast<socklen_t>(socketAddress_.size())) == 0) {
    state_ = State::Ready;
    retryMs_ = kFirstRetryMs;
    return;
  }
  if (errno != EINPROGRESS) {
    Fail(std::strerror(errno));
    return;
  }
  state_ = State::Connecting;
  deadlineMs_ = Now() + kConnectTimeoutMs;
}

void HamlibLink::ReadAvailable() {
  char buffer[512];
  for (;;) {
    ssize_t n = ::recv(fd_, buffer, sizeof buffer, 0);
    if (n > 0) {
      input_.append(buffer, static_cast<size_t>(n));
      if (input_.size() > 4096) {
        Fail("reply too long");
        return;
      }
      continue;
    }
    if (n == 0) {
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
    if (state_ != State::Busy) continue;
    reply_.push_back(line);
    if (line.rfind("RPRT", 0) == 0 || static_cast<int>(reply_.size()) >= expectedLines_) {
      replyReady_ = true;
      state_ = State::Ready;
    }
  }
}

void HamlibLink::Poll() {
  switch (state_) {
    case State::Waiting:
      if (Now() >= deadlineMs_) StartConnect();
      if (state_ != State::Connecting) break;
      [[fallthrough]];
    case State::Connecting: {
      pollfd pfd{fd_, POLLOUT, 0};
      int rc = ::poll(&pfd, 1, 0);
      if (rc > 0) {
        int err = 0;
        socklen_t len = sizeof err;
        getsockopt(fd_, SOL_SOCKET, SO_ERROR, &err, &len);
        if (err != 0) {
          Fail(std::strerror(err));
        } else {
          state_ = State::Ready;
          retryMs_ = kFirstRetryMs;
        }
      } else if (Now() >= deadlineMs_) {
        Fail("no answer to the connection");
      }
      break;
    }
    case State::Ready:
    case State::Busy:
      ReadAvailable();
      if (state_ == State::Busy && Now() >= deadlineMs_) Fail("no reply within 1.5 s");
      break;
  }
}

bool HamlibLink::ConnectNow(int timeoutMs) {
  int64_t end = Now() + timeoutMs;
  deadlineMs_ = std::min(deadlineMs_, Now());
  for (;;) {
    Poll();
    if (Connected()) return true;
    if (state_ == State::Waiting || Now() >= end) return false;
    pollfd pfd{fd_, POLLOUT, 0};
    ::poll(&pfd, 1, 20);
  }
}

bool HamlibLink::Send(const std::string& command, int replyLines) {
  Poll();
  if (state_ != State::Ready) return false;
  std::string line = command + "\n";
  ssize_t n = ::send(fd_, line.data(), line.size(), MSG_NOSIGNAL);
  if (n != static_cast<ssize_t>(line.size())) {
    // A command line is a few bytes: a socket that takes less is broken.
    Fail(n < 0 ? std::string(std::strerror(errno)) : std::string("command not taken whole"));
    return false;
  }
  reply_.clear();
  replyReady_ = false;
  expectedLines_ = std::max(1, replyLines);
  state_ = State::Busy;
  deadlineMs_ = Now() + kReplyTimeoutMs;
  return true;
}

bool HamlibLink::TakeReply(std::vector<std::string>& lines) {
  Poll();
  if (!replyReady_) return false;
  lines = std::move(reply_);
  reply_.clear();
  replyReady_ = false;
  return true;
}

}  // namespace platform
