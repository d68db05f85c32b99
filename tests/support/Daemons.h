// The station daemons of the tests: the dummy rotator and radio daemons,
// started on free loopback ports and stopped when the test ends.
#pragma once
#include <atomic>
#include <functional>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace testing_support {

class Daemon {
 public:
  // program: "rotctld" or "rigctld"; started with the dummy model on 127.0.0.1.
  explicit Daemon(std::string program);
  ~Daemon();
  Daemon(const Daemon&) = delete;
  Daemon& operator=(const Daemon&) = delete;
  // False when the program is not installed or did not start listening.
  bool Running() const { return pid_ > 0; }
  int Port() const { return port_; }
  // Starts it again on the same port (after Stop).
  bool Start();
  void Stop();
  // One command and its reply lines, on a connection of the test's own (kept
  // open: the daemons do not take a quick succession of new connections well).
  std::vector<std::string> Ask(const std::string& command, int lines);

 private:
  std::string program_;
  int port_ = 0;
  int pid_ = -1;
  int fd_ = -1;
};

// Whether a program is found on PATH.
bool Installed(const std::string& program);

// A daemon that misbehaves, on a free loopback port and served by a thread of
// its own: it drops every connection as soon as it is made, answers a command
// with an endless reply, or answers each command line with what `reply`
// gives for it (line ends included).
class FakeDaemon {
 public:
  enum class Kind { CloseAtOnce, Flood, Replies };
  explicit FakeDaemon(Kind kind, std::function<std::string(const std::string&)> reply = {});
  ~FakeDaemon();
  FakeDaemon(const FakeDaemon&) = delete;
  FakeDaemon& operator=(const FakeDaemon&) = delete;
  int Port() const { return port_; }
  int Connections() const { return connections_; }
  std::vector<std::string> Commands();

 private:
  void Serve();
  Kind kind_;
  std::function<std::string(const std::string&)> reply_;
  int listener_ = -1, port_ = 0;
  std::atomic<int> connections_{0};
  std::atomic<bool> stop_{false};
  std::mutex mutex_;
  std::vector<std::string> commands_;
  std::thread thread_;
};

}  // namespace testing_support
