// The radio behind the station's radio daemon, as the programs reach it
// beside the tuning lines of the printer port: the daemon also takes the
// radio's own commands (its frequency, mode, split and VFOs), which a CAT
// file for the daemon holds. A station without the daemon has none.
#pragma once
#include <string>

namespace platform {

class RigDaemon {
 public:
  virtual ~RigDaemon() = default;
  // Puts the radio on `hz` (its frequency in whole hertz); the tuning pulses
  // then count from there. Not waited for: it goes with the next command the
  // daemon can take, and nothing queues up while the daemon is away.
  virtual void SetFrequency(double hz) = 0;
  // Sends one command line (what waits to go first) and waits for its reply,
  // never longer than the daemon's reply time: true when it answered RPRT 0.
  // A refusal, another answer, no answer or a daemon away is a fault of the
  // daemon, each kind told once.
  virtual bool Command(const std::string& line) = 0;
};

}  // namespace platform
