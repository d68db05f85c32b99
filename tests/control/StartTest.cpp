// The start of both programs on the headless platform: title, station
// settings, printer-port choice, and the test-mode question.
#include <gtest/gtest.h>

#include "control/Start.h"
#include "support/TestSupport.h"

using namespace testing_support;

namespace {

// Drives the start dialogue with a settings file and queued keys, then checks the screen and the
// program state it leaves. StartWith writes STNSETUP.DTA and queues the keys before RunStart,
// since the start reads both. With no keys the run ends at the test-mode question, and the screen
// stays readable up to that point. The test-mode cases skip the title and call AskTestMode
// directly on a fresh run.
std::unique_ptr<Run> StartWith(const Variant& v, const StationSetupValues& values, const std::string& keys) {
  std::string dir = MakeTempDir("start");
  WriteFile(dir, "STNSETUP.DTA", StationSetupBytes(values));
  auto run = MakeRun(v, dir);
  run->rig.keys->Type(keys);
  RunStart(*run);
  return run;
}

TEST(Start, OrvelaTitleAndSettings) {
  StationSetupValues v;
  v.threshold = 5; v.utcOffset = 2; v.printerPort = 1; v.pulseMs = 60; v.mapColour = 2; v.beep = 1;
  auto run = StartWith(kOrvela, v, "");  // the run waits at the test-mode question
  ASSERT_TRUE(run->exited);
  EXPECT_TRUE(ShowsAt(*run, 29, 18, "Ohjelman testaus k/e ? "));
  EXPECT_TRUE(ShowsAt(*run, 1, 1, "* * * * * * * * * * * * * * * *  * ORVELA *   * * * * * * * * * * * * * * * * *"));
  // The high half of the attribute is the background and the low half the foreground: 15 & 7 gives
  // 7, with foreground 9.
  EXPECT_EQ(run->Screen().AttrAt(1, 1), 0x79) << "background 15 keeps its low three bits, as the console library does";
  EXPECT_EQ(run->Screen().AttrAt(33, 1), 0x1F);
  EXPECT_EQ(run->Screen().AttrAt(79, 1), 0x79);
  EXPECT_TRUE(ShowsAt(*run, 29, 2, "Versio 04.05.92"));
  EXPECT_TRUE(ShowsAt(*run, 23, 6, "Antennien ohjauskynnys  5 astetta"));
  EXPECT_TRUE(ShowsAt(*run, 13, 7, "Aikaero  2 H * Lpt1 * pulssi / 60 mS * väri= 2"));
  // Masking with 15 compares the foreground alone, whatever the background is.
  EXPECT_EQ(run->Screen().AttrAt(13, 7) & 15, 14);
  EXPECT_TRUE(ShowsAt(*run, 7, 9, "Down/Up-taajuusohjaus rinnakkaisportin liitännöillä no 14 ja no 16"));
  EXPECT_TRUE(ShowsAt(*run, 11, 10, "  Antaa Rx-taajuuden ohjauspulsseja vastaavat äänimerkit"));
  EXPECT_TRUE(ShowsAt(*run, 8, 12, "Käytä tukiohjelmia  STNSETUP RIGTUNE SITELIST KEPLEDIT XPMODES ROTCAL"));
  EXPECT_EQ(run->Screen().AttrAt(8, 12) & 15, 11);
  EXPECT_TRUE(ShowsAt(*run, 7, 14, "Suuntakorjaus <F1>  Uuden satelliitin valinta <F5>  Keskeytys <F10>"));
  EXPECT_TRUE(ShowsAt(*run, 4, 15, "Kahden satelliitin seuranta voidaan valita itsetoimivasti vuorottelevaksi"));
  EXPECT_TRUE(ShowsAt(*run, 3, 16, "Samanaikaisesti kuultavista  satelliiteista on prioriteetti ensin valitulla"));
  EXPECT_EQ(run->Screen().AttrAt(3, 16) & 15, 10);
  const RotatorState& r = run->program->rotator;
  // The status and control ports follow the data port at +1 and +2.
  EXPECT_EQ(r.lptDataPort, 0x378);
  EXPECT_EQ(r.lptStatusPort, 0x379);
  EXPECT_EQ(r.lptControlPort, 0x37A);
}

TEST(Start, MirvaloTitleAndItsOwnLines) {
  StationSetupValues v;
  // The pulse length and map colour are left at the fixture's defaults, which the settings line
  // below shows as 60 and 2.
  v.beep = 0; v.printerPort = 2; v.utcOffset = -3; v.threshold = 12;
  auto run = StartWith(kMirvalo, v, "");
  EXPECT_TRUE(ShowsAt(*run, 29, 21, "Ohjelman testaus k/e ? "));
  EXPECT_TRUE(ShowsAt(*run, 32, 1, " * MIRVALO * "));
  EXPECT_EQ(run->Screen().AttrAt(1, 1) >> 4, 15 & 7);
  EXPECT_EQ(run->Screen().AttrAt(32, 1), 0x1F);
  EXPECT_TRUE(ShowsAt(*run, 28, 2, "Versio 04.05.92"));
  EXPECT_TRUE(ShowsAt(*run, 23, 6, "Antennien ohjauskynnys 12 astetta"));
  // The offset takes two places after the blank, so -3 fills them where Orvela's 2 has a leading
  // blank.
  EXPECT_TRUE(ShowsAt(*run, 13, 7, "Aikaero -3 H * Lpt2 * pulssi / 60 mS * väri= 2"));
  EXPECT_TRUE(ShowsAt(*run, 11, 10, "Ei anna Rx-taajuuden ohjauspulsseja vastaavia äänimerkkejä"));
  EXPECT_TRUE(ShowsAt(*run, 10, 18, "Tämä ohjelma ei näytä aikaan perustuvia transponderin modeja"));
  EXPECT_TRUE(ShowsAt(*run, 1, 19, "         Asemapaikat ovat valittavissa ainoastaan tiedostosta SITELIST.DTA"));
  EXPECT_EQ(run->program->rotator.lptDataPort, 0x278);
  EXPECT_EQ(run->program->rotator.lptStatusPort, 0x279);
  EXPECT_EQ(run->program->rotator.lptControlPort, 0x27A);
}

TEST(Start, PrinterPortNumbersOtherThanOneSelectTheSecondPort) {
  // Only 1 selects 0x378. Zero, a negative number and 3 are not refused but fall to 0x278, just as
  // 2 does.
  for (int port : {0, 2, 3, -1}) {
    StationSetupValues v;
    v.printerPort = port;
    auto run = StartWith(kOrvela, v, "");
    EXPECT_EQ(run->program->rotator.lptDataPort, 0x278) << port;
    EXPECT_EQ(run->program->rotator.lptControlPort, 0x27A) << port;
  }
}

TEST(Start, TestModeAnswers) {
  // Each string holds the whole dialogue: the answer letter, then the step and Enter if the answer
  // is K. In the retry case abc is refused at the first Enter and the 12 typed later is taken.
  struct Case { const char* keys; int step; bool limitNotice; const char* why; } cases[] = {
      {"e", 0, false, "real time"},
      {"xq7E", 0, false, "other keys are ignored until K or E"},
      {"k30\r", 30, false, "a step of 30 seconds"},
      {"K-20\r", 20, false, "the absolute value"},
      {"k75\r", 59, true, "at most 59 seconds, with the notice"},
      {"k0.4\r", 0, false, "rounds to 0: real time although K was answered"},
      {"k2.5\r", 3, false, "ORVELA rounds halves away from zero"},
      {"kabc\r\b12\r", 12, false, "an answer that is not a number asks again"},
      {"k1x\b5\r", 15, false, "backspace removes the typed character"},
  };
  for (const auto& c : cases) {
    auto run = MakeRun(kOrvela, MakeTempDir("testmode"));
    run->rig.keys->Type(c.keys);
    AskTestMode(*run->program);
    EXPECT_EQ(run->program->clock.timeStep, c.step) << c.why;
    // No keys may be left over, which shows that the dialogue ended exactly where the case
    // expects, for instance at the E of xq7E.
    EXPECT_EQ(run->rig.keys->KeysLeft(), 0u) << c.why;
    // The answer is kept as a capital letter. It stays K for k0.4 although the step is 0, so the
    // key alone does not tell whether test mode is on.
    EXPECT_EQ(run->program->start.answerKey, c.keys[0] == 'e' || c.keys[0] == 'x' ? 'E' : 'K') << c.why;
    EXPECT_EQ(ShowsAt(*run, 27, 20, "Askel enintäin 59 sekuntia"), c.limitNotice) << c.why;
  }
}

TEST(Start, TestModeLimitNoticeStaysThreeSeconds) {
  auto run = MakeRun(kOrvela, MakeTempDir("limit"));
  run->rig.keys->Type("k75\r");
  // The difference is measured on the run's own clock, so time spent before the question does not
  // count.
  int64_t before = run->rig.clock->MonotonicMs();
  AskTestMode(*run->program);
  EXPECT_TRUE(ShowsAt(*run, 27, 20, "Askel enintäin 59 sekuntia"));
  EXPECT_EQ(run->Screen().AttrAt(27, 20) & 15, 11);
  // Columns 23 to 26 lie just left of the notice, so blanks there show that the prompt was removed
  // and not merely overwritten.
  EXPECT_TRUE(ShowsAt(*run, 23, 20, "    ")) << "the prompt line is cleared first";
  EXPECT_GE(run->rig.clock->MonotonicMs() - before, 3000);
  EXPECT_EQ(run->Screen().WhereX(), 79);
  EXPECT_EQ(run->Screen().WhereY(), 24);
}

TEST(Start, MirvaloTestModeRowsAndRounding) {
  auto run = MakeRun(kMirvalo, MakeTempDir("mtest"));
  run->rig.keys->Type("k2.5\r");
  AskTestMode(*run->program);
  // The same 2.5 gives 3 in Orvela, so the two variants must not share one rounding rule.
  EXPECT_EQ(run->program->clock.timeStep, 2) << "MIRVALO rounds halves to even";
  EXPECT_TRUE(ShowsAt(*run, 29, 23, "Lisäys sekuntia ? 2.5"));
  auto run2 = MakeRun(kMirvalo, MakeTempDir("mtest"));
  run2->rig.keys->Type("k99\r");
  AskTestMode(*run2->program);
  EXPECT_EQ(run2->program->clock.timeStep, 59);
  // MIRVALO's notice stands on row 20, which the dialogue's clearing (rows 21-23) leaves.
  EXPECT_TRUE(ShowsAt(*run2, 27, 20, "Askel enintäin 59 sekuntia"));
}

}  // namespace
