// Screenshots of the emulated display: F12 on demand, and one at the end of
// the run of the last graphics screen (the map before the end screen).
#include <cerrno>
#include <cstdio>
#include <sys/stat.h>

#include "platform/pc/Platform.h"
#include "platform/pc/Png.h"

namespace platform {

void Platform::SetScreenshots(std::string endFile, std::string directory) {
  screenshotEnd_ = std::move(endFile);
  screenshotDir_ = std::move(directory);
}

bool Platform::SaveScreenshot(const std::string& path, std::string& error) const {
  return WritePng(RenderFrame(display_), path, error);
}

std::string Platform::SaveTimedScreenshot() {
  DosDate d;
  DosTime t;
  clock_->Now(d, t);
  char stamp[32];
  std::snprintf(stamp, sizeof stamp, "%04d%02d%02d-%02d%02d%02d", d.year, d.month, d.day, t.hour, t.minute,
                t.second);
  std::string name = programName_.empty() ? std::string(program_invocation_short_name) : programName_;
  std::string base = (screenshotDir_.empty() ? std::string() : screenshotDir_ + "/") + name + "-" + stamp;
  std::string path = base + ".png";
  struct stat st;
  for (int n = 2; stat(path.c_str(), &st) == 0; ++n) path = base + "-" + std::to_string(n) + ".png";
  std::string error;
  if (!SaveScreenshot(path, error)) {
    outputFailed_ = true;
    notices_.Tell("screenshot: " + error);
    return "";
  }
  lastScreenshot_ = path;
  return path;
}

void Platform::TakeScreenshotKeys(size_t from) {
  // The front ends deliver a function key's two codes together.
  for (size_t i = from; i + 1 < keys_.size();) {
    if (keys_[i] != 0) { ++i; continue; }
    if (keys_[i + 1] == scan::F12) {
      keys_.erase(keys_.begin() + static_cast<long>(i), keys_.begin() + static_cast<long>(i) + 2);
      SaveTimedScreenshot();
      continue;
    }
    i += 2;
  }
}

void Platform::WriteEndScreenshot(std::string& error) {
  if (screenshotEnd_.empty()) return;
  const Frame* last = display_.InGraphics() ? nullptr : display_.LastGraphicsFrame();
  bool ok = last ? WritePng(*last, screenshotEnd_, error) : SaveScreenshot(screenshotEnd_, error);
  if (ok) lastScreenshot_ = screenshotEnd_;
}

}  // namespace platform
