// One connection to a rotator or radio daemon of the station (the network
// daemons of today's station software: one command a line, replies of one or
// more lines, "RPRT n" for set commands and errors). The link never blocks the
// caller: it looks the host up, connects, sends and reads only as far as the
// name service and the socket allow at each call of Poll, gives up on a daemon
// that does not answer, and tries again later with a growing pause. Nothing
// queues up while the daemon is away.
#pragma once
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace platform {

class DaemonLog;

// "rotctld[:HOST[:PORT]]" and the like: the host and port of a daemon option.
struct DaemonAddress {
  std::string host = "localhost";
  int port = 0;
  // "host:4533", "[::1]:4533"
  std::string Text() const;
};
// Parses the part after "NAME" ("", ":HOST", ":HOST:PORT", ":[IPv6]:PORT";
// an empty HOST or PORT is the default); false with the reason in error for a
// port that is not decimal digits of 1-65535, or a host with blanks or with a
// colon outside brackets.
bool ParseDaemonAddress(const std::string& rest, int defaultPort, DaemonAddress& out, std::string& error);

class HamlibLink {
 public:
  enum class State { Waiting, Resolving, Connecting, Ready, Busy };

  // nowMs: the link's own real-time clock (the daemon lives in real time,
  // whatever clock the run uses); tests may give another.
  explicit HamlibLink(DaemonAddress address, std::function<int64_t()> nowMs = {});
  ~HamlibLink();
  HamlibLink(const HamlibLink&) = delete;
  HamlibLink& operator=(const HamlibLink&) = delete;

  // Does what the socket allows now: completes a connection, reads replies,
  // drops a daemon that stays silent, starts a new attempt when its pause is over.
  void Poll();
  // Connects and waits at most timeoutMs for it (used once before the run starts).
  bool ConnectNow(int timeoutMs);
  // Sends a command when the link is ready (no reply awaited); false otherwise.
  // replyLines: the lines of a good reply (an "RPRT" line also ends it).
  bool Send(const std::string& command, int replyLines);
  // The reply of the last command, once it has fully arrived.
  bool TakeReply(std::vector<std::string>& lines);
  // The owner found a reply good: only then does the connection count as
  // working, and the pause before a new attempt starts again from the first.
  // (A daemon that accepts and drops, or answers nonsense, is tried again
  // with the pause growing.)
  void ReplyWasGood() { retryMs_ = kFirstRetryMs; }

  State GetState() const { return state_; }
  bool Connected() const { return state_ == State::Ready || state_ == State::Busy; }
  const DaemonAddress& Address() const { return address_; }
  // The link's real-time clock, which its owner's own pacing also follows.
  int64_t Now() const { return nowMs_(); }
  // Why the last connection ended or failed ("" while none has); changes only
  // when a new failure happens, so a caller can report each failure once.
  const std::string& LastError() const { return lastError_; }
  int Failures() const { return failures_; }
  // Whether the last failure ended a connection that was up (a drop), not
  // an attempt that found no daemon.
  bool LastFailureDropped() const { return dropped_; }
  // How often the host has been looked up: once an attempt.
  int Lookups() const { return lookups_; }
  // Every command and reply line from now on, and the connection made or
  // lost, go to the log as `who` ("rig", "rot").
  void SetLog(std::shared_ptr<DaemonLog> log, const char* who) {
    log_ = std::move(log);
    who_ = who;
  }

  static constexpr int kReplyTimeoutMs = 1500;
  static constexpr int kConnectTimeoutMs = 1500;
  static constexpr int kFirstRetryMs = 1000;
  static constexpr int kLongestRetryMs = 16000;

 private:
  struct Lookup;
  void StartLookup();
  void StartConnect(const std::vector<uint8_t>& socketAddress);
  void Fail(const std::string& why);
  void ConnectionMade();
  void ReadAvailable();

  DaemonAddress address_;
  // The host is looked up again at each attempt (its address may change
  // while the run lasts); a name is looked up beside the run, never holding it.
  std::shared_ptr<Lookup> lookup_;
  std::function<int64_t()> nowMs_;
  State state_ = State::Waiting;
  int fd_ = -1;
  int64_t deadlineMs_ = 0;  // end of the connect or reply wait, or of the pause
  int retryMs_ = kFirstRetryMs;
  int failures_ = 0;
  int lookups_ = 0;
  bool dropped_ = false;
  std::string lastError_;
  std::string input_;
  int expectedLines_ = 0;
  std::vector<std::string> reply_;
  bool replyReady_ = false;
  std::shared_ptr<DaemonLog> log_;
  const char* who_ = "";
};

}  // namespace platform
