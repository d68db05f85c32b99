// The map screen in a real terminal: the demonstration program run in tmux
// with the terminal front end, read back as a person would see it.
#include <gtest/gtest.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <string>
#include <thread>

#include "support/TestSupport.h"

namespace {

using testing_support::Shell;

// Starts the demonstration program in a detached tmux session, polls the pane until the station's
// text appears, takes a second capture with colour codes, sends the ending key and polls again
// until the session is gone. The checks come after the server has been stopped, so a failed one
// cannot leave tmux running. Map pixels are recognised by their UTF-8 bytes: a braille cell is E2
// followed by A0 to A3, hence the mask FC.
int CountBraille(const std::string& utf8) {
  int n = 0;
  for (size_t i = 0; i + 2 < utf8.size(); ++i)
    if (static_cast<unsigned char>(utf8[i]) == 0xE2 && (static_cast<unsigned char>(utf8[i + 1]) & 0xFC) == 0xA0) ++n;
  return n;
}

TEST(TerminalMap, MapScreenIsShownInEightyByTwentyFiveCells) {
  if (Shell("command -v tmux").empty()) GTEST_SKIP() << "tmux is not installed";
  // The process number gives this run a tmux server of its own, so kill-server below cannot end
  // another session of the user.
  const std::string sock = "station-map-" + std::to_string(getpid());
  const std::string tmux = "tmux -L " + sock + " -f /dev/null ";
  const std::string demo = std::string(STATION_BINARY_DIR) + "/tests/map_screen_demo";
  Shell(tmux + "new -d -s s -x 80 -y 25 'env LC_ALL=C.UTF-8 TERM=tmux-256color " + demo + " orvela'");
  std::string screen;
  for (int i = 0; i < 100 && screen.find("ORVELA 04.05.92") == std::string::npos; ++i) {
    std::this_thread::sleep_for(std::chrono::milliseconds(100));
    screen = Shell(tmux + "capture-pane -t s -p");
  }
  const std::string coloured = Shell(tmux + "capture-pane -t s -p -e");
  Shell(tmux + "send-keys -t s Escape 0");  // F10 ends the demonstration
  bool ended = false;
  for (int i = 0; i < 50 && !ended; ++i) {
    std::this_thread::sleep_for(std::chrono::milliseconds(100));
    // Either text means the end: when the last session closes, the tmux server may exit too, and
    // then has-session finds no server rather than no session.
    ended = Shell(tmux + "has-session -t s 2>&1").find("can't find") != std::string::npos ||
            Shell(tmux + "list-sessions 2>&1").find("no server") != std::string::npos;
  }
  Shell(tmux + "kill-server 2>/dev/null");

  ASSERT_NE(screen.find("ORVELA 04.05.92"), std::string::npos) << screen;
  EXPECT_EQ(screen.rfind("Kork       Suun      UTC", 0), 0u) << "the header row is text";
  EXPECT_GT(CountBraille(screen), 400) << "the map's pixels are braille cells:\n" << screen;
  EXPECT_NE(coloured.find("44m"), std::string::npos) << "the sea in blue";
  EXPECT_NE(coloured.find("42m"), std::string::npos) << "land in green";
  EXPECT_TRUE(ended) << "F10 (Esc 0) ends the run";
}

}  // namespace
