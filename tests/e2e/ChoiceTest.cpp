// The satellite choice and preparation as the operator meets them: refused
// numbers, damaged element sets, paging on the map screen, the frequency
// summary with the element-set date, the attitude question, the banners.
#include <gtest/gtest.h>

#include <cmath>

#include "StationFixture.h"
#include "control/Start.h"
#include "datafiles/Float48.h"
#include "platform/pc/ProgramExit.h"

using namespace testing_support;
using e2e::RecordAll;
using e2e::Seen;
using e2e::Snapshot;

namespace {

const std::string kMolniya =
    "MOLNIYA 1-53\n"
    "1 13070U 82015A   18019.33649993  .00000405  00000-0 -24669-3 0  9992\n"
    "2 13070  62.4528 108.1401 7349782 265.0722  44.8738  2.00563378262951\n";

// Runs the start until the keys run out (or the run ends otherwise).
std::unique_ptr<Run> StartWith(const Variant& v, const std::string& dir, const std::string& keys,
                               std::vector<Snapshot>& shots) {
  auto run = MakeRunAt(v, dir, 2018, 1, 21, 11, 0, 0, 500);
  run->rig.keys->Type(keys);
  RecordAll(*run, shots);
  run->exitCode = ExitOf([&] { StartUpToTracking(*run->program); });
  run->exited = run->exitCode != -1;
  return run;
}

// A station whose record 3 (FO-29) is damaged: an eccentricity of 1.5 cannot describe an orbit.
std::string StationWithDamagedSet(const Variant& v) {
  std::string dir = e2e::BuildStation(v);
  std::string radat = e2e::ReadText(dir + "/RADAT.SAT");
  std::vector<uint8_t> bytes(radat.begin(), radat.end());
  Float48Bytes e{};
  EXPECT_TRUE(EncodeFloat48(1.5, e));
  std::copy(e.begin(), e.end(), bytes.begin() + 2 * 78 + 36);
  WriteFile(dir, "RADAT.SAT", bytes);
  return dir;
}

TEST(SatelliteChoice, NumbersBeyondTheCatalogueAndDamagedSetsAreRefused) {
  std::string dir = StationWithDamagedSet(kOrvela);
  std::vector<Snapshot> shots;
  // After each refusal the list and the alternation question come again.
  auto run = StartWith(kOrvela, dir, "e1\reabc\r12\re3\re5\r", shots);
  EXPECT_FALSE(run->exited) << "SO-50 is taken after the refusals";
  EXPECT_EQ(run->program->tracking.currentSatName, "SO-50");
  EXPECT_TRUE(Seen(shots, 1, 9, "no 12  ratatiedot puuttuvat !")) << "below the list, text mode";
  EXPECT_TRUE(Seen(shots, 1, 9, "no  3  ratatiedot virheelliset !"));
  EXPECT_GE(run->Screen().BellCount(), 2u);
  EXPECT_GE(run->rig.clock->MonotonicMs(), 10000) << "each refusal stands for 5 seconds";
}

TEST(SatelliteChoice, AlternationQuestionTakesTwoSatellites) {
  std::vector<Snapshot> shots;
  auto run = StartWith(kOrvela, e2e::BuildStation(kOrvela), "e1\rk5\r6\r", shots);
  ASSERT_FALSE(run->exited);
  const TrackingState& t = run->program->tracking;
  EXPECT_TRUE(Seen(shots, 1, 9, "Kahden satelliitin vuorottelu seurannassa k/e ? "));
  EXPECT_TRUE(Seen(shots, 1, 9, "Valitaan 1. satelliitti * no ? "));
  EXPECT_TRUE(Seen(shots, 1, 9, "Valitaan 2. satelliitti * no ? "));
  EXPECT_EQ(t.currentSatName, "SO-50");
  EXPECT_EQ(t.firstSatName, "SO-50");
  EXPECT_EQ(t.secondSatName, "ISS");
  EXPECT_TRUE(t.alternationWanted);
  // ISS has no tuning start frequency: no automatic tuning between the two.
  EXPECT_FALSE(t.alternationActive);
  EXPECT_TRUE(Seen(shots, 1, 1, "Ei itsetoimivaa taajuusohjausta vuorottelussa"));
}

TEST(SatelliteChoice, RefusalsWithAlternationAskAgainForTheSameSatellite) {
  // 0 lists the catalogue again, 12 is beyond it, 3 is the damaged set. A
  // refusal of the first satellite asks the alternation question and the
  // first satellite again; one of the second asks for the second again.
  for (const Variant* v : {&kOrvela, &kMirvalo}) {
    const std::string dir = StationWithDamagedSet(*v);
    for (const char* refused : {"0", "12", "3"}) {
      SCOPED_TRACE(std::string(v->name) + " refusing " + refused);
      std::vector<Snapshot> shots;
      const std::string r = std::string(refused) + "\r";
      auto run = StartWith(*v, dir, "e1\rk" + r + "k5\r" + r + "6\r", shots);
      ASSERT_FALSE(run->exited);
      const TrackingState& t = run->program->tracking;
      EXPECT_EQ(run->rig.keys->KeysLeft(), 0u);
      EXPECT_EQ(t.currentSatName, "SO-50");
      EXPECT_EQ(t.secondSatName, "ISS");
      EXPECT_TRUE(t.alternationWanted);
      EXPECT_TRUE(Seen(shots, 3, 1, "SO-50  Ratatiedot 20.01.18")) << "the tracked set has its name";
    }
  }
}

TEST(SatelliteChoice, RefusalsOnTheMapScreenAskAgain) {
  // After F5: 0 pages on; a number beyond the catalogue (also one beyond any
  // integer type) and the damaged set are refused; ISS is then taken.
  for (const Variant* v : {&kOrvela, &kMirvalo}) {
    SCOPED_TRACE(v->name);
    std::vector<Snapshot> shots;
    auto run = MakeRunAt(*v, StationWithDamagedSet(*v), 2018, 1, 21, 11, 0, 0, 500);
    run->rig.keys->Type("e1\re5\r");
    run->rig.keys->PressAt(20000, platform::scan::F5);
    run->rig.keys->TypeAt(21000, "0\r12\r3\r99999999999999999999\r6\r");
    run->rig.keys->PressAt(60000, platform::scan::F10);
    RecordAll(*run, shots);
    RunStart(*run);
    EXPECT_EQ(run->exitCode, 0);
    EXPECT_EQ(run->program->tracking.currentSatName, "ISS");
    EXPECT_TRUE(Seen(shots, 1, 3, "no 12  ratatiedot puuttuvat !"));
    EXPECT_TRUE(Seen(shots, 1, 3, "no  3  ratatiedot virheelliset !"));
    EXPECT_TRUE(Seen(shots, 1, 3, "no 99999999999999999999  ratatiedot puuttuvat !"));
    EXPECT_TRUE(Seen(shots, 3, 1, "ISS  Ratatiedot"));
  }
}

TEST(SatelliteChoice, LargeNumbersAreRefusedNotWrapped) {
  // Taken modulo 2^32 these would be satellite 1, a negative number and 1410065407.
  for (const Variant* v : {&kOrvela, &kMirvalo}) {
    SCOPED_TRACE(v->name);
    std::vector<Snapshot> shots;
    auto run = StartWith(*v, e2e::BuildStation(*v), "e1\re4294967297\re2147483653\re9999999999\re5\r", shots);
    ASSERT_FALSE(run->exited);
    EXPECT_EQ(run->rig.keys->KeysLeft(), 0u);
    EXPECT_EQ(run->program->tracking.currentSatName, "SO-50");
    for (const char* n : {"4294967297", "2147483653", "9999999999"})
      EXPECT_TRUE(Seen(shots, 1, 9, std::string("no ") + n + "  ratatiedot puuttuvat !")) << n;
  }
}

TEST(SatellitePreparation, FrequencySummaryAndElementSetDate) {
  std::vector<Snapshot> shots;
  auto run = StartWith(kOrvela, e2e::BuildStation(kOrvela), "k10\r1\re5\r", shots);
  ASSERT_FALSE(run->exited);
  EXPECT_TRUE(Seen(shots, 3, 2, "Up-link     145.850 MHz"));
  // The tuning line takes the down-link line's place when the satellite has a start frequency.
  EXPECT_TRUE(Seen(shots, 3, 3, "Taajuusohjaus, alkutaajuus  436.8000 MHz"));
  EXPECT_TRUE(Seen(shots, 3, 1, "SO-50  Ratatiedot 20.01.18"));
  // ORVELA's banner in test mode, the satellite line and the table header.
  EXPECT_TRUE(ShowsAt(*run, 48, 23, "    TESTI     04.05.92 "));
  EXPECT_EQ(run->program->console.messageRow3, 3);
  EXPECT_EQ(run->program->display.stationMarkerDrawn, 1);
}

TEST(SatellitePreparation, AttitudeIsAskedForAnEccentricOrbitOnce) {
  std::string dir = e2e::BuildStation(kOrvela, kMolniya);
  std::vector<Snapshot> shots;
  auto run = StartWith(kOrvela, dir, "e1\re11\rk200\r10\r", shots);
  ASSERT_FALSE(run->exited);
  EXPECT_TRUE(Seen(shots, 1, 1, "   Satelliitin asentotiedot (ohjelmaselostus) annetaan k/e ? "));
  EXPECT_TRUE(Seen(shots, 1, 3, "   Alon asteissa ? 200"));
  const AttitudeState& a = run->program->attitude;
  EXPECT_TRUE(a.attitudeShown);
  EXPECT_EQ(a.attitudeAskedName, "MOLNIYA 1-53");
  EXPECT_NEAR(a.antennaLon, 20 / 57.295779, 1e-9);
  EXPECT_NEAR(a.antennaLat, 10 / 57.295779, 1e-9);

  // A satellite with an orbit of eccentricity 0.2 or less is not asked.
  std::vector<Snapshot> shots2;
  auto run2 = StartWith(kOrvela, dir, "e1\re5\r", shots2);
  EXPECT_FALSE(Seen(shots2, 1, 1, "   Satelliitin asentotiedot"));
  EXPECT_FALSE(run2->program->attitude.attitudeShown);
}

TEST(SatellitePreparation, AttitudeAnglesAreReadAsNumbersFromTheLine) {
  struct Case { const char* keys; double alon, alat; const char* why; } cases[] = {
      {"200 10\r", 200, 10, "one line answers both questions"},
      {"abc\r200\r10\r", 200, 10, "a line that is not a number asks Alon again"},
      {"200 x\r10\r", 200, 10, "Alon taken, Alat asked again on a line of its own"},
      {"200\r-5 7\r", 200, -5, "the rest of Alat's line is passed over"},
  };
  for (const Variant* v : {&kOrvela, &kMirvalo}) {
    const std::string dir = e2e::BuildStation(*v, kMolniya);
    for (const Case& c : cases) {
      SCOPED_TRACE(std::string(v->name) + ": " + c.why);
      std::vector<Snapshot> shots;
      auto run = StartWith(*v, dir, std::string("e1\re11\rk") + c.keys, shots);
      ASSERT_FALSE(run->exited);
      EXPECT_EQ(run->rig.keys->KeysLeft(), 0u);
      const AttitudeState& a = run->program->attitude;
      EXPECT_NEAR(a.antennaLon, (c.alon - 180) / 57.295779, 1e-9);
      EXPECT_NEAR(a.antennaLat, c.alat / 57.295779, 1e-9);
    }
  }
}

TEST(SatelliteChoice, MirvaloBannerAndTextModeHeader) {
  std::vector<Snapshot> shots;
  auto run = StartWith(kMirvalo, e2e::BuildStation(kMirvalo), "k5\r1\re5\r", shots);
  ASSERT_FALSE(run->exited);
  EXPECT_TRUE(Seen(shots, 2, 1, "Satelliittien transpondereiden mode-tiedot tallennetaan ohjelmalla XPMODES.COM"));
  EXPECT_TRUE(Seen(shots, 1, 2, "Tiedostossa \"RADAT.SAT\" on seuraavien satelliittien ratatiedot:"));
  EXPECT_TRUE(ShowsAt(*run, 48, 13, "TEST"));
  EXPECT_TRUE(ShowsAt(*run, 54, 13, "MIRVALO 04.05.92"));
}

}  // namespace
