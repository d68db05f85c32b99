// What the operator is told beside the system's own screen: faults of the
// attached devices during a run (a serial device gone, a station daemon
// away), which the device line shows as they happen, and the run's own
// notices (an old element set), which the device line keeps showing while
// the run lasts. Each is also told in one line on standard error: at once
// when no screen is taken (no display), otherwise when the run ends and the
// terminal is back, so that the line neither breaks the screen nor is lost
// with it.
#pragma once
#include <string>
#include <vector>

#include "platform/pc/DeviceLine.h"

namespace platform {

class NoticeBoard {
 public:
  void SetImmediate(bool immediate) { immediate_ = immediate; }
  void Tell(const std::string& line);
  // Told as Tell does, and kept on the device line for the rest of the run;
  // `compact` says the same in fewer words for a line without room for it
  // (and where even that does not fit, the notice gives way to the devices).
  void TellStanding(const std::string& line, const std::string& compact = "");
  // The standing notices, as parts of the device line.
  const std::vector<DeviceLine::Part>& Standing() const { return standing_; }
  // The lines kept so far, on standard error (once).
  void Flush();
  // Every line told in this run, for tests.
  const std::vector<std::string>& Told() const { return told_; }

 private:
  bool immediate_ = false;
  std::vector<std::string> told_;
  std::vector<DeviceLine::Part> standing_;
  size_t flushed_ = 0;
};

}  // namespace platform
