// Faults of the attached devices during a run (a serial device gone, a
// station daemon away). The device line shows them as they happen; each is
// also told in one line on standard error: at once when no screen is taken
// (no display), otherwise when the run ends and the terminal is back, so that
// the line neither breaks the screen nor is lost with it.
#pragma once
#include <string>
#include <vector>

namespace platform {

class NoticeBoard {
 public:
  void SetImmediate(bool immediate) { immediate_ = immediate; }
  void Tell(const std::string& line);
  // The lines kept so far, on standard error (once).
  void Flush();
  // Every line told in this run, for tests.
  const std::vector<std::string>& Told() const { return told_; }

 private:
  bool immediate_ = false;
  std::vector<std::string> told_;
  size_t flushed_ = 0;
};

}  // namespace platform
