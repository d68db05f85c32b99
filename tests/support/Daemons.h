// The station daemons of the tests: the dummy rotator and radio daemons,
// started on free loopback ports and stopped when the test ends.
#pragma once
#include <string>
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

}  // namespace testing_support
