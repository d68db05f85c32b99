// SDL2 window front end.
#include "platform/frontends/WindowFrontEnd.h"

#include <SDL.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "platform/pc/Frame.h"
#include "platform/pc/Text.h"

namespace platform {

struct WindowFrontEnd::Sdl {
  SDL_Window* window = nullptr;
  SDL_Renderer* renderer = nullptr;
  SDL_Texture* texture = nullptr;
  int texWidth = 0, texHeight = 0;
  std::vector<uint32_t> rgb;  // the frame as the texture holds it, 0x00RRGGBB
};

WindowFrontEnd::WindowFrontEnd() : sdl_(new Sdl) {}

std::unique_ptr<WindowFrontEnd> WindowFrontEnd::Open(std::string& error) {
  if (SDL_Init(SDL_INIT_VIDEO) != 0) {
    error = std::string("no window can be opened: ") + SDL_GetError();
    return nullptr;
  }
  // Without a display SDL falls back to drivers that show nothing; take them
  // only when asked for by name (SDL_VIDEODRIVER, as tests do).
  const char* driver = SDL_GetCurrentVideoDriver();
  const std::string name = driver ? driver : "";
  if ((name == "offscreen" || name == "dummy" || name == "evdev") && !std::getenv("SDL_VIDEODRIVER")) {
    SDL_Quit();
    error = "no display to open a window on (is DISPLAY set?)";
    return nullptr;
  }
  SDL_SetHint(SDL_HINT_RENDER_SCALE_QUALITY, "0");
  // SDL's software renderer straight onto the window's own surface (shared
  // memory on X11): a screen that changes a few cells a second needs no
  // GPU, and a GL renderer (a software one without a GPU) costs a hundred
  // megabytes and a thread per core. Where a window has no surface of its
  // own, SDL's default renderer. SDL_RENDER_DRIVER and
  // SDL_FRAMEBUFFER_ACCELERATION in the environment still choose.
  SDL_SetHint(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0");
  std::unique_ptr<WindowFrontEnd> w(new WindowFrontEnd());
  Sdl& s = *w->sdl_;
  s.window = SDL_CreateWindow(program_invocation_short_name, SDL_WINDOWPOS_UNDEFINED, SDL_WINDOWPOS_UNDEFINED,
                              640, 480, SDL_WINDOW_RESIZABLE);
  if (s.window) s.renderer = SDL_CreateRenderer(s.window, -1, SDL_RENDERER_SOFTWARE);
  if (s.window && !s.renderer) {
    SDL_SetHint(SDL_HINT_FRAMEBUFFER_ACCELERATION, "1");
    s.renderer = SDL_CreateRenderer(s.window, -1, 0);
  }
  if (!s.window || !s.renderer) {
    error = std::string("no window can be opened: ") + SDL_GetError();
    return nullptr;  // the destructor closes what was opened
  }
  SDL_StartTextInput();
  return w;
}

WindowFrontEnd::~WindowFrontEnd() { Release(); }

void WindowFrontEnd::Release() {
  if (!sdl_) return;
  if (sdl_->texture) SDL_DestroyTexture(sdl_->texture);
  if (sdl_->renderer) SDL_DestroyRenderer(sdl_->renderer);
  if (sdl_->window) SDL_DestroyWindow(sdl_->window);
  sdl_.reset();
  SDL_Quit();
}

void WindowFrontEnd::ShowDeviceLine(const std::string& line) {
  if (!sdl_ || !sdl_->window || line == deviceLine_) return;
  deviceLine_ = line;
  std::string title = program_invocation_short_name;
  if (!line.empty()) title += "  -  " + line;
  SDL_SetWindowTitle(sdl_->window, title.c_str());
}

// Only the cells that changed since the last frame go into the texture (all
// of them after a change of the whole screen), and a frame is presented only
// when one did.
void WindowFrontEnd::Present(const Display& d) {
  if (!sdl_ || !sdl_->renderer || d.Version() == shownVersion_) return;
  Sdl& s = *sdl_;
  int width, height;
  FrameSize(d, width, height);
  bool whole = d.WholeChangedAt() > shownVersion_ || shownVersion_ == ~0ull;
  if (!s.texture || s.texWidth != width || s.texHeight != height) {
    if (s.texture) SDL_DestroyTexture(s.texture);
    // Indexed textures are not supported: the frame goes out through its palette.
    s.texture = SDL_CreateTexture(s.renderer, SDL_PIXELFORMAT_RGB888, SDL_TEXTUREACCESS_STREAMING, width, height);
    s.texWidth = width;
    s.texHeight = height;
    s.rgb.assign(static_cast<size_t>(width) * height, 0);
    // CGA's 640 x 200 is shown with its lines doubled.
    SDL_RenderSetLogicalSize(s.renderer, width, height < 400 ? height * 2 : height);
    SDL_RenderSetIntegerScale(s.renderer, SDL_TRUE);
    whole = true;
  }
  const int cellHeight = d.CellHeight(), rows = height / cellHeight;
  bool any = false;
  for (int r = 0; r < rows; ++r) {
    int first = whole ? 0 : Display::kColumns, last = whole ? Display::kColumns - 1 : -1;
    for (int c = 0; c < Display::kColumns && !whole; ++c)
      if (d.CellChangedAt(c, r) > shownVersion_) {
        first = std::min(first, c);
        last = c;
      }
    if (last < first) continue;
    uint32_t* top = &s.rgb[static_cast<size_t>(r) * cellHeight * width];
    for (int c = first; c <= last; ++c) RenderCellRgb(d, c, r, top + c * 8, width);
    const SDL_Rect band{first * 8, r * cellHeight, (last - first + 1) * 8, cellHeight};
    SDL_UpdateTexture(s.texture, &band, top + first * 8, width * 4);
    any = true;
  }
  shownVersion_ = d.Version();
  if (any) Redraw();
}

std::vector<uint32_t> WindowFrontEnd::ShownPixels(int& width, int& height) const {
  std::vector<uint32_t> argb;
  width = height = 0;
  if (!sdl_ || !sdl_->renderer) return argb;
  SDL_Rect area;
  SDL_RenderGetViewport(sdl_->renderer, &area);
  float sx = 1, sy = 1;
  SDL_RenderGetScale(sdl_->renderer, &sx, &sy);
  width = static_cast<int>(area.w * sx);
  height = static_cast<int>(area.h * sy);
  argb.resize(static_cast<size_t>(width) * height);
  if (SDL_RenderReadPixels(sdl_->renderer, nullptr, SDL_PIXELFORMAT_ARGB8888, argb.data(), width * 4) != 0) {
    argb.clear();
    width = height = 0;
  }
  return argb;
}

void WindowFrontEnd::Redraw() {
  Sdl& s = *sdl_;
  SDL_SetRenderDrawColor(s.renderer, 0, 0, 0, 255);
  SDL_RenderClear(s.renderer);
  if (s.texture) SDL_RenderCopy(s.renderer, s.texture, nullptr, nullptr);
  SDL_RenderPresent(s.renderer);
}

namespace {

// Esc followed by a digit is that function key, as in the terminal (Esc 0 = F10).
void Translate(const SDL_Event& e, std::deque<uint8_t>& keys, bool& closed, bool& escPending) {
  auto fkey = [&keys](uint8_t scanCode) {
    keys.push_back(0);
    keys.push_back(scanCode);
  };
  if (escPending && (e.type == SDL_TEXTINPUT || e.type == SDL_KEYDOWN || e.type == SDL_QUIT)) {
    if (e.type == SDL_KEYDOWN && e.key.keysym.sym >= SDLK_0 && e.key.keysym.sym <= SDLK_9) return;  // its text follows
    escPending = false;
    char c = e.type == SDL_TEXTINPUT ? e.text.text[0] : 0;
    if (c >= '0' && c <= '9' && e.text.text[1] == 0) {
      fkey(scan::FunctionKey(c == '0' ? 10 : c - '0'));
      return;
    }
    keys.push_back(27);
  }
  if (e.type == SDL_QUIT) {
    // Closing the window ends the run as F10 does.
    fkey(scan::F10);
    closed = true;
    return;
  }
  if (e.type == SDL_TEXTINPUT) {
    std::string cp = text::Dos(e.text.text);
    for (char c : cp) keys.push_back(static_cast<uint8_t>(c));
    return;
  }
  if (e.type != SDL_KEYDOWN) return;
  SDL_Keycode k = e.key.keysym.sym;
  if (k >= SDLK_F1 && k <= SDLK_F12) { fkey(scan::FunctionKey(static_cast<int>(k - SDLK_F1) + 1)); return; }
  switch (k) {
    case SDLK_RETURN: case SDLK_KP_ENTER: keys.push_back(13); return;
    case SDLK_BACKSPACE: keys.push_back(8); return;
    case SDLK_ESCAPE: escPending = true; return;
    case SDLK_TAB: keys.push_back(9); return;
    case SDLK_UP: fkey(scan::Up); return;
    case SDLK_DOWN: fkey(scan::Down); return;
    case SDLK_LEFT: fkey(scan::Left); return;
    case SDLK_RIGHT: fkey(scan::Right); return;
    case SDLK_HOME: fkey(scan::Home); return;
    case SDLK_END: fkey(scan::End); return;
    case SDLK_PAGEUP: fkey(scan::PageUp); return;
    case SDLK_PAGEDOWN: fkey(scan::PageDown); return;
    case SDLK_INSERT: fkey(scan::Insert); return;
    case SDLK_DELETE: fkey(scan::Delete); return;
    default: return;  // letters and digits come as text
  }
}

}  // namespace

void WindowFrontEnd::Poll(int timeoutMs, std::deque<uint8_t>& keys) {
  if (!sdl_) return;
  SDL_Event e;
  bool got = timeoutMs > 0 ? SDL_WaitEventTimeout(&e, timeoutMs) != 0 : SDL_PollEvent(&e) != 0;
  while (got) {
    if (e.type == SDL_WINDOWEVENT &&
        (e.window.event == SDL_WINDOWEVENT_EXPOSED || e.window.event == SDL_WINDOWEVENT_SIZE_CHANGED))
      Redraw();
    else
      Translate(e, keys, closed_, escPending_);
    got = SDL_PollEvent(&e) != 0;
  }
}

void WindowFrontEnd::Close(const Display& finalScreen) {
  if (!sdl_) return;
  Release();
  closed_ = true;
  // The last screen stays readable in the terminal the program was started from.
  std::fputs(finalScreen.ScreenText().c_str(), stdout);
  std::fflush(stdout);
}

}  // namespace platform
