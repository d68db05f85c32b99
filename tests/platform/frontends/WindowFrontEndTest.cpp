// The window front end: function keys and text as DOS codes, closing the
// window as F10, and the screen as shown. Runs on SDL's dummy video driver.
#include <gtest/gtest.h>

#ifdef STATION_HAVE_WINDOW
#include <SDL.h>

#include <cstdlib>

#include "platform/pc/Display.h"
#include "platform/pc/Frame.h"
#include "platform/frontends/WindowFrontEnd.h"

namespace {

TEST(WindowFrontEnd, KeysArriveAsDosCodesAndClosingIsF10) {
  setenv("SDL_VIDEODRIVER", "dummy", 1);
  std::string error;
  auto w = platform::WindowFrontEnd::Open(error);
  if (!w) GTEST_SKIP() << error;
  platform::Display d;
  d.StartGraphics(platform::ScreenMode::Cga);
  w->Present(d);

  SDL_Event e{};
  e.type = SDL_KEYDOWN;
  e.key.keysym.sym = SDLK_F5;
  SDL_PushEvent(&e);
  e.key.keysym.sym = SDLK_RETURN;
  SDL_PushEvent(&e);
  e.key.keysym.sym = SDLK_a;  // letters come as text, not as key presses
  SDL_PushEvent(&e);
  SDL_Event t{};
  t.type = SDL_TEXTINPUT;
  std::snprintf(t.text.text, sizeof t.text.text, "a\xC3\xA4");  // "aä"
  SDL_PushEvent(&t);
  std::deque<uint8_t> keys;
  w->Poll(0, keys);
  EXPECT_EQ(keys, (std::deque<uint8_t>{0, platform::scan::F5, 13, 'a', 0x84}));
  EXPECT_FALSE(w->InputEnded());

  // Esc and a digit is that function key, as in the terminal; Esc before anything else stays Esc.
  e.key.keysym.sym = SDLK_ESCAPE;
  SDL_PushEvent(&e);
  e.key.keysym.sym = SDLK_1;
  SDL_PushEvent(&e);
  std::snprintf(t.text.text, sizeof t.text.text, "1");
  SDL_PushEvent(&t);
  e.key.keysym.sym = SDLK_ESCAPE;
  SDL_PushEvent(&e);
  std::snprintf(t.text.text, sizeof t.text.text, "k");
  SDL_PushEvent(&t);
  keys.clear();
  w->Poll(0, keys);
  EXPECT_EQ(keys, (std::deque<uint8_t>{0, platform::scan::F1, 27, 'k'}));

  SDL_Event q{};
  q.type = SDL_QUIT;
  SDL_PushEvent(&q);
  keys.clear();
  w->Poll(0, keys);
  EXPECT_EQ(keys, (std::deque<uint8_t>{0, platform::scan::F10}));
  EXPECT_TRUE(w->InputEnded());
  w.reset();
  unsetenv("SDL_VIDEODRIVER");
}

// The window shows the whole screen after each change, though only the
// cells that changed go out: writes, pixels, a colour setting, other modes.
TEST(WindowFrontEnd, ShowsEveryChangeOfTheScreen) {
  setenv("SDL_VIDEODRIVER", "dummy", 1);
  std::string error;
  auto w = platform::WindowFrontEnd::Open(error);
  if (!w) GTEST_SKIP() << error;
  platform::Display d;
  struct Step { const char* why; void (*change)(platform::Display&); };
  const Step steps[] = {
      {"the text screen", [](platform::Display& d) { d.ConsoleWrite("Valinta ?"); }},
      {"coloured text", [](platform::Display& d) { d.SetTextColour(14); d.SetTextBackground(1); d.ConsoleWrite("k/e"); }},
      {"VGA graphics", [](platform::Display& d) { d.StartGraphics(platform::ScreenMode::Vga); }},
      {"a line", [](platform::Display& d) { d.SetColour(2); d.Line(20, 48, 620, 300); }},
      {"a character", [](platform::Display& d) { d.GotoXY(40, 12); d.DosWrite("A"); }},
      {"one pixel", [](platform::Display& d) { d.PutPixel(639, 479, 9); }},
      {"the background setting", [](platform::Display& d) { d.SetBackgroundColour(1); }},
      {"nothing", [](platform::Display&) {}},
      {"CGA graphics", [](platform::Display& d) { d.StartGraphics(platform::ScreenMode::Cga); d.Line(0, 0, 639, 199); }},
  };
  for (const Step& step : steps) {
    step.change(d);
    w->Present(d);
    const platform::Frame f = platform::RenderFrame(d);
    const int rowScale = f.height < 400 ? 2 : 1;  // CGA's lines are doubled
    int width = 0, height = 0;
    const std::vector<uint32_t> shown = w->ShownPixels(width, height);
    ASSERT_EQ(width, f.width) << step.why;
    ASSERT_EQ(height, f.height * rowScale) << step.why;
    int wrong = 0;
    for (int y = 0; y < height; ++y)
      for (int x = 0; x < width; ++x)
        if ((shown[static_cast<size_t>(y) * width + x] & 0xFFFFFF) != f.RgbAt(x, y / rowScale)) ++wrong;
    EXPECT_EQ(wrong, 0) << step.why;
  }
  w.reset();
  unsetenv("SDL_VIDEODRIVER");
}

}  // namespace
#endif
