// Starting and stopping the daemons with fork and exec, talking to them with a
// plain blocking socket.
#include "support/Daemons.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <signal.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cstdlib>
#include <thread>

namespace testing_support {

namespace {

// Runs real daemons as child processes and a scripted one on a thread, on loopback ports that the
// kernel picks. For a child, binding to port 0 yields a number, which is released again before the
// daemon is started with it; Start then tries to connect until something listens, and Stop ends
// and reaps the child. The scripted daemon keeps its listener bound and serves its clients from
// one poll loop, sharing the command list with the test under a mutex.
int FreePort() {
  int fd = socket(AF_INET, SOCK_STREAM, 0);
  sockaddr_in a{};
  a.sin_family = AF_INET;
  a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  a.sin_port = 0;
  bind(fd, reinterpret_cast<sockaddr*>(&a), sizeof a);
  socklen_t len = sizeof a;
  getsockname(fd, reinterpret_cast<sockaddr*>(&a), &len);
  close(fd);
  return ntohs(a.sin_port);
}

// On success the caller owns the descriptor and must close it; on failure the socket is already
// closed and -1 comes back.
int ConnectTo(int port) {
  int fd = socket(AF_INET, SOCK_STREAM, 0);
  sockaddr_in a{};
  a.sin_family = AF_INET;
  a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  a.sin_port = htons(static_cast<uint16_t>(port));
  if (connect(fd, reinterpret_cast<sockaddr*>(&a), sizeof a) != 0) {
    close(fd);
    return -1;
  }
  return fd;
}

}  // namespace

bool Installed(const std::string& program) {
  std::string cmd = "command -v " + program + " > /dev/null 2>&1";
  return std::system(cmd.c_str()) == 0;
}

Daemon::Daemon(std::string program) : program_(std::move(program)) {
  // Leaves port_ at 0, which makes a later Start return false without forking.
  if (!Installed(program_)) return;
  port_ = FreePort();
  Start();
}

Daemon::~Daemon() { Stop(); }

bool Daemon::Start() {
  if (pid_ > 0 || port_ == 0) return pid_ > 0;
  pid_t pid = fork();
  if (pid == 0) {
    std::string port = std::to_string(port_);
    execlp(program_.c_str(), program_.c_str(), "-m", "1", "-t", port.c_str(), "-T", "127.0.0.1",
           static_cast<char*>(nullptr));
    // Reached only when exec fails. _exit skips the exit handlers and stdio buffers that the child
    // copied from the test process.
    _exit(127);
  }
  pid_ = pid;
  for (int i = 0; i < 100; ++i) {  // until it listens, at most 5 s
    int fd = ConnectTo(port_);
    if (fd >= 0) {
      close(fd);
      return true;
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
  }
  // Ends and reaps the child and sets pid_ back to -1, so Running is false after a failed start.
  Stop();
  return false;
}

void Daemon::Stop() {
  if (fd_ >= 0) close(fd_);
  fd_ = -1;
  if (pid_ <= 0) return;
  kill(pid_, SIGTERM);
  int status = 0;
  // Waits until the child is gone, so that no zombie stays and a following Start does not meet the
  // old process.
  waitpid(pid_, &status, 0);
  pid_ = -1;
}

std::vector<std::string> Daemon::Ask(const std::string& command, int lines) {
  std::vector<std::string> reply;
  if (fd_ < 0) fd_ = ConnectTo(port_);
  if (fd_ < 0) return reply;
  const int fd = fd_;
  std::string line = command + "\n";
  // MSG_NOSIGNAL turns a connection closed by the peer into an error return instead of a SIGPIPE
  // that would end the test. The next Ask then connects afresh.
  if (send(fd, line.data(), line.size(), MSG_NOSIGNAL) != static_cast<ssize_t>(line.size())) {
    close(fd_);
    fd_ = -1;
    return reply;
  }
  std::string in;
  auto end = std::chrono::steady_clock::now() + std::chrono::seconds(3);
  while (static_cast<int>(reply.size()) < lines && std::chrono::steady_clock::now() < end) {
    pollfd p{fd, POLLIN, 0};
    // The short wait lets the loop look at its three-second deadline even when nothing arrives.
    if (poll(&p, 1, 100) <= 0) continue;
    char b[256];
    ssize_t n = recv(fd, b, sizeof b, 0);
    if (n <= 0) {
      close(fd_);
      fd_ = -1;
      break;
    }
    in.append(b, static_cast<size_t>(n));
    size_t nl;
    // Takes out every complete line received, so the reply can hold more than the lines asked for.
    // An unfinished line waits for the next recv.
    while ((nl = in.find('\n')) != std::string::npos) {
      reply.push_back(in.substr(0, nl));
      in.erase(0, nl + 1);
      // A RPRT line closes a reply, so the outer loop ends without waiting for lines that will not
      // come.
      if (reply.back().rfind("RPRT", 0) == 0) lines = 0;
    }
  }
  return reply;
}

FakeDaemon::FakeDaemon(Kind kind, std::function<std::string(const std::string&)> reply)
    : kind_(kind), reply_(std::move(reply)) {
  listener_ = socket(AF_INET, SOCK_STREAM, 0);
  sockaddr_in a{};
  a.sin_family = AF_INET;
  a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  bind(listener_, reinterpret_cast<sockaddr*>(&a), sizeof a);
  listen(listener_, 16);
  socklen_t len = sizeof a;
  getsockname(listener_, reinterpret_cast<sockaddr*>(&a), &len);
  port_ = ntohs(a.sin_port);
  // Started last, because Serve uses the listener and the members set up before it.
  thread_ = std::thread([this] { Serve(); });
}

FakeDaemon::~FakeDaemon() {
  // Serve polls for at most 10 ms at a time, so it soon sees the flag. The listener is closed only
  // after the join, when the thread no longer polls it.
  stop_ = true;
  thread_.join();
  close(listener_);
}

std::vector<std::string> FakeDaemon::Commands() {
  std::lock_guard<std::mutex> lock(mutex_);
  return commands_;
}

void FakeDaemon::Serve() {
  std::vector<pollfd> fds{{listener_, POLLIN, 0}};
  // Entry 0 is a filler for the listener, so input[i] belongs to fds[i] throughout.
  std::vector<std::string> input{""};
  const std::string flood(4096, '7');
  while (!stop_) {
    // POLLOUT is asked for only when flooding; an idle socket is nearly always writable and would
    // keep the poll from waiting.
    for (size_t i = 1; i < fds.size(); ++i)
      fds[i].events = kind_ == Kind::Flood ? POLLIN | POLLOUT : POLLIN;
    if (poll(fds.data(), fds.size(), 10) <= 0) continue;
    if (fds[0].revents & POLLIN) {
      const int c = accept(listener_, nullptr, nullptr);
      if (c >= 0) {
        ++connections_;
        if (kind_ == Kind::CloseAtOnce) {
          close(c);
        } else {
          fds.push_back({c, POLLIN, 0});
          input.push_back("");
        }
      }
    }
    // A client accepted just above has revents 0 and is first served in the next round.
    for (size_t i = 1; i < fds.size(); ++i) {
      bool gone = false;
      if (fds[i].revents & POLLIN) {
        char b[512];
        const ssize_t n = recv(fds[i].fd, b, sizeof b, 0);
        if (n <= 0) gone = true;
        else input[i].append(b, static_cast<size_t>(n));
      }
      for (size_t nl; !gone && (nl = input[i].find('\n')) != std::string::npos;) {
        const std::string command = input[i].substr(0, nl);
        input[i].erase(0, nl + 1);
        {
          // The lock covers only the list; reply_ runs outside it, on this thread.
          std::lock_guard<std::mutex> lock(mutex_);
          commands_.push_back(command);
        }
        const std::string answer = kind_ == Kind::Replies && reply_ ? reply_(command) : "";
        if (!answer.empty()) send(fds[i].fd, answer.data(), answer.size(), MSG_NOSIGNAL);
      }
      // MSG_DONTWAIT keeps a client that does not read from blocking the loop. A full buffer gives
      // EAGAIN, which does not count as gone.
      if (!gone && kind_ == Kind::Flood && (fds[i].revents & POLLOUT))
        gone = send(fds[i].fd, flood.data(), flood.size(), MSG_NOSIGNAL | MSG_DONTWAIT) < 0 && errno != EAGAIN;
      if (gone || (fds[i].revents & (POLLHUP | POLLERR))) {
        close(fds[i].fd);
        fds.erase(fds.begin() + static_cast<long>(i));
        input.erase(input.begin() + static_cast<long>(i));
        // The next client has moved into slot i, and the loop's ++i would skip it. As i is at
        // least 1 here, it cannot wrap.
        --i;
      }
    }
  }
  for (size_t i = 1; i < fds.size(); ++i) close(fds[i].fd);
}

}  // namespace testing_support
