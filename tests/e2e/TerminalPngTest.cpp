// The terminal shows what the screenshot shows: through whole runs in which
// pixels go over text (the map image put back at a new choice, the search's
// note, the pulse display, the marks on the map), every terminal cell that
// shows a character stands where the PNG of the same instant shows it.
#include <gtest/gtest.h>

#include "StationFixture.h"
#include "platform/frontends/TerminalCells.h"
#include "platform/pc/Font.h"
#include "support/PngRead.h"

using namespace testing_support;

namespace {

// The cells where an 80 x 25 terminal shows a character that the PNG does
// not: at least half of the glyph's pixels in the text colour and half of the
// others in the background, as the display itself decides. Empty when they agree.
std::string Disagreements(const platform::Platform& platform, const std::string& png) {
  std::string error;
  if (!platform.SaveScreenshot(png, error)) return "no screenshot: " + error;
  const DecodedPng image = ReadPng(png);
  if (!image.ok) return "the screenshot cannot be read";
  const platform::Display& d = platform.Screen();
  const platform::TermGrid g = platform::ComposeGraphics(d, 80, 25);
  const int h = d.CellHeight();
  const uint32_t fg = d.ShownRgb(d.DosGlyphColour()) & 0xFFFFFF, bg = d.ShownRgb(0) & 0xFFFFFF;
  std::string found;
  for (int r = 0; r < 25; ++r)
    for (int c = 0; c < 80; ++c) {
      const char32_t ch = g.cells[static_cast<size_t>(r) * 80 + c].ch;
      if (ch == U' ' || (ch >= 0x2800 && ch <= 0x28FF)) continue;  // pixels, not text
      const uint8_t* glyph = platform::font::Glyph(static_cast<uint8_t>(text::Cp437Of(ch)), h);
      int lit = 0, litShown = 0, blank = 0, blankShown = 0;
      for (int y = 0; y < h; ++y)
        for (int x = 0; x < 8; ++x) {
          const uint32_t rgb = image.rgb[static_cast<size_t>(r * h + y) * image.width + c * 8 + x];
          if (glyph[y] & (0x80 >> x)) lit++, litShown += rgb == fg;
          else blank++, blankShown += rgb == bg;
        }
      if (2 * litShown < lit || 2 * blankShown < blank)
        found += "(" + std::to_string(c + 1) + "," + std::to_string(r + 1) + ") '" +
                 text::ToUtf8(std::string(1, static_cast<char>(text::Cp437Of(ch)))) + "' ";
    }
  return found;
}

// Checks the agreement on the graphics screens of a run: every `everyMs` of
// the virtual clock, and on every screen while `closely` says so.
struct AgreementWatch {
  std::string png, firstDisagreement;
  int64_t next = 0, everyMs;
  int checks = 0;
  AgreementWatch(int64_t every) : png(MakeTempDir("terminal-png") + "/screen.png"), everyMs(every) {}
  void See(const platform::Platform& platform, int64_t atMs, bool closely) {
    if (!platform.Screen().InGraphics() || (!closely && atMs < next)) return;
    next = atMs + everyMs;
    ++checks;
    const std::string d = Disagreements(platform, png);
    if (!d.empty() && firstDisagreement.empty()) firstDisagreement = "at " + std::to_string(atMs) + " ms: " + d;
  }
};

// AO-7 and SO-50 alternate; F5 after a minute ends the alternation and the
// ISS is chosen. MIRVALO puts its map image back at the new choice: the line
// pair of the waiting satellite and the second countdown stood inside it.
TEST(TerminalPng, F5DuringAnAlternationLeavesNoTextThePixelsDoNotShow) {
  for (const Variant* v : {&kMirvalo, &kOrvela}) {
    SCOPED_TRACE(v->name);
    const bool mirvalo = v->IsMirvalo();
    const std::string dir = e2e::BuildStation(*v, "", [](std::string ini) {
      return ini + "[frequency]\nrigSatName = AO-7\nuplinkMHz = 432.125\ndownlinkMHz = 436.785\ntuneStartMHz = 436.790\n";
    });
    auto run = MakeRunAt(*v, dir, 2018, 1, 21, 11, 0, 0, 500);
    run->rig.keys->Type("e1\rk1\r5\r");
    run->rig.keys->PressAt(60000, platform::scan::F5);
    run->rig.keys->TypeAt(65000, "6\r");
    run->rig.keys->PressAt(4 * 60 * 1000, platform::scan::F10);
    // The rows of the second countdown and of the line pair.
    const int col = mirvalo ? 5 : 6, second = mirvalo ? 10 : 19, pair = mirvalo ? 11 : 21;
    std::unique_ptr<e2e::Snapshot> before, after;
    platform::TermGrid terminalAfter;
    AgreementWatch watch(2000);
    run->rig.keys->observer = [&](const platform::Display& d, int64_t atMs) {
      watch.See(*run->rig.platform, atMs, atMs >= 60000 && atMs < 70000);
      if (atMs < 60000 && d.InGraphics() && d.RowText(pair).substr(col - 1, 8) == text::Dos(mirvalo ? " 1. AO-7" : "1. AO-7 "))
        before = std::make_unique<e2e::Snapshot>(e2e::Capture(d, atMs));
      if (atMs > 90000 && !after && run->program->tracking.currentSatName == "ISS" && d.InGraphics()) {
        after = std::make_unique<e2e::Snapshot>(e2e::Capture(d, atMs));
        terminalAfter = platform::ComposeGraphics(d, 80, 25);
      }
    };
    RunStart(*run);
    ASSERT_EQ(run->exitCode, 0);
    EXPECT_EQ(watch.firstDisagreement, "");
    EXPECT_GT(watch.checks, 100);
    ASSERT_TRUE(before && after);
    // Before F5: the second countdown and the line pair, as text.
    EXPECT_EQ(before->At(col, second, mirvalo ? 4 : 3), mirvalo ? " 2. " : "2. ");
    EXPECT_EQ(before->At(col, pair + 1, mirvalo ? 5 : 4), mirvalo ? " UTC " : "UTC ");
    // After it, neither the rows nor the terminal show them any more.
    for (int row : {second, pair, pair + 1}) {
      EXPECT_EQ(after->At(col, row, 17), std::string(17, ' ')) << "row " << row << ": " << after->At(1, row, 40);
      for (int c = col; c < col + 17; ++c) {
        const char32_t ch = terminalAfter.cells[static_cast<size_t>(row - 1) * 80 + c - 1].ch;
        EXPECT_TRUE(ch == U' ' || (ch >= 0x2800 && ch <= 0x28FF)) << "terminal cell " << c << "," << row;
      }
    }
  }
}

// Passes in test mode, where the marks are drawn again at every pass: SO-50
// tuned by pulses (the pulse display, the CAT and UpDown notices, the
// search's note), and the ISS, whose Doppler line stays on the screen below
// the horizon while the footprint goes over it.
TEST(TerminalPng, TestModePassesAgreeThroughout) {
  struct Case {
    const char* name;
    const Variant* v;
    int day, hour, minute;
    const char* keys;
    int64_t f10AtMs, everyMs;
  } cases[] = {
      {"SO-50 in 10 s steps", &kOrvela, 21, 11, 30, "k10\r1\re5\r", 45 * 1000, 500},
      {"SO-50 in 10 s steps", &kMirvalo, 21, 11, 30, "k10\r1\re5\r", 45 * 1000, 500},
      {"the ISS in 20 s steps", &kOrvela, 30, 22, 0, "k20\r1\re6\r", 4 * 60 * 1000, 1500},
      {"the ISS in 20 s steps", &kMirvalo, 30, 22, 0, "k20\r1\re6\r", 4 * 60 * 1000, 1500},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.v->name) + ", " + c.name);
    auto run = MakeRunAt(*c.v, e2e::BuildStation(*c.v), 2018, 1, c.day, c.hour, c.minute, 0, 100);
    platform::InterfaceUnitSettings unit;
    unit.receiverKnown = true;
    unit.rxStartMHz = 436.800;
    unit.rxStepMHz = 0.0005;
    platform::SimulatedInterfaceUnit* receiver = run->rig.AttachUnit(&unit);
    run->rig.keys->Type(c.keys);
    run->rig.keys->PressAt(c.f10AtMs, platform::scan::F10);
    AgreementWatch watch(c.everyMs);
    run->rig.keys->observer = [&](const platform::Display&, int64_t atMs) { watch.See(*run->rig.platform, atMs, false); };
    RunStart(*run);
    ASSERT_EQ(run->exitCode, 0);
    if (c.day == 21) {
      EXPECT_GT(receiver->DownPulses(), 15) << "SO-50's pass was tuned";
    }
    EXPECT_EQ(watch.firstDisagreement, "");
    EXPECT_GT(watch.checks, 50);
  }
}

}  // namespace
