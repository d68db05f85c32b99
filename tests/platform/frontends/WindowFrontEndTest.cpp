// The window front end's keys: function keys and text as DOS codes, and
// closing the window as F10. Runs on SDL's dummy video driver.
#include <gtest/gtest.h>

#ifdef STATION_HAVE_WINDOW
#include <SDL.h>

#include <cstdlib>

#include "platform/pc/Display.h"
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

}  // namespace
#endif
