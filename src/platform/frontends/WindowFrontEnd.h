// The window front end: the emulated display's pixels in a window of its
// own, integer-scaled (CGA's 200 lines doubled), the text screen in the
// 8 x 16 font. Keys arrive as DOS codes; closing the window is F10.
#pragma once
#include <memory>
#include <string>
#include <vector>

#include "platform/pc/FrontEnd.h"

namespace platform {

class WindowFrontEnd : public FrontEnd {
 public:
  // Fails (null, with the reason in error) when no window can be opened.
  static std::unique_ptr<WindowFrontEnd> Open(std::string& error);
  ~WindowFrontEnd() override;

  void Present(const Display& display) override;
  void Poll(int timeoutMs, std::deque<uint8_t>& keys) override;
  void Close(const Display& finalScreen) override;
  // The window has no room below the screen: the devices' state is its title.
  void ShowDeviceLine(const std::string& line) override;
  bool InputEnded() const override { return closed_; }
  // What the window shows of the screen, read back (0xRRGGBB in the low
  // bits, row by row, scaled as shown): for tests.
  std::vector<uint32_t> ShownPixels(int& width, int& height) const;

 private:
  struct Sdl;
  WindowFrontEnd();
  void Redraw();
  void Release();  // closes the window and SDL

  std::unique_ptr<Sdl> sdl_;
  uint64_t shownVersion_ = ~0ull;
  bool closed_ = false;
  bool escPending_ = false;
  std::string deviceLine_;
};

}  // namespace platform
