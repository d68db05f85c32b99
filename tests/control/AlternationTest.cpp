// The alternation rules on one pass of the loop: which satellite is taken,
// and what the rules leave behind for the next passes. The switches prepare
// the real satellites of the example station's element sets.
#include <gtest/gtest.h>

#include "control/Alternation.h"
#include "datafiles/SiteList.h"
#include "orbit/ElementSet.h"
#include "support/RecordingPort.h"
#include "support/TestSupport.h"

using namespace testing_support;

namespace {

// Calls AlternationCheck once for each row of a rule table and compares the state it leaves
// behind. A row holds the tracking and radio values before the call and the results expected after
// it. The test builds a new run in its own directory, loads the row into the program state and
// makes the call. A recording serial port and the rig's pulse count then show what reached the
// radio. Rows that switch also check that the new satellite was prepared and both rotator axes
// forced.
struct RuleCase {
  const char* why;
  bool onSecond;           // tracking the second satellite (else the first)
  bool alternating;
  int elevation;           // rounded, degrees
  // The A2 rows differ by a hair here: with aosFirst 21.4901, a now of 21.4902 switches and
  // 21.4900 does not.
  double now, aosFirst, aosSecond;
  bool passEntered, firstNoPass, secondNoPass;
  // after the pass
  const char* taken;       // the satellite switched to, or "" for no switch
  bool passEnteredAfter;
  // Equal instants come back with the second moved 0.0007 later, so 21.55 and 21.55 become 21.55
  // and 21.5507. Entering a pass (A3) sets the tracked satellite's instant to 0.
  double aosFirstAfter, aosSecondAfter;
  // the radio: the tracked satellite tuned by pulses only, the Down pulses
  // given; the Up pulses and the first satellite's CAT file that follow
  bool upDownMode = false;
  int pulsesGiven = 0;
  int upPulsesAfter = 0;
  // True in the two A2 switches that give no Up pulses; the row giving four back expects no CAT
  // file yet, though it also takes AO-7.
  bool firstCatSent = false;
};

TEST(AlternationCheck, Rules) {
  const RuleCase cases[] = {
      {"A2: the first's pass began while the second is up", true, true, 12, 21.4902, 21.4901, 0, true, false, false,
       "AO-7", true, 21.4901, 0, false, 0, 0, true},
      {"A2 with pulses given: given back", true, true, 12, 21.4902, 21.4901, 0, true, false, false, "AO-7", true,
       21.4901, 0, true, 4, 4, false},
      {"A2 with no pulses to give back: the first's CAT file", true, true, 12, 21.4902, 21.4901, 0, true, false,
       false, "AO-7", true, 21.4901, 0, true, 0, 0, true},
      {"A2: not before the first's pass start", true, true, 12, 21.4900, 21.4901, 0, true, false, false,
       "", true, 21.4901, 0},
      {"A2: a first satellite without a next pass gives none", true, true, 12, 21.49, 1.0, 0, true, true, false,
       "", true, 1.0, 0},
      {"A3: the tracked satellite's pass is entered at 0 degrees", false, true, 0, 21.49, 21.4901, 21.55, false, false,
       false, "", true, 0, 21.55},
      {"A4 at the start: the second's start value is the smaller", false, true, -20, 21.46, 21.4901, 1.0, true, false,
       false, "SO-50", false, 21.4901, 1.0},
      {"A4: the zeroed instant of the pass just ended is searched again", false, true, -2, 21.51, 0, 21.55, true, false,
       false, "AO-7", true, 0, 21.55},
      {"A1 then A4: equal instants go to the first", false, true, -20, 21.46, 21.55, 21.55, true, false, false,
       "AO-7", false, 21.55, 21.5507},
      {"A4 waits while both instants are known and no pass was entered", false, true, -20, 21.46, 21.4901, 21.55, false,
       false, false, "", false, 21.4901, 21.55},
      {"no alternation: nothing switches", false, false, -20, 21.46, 21.4901, 1.0, true, false, false,
       "", true, 21.4901, 1.0},
      {"the first's search gave up: the second is taken", false, true, -20, 21.46, 1.0, 1.0, true, true, false,
       "SO-50", false, 1.0, 1.0007},
      {"the second's search gave up: the first is taken", true, true, -20, 21.52, 0, 21.55, true, false, true,
       "AO-7", true, 0, 21.55},
      {"the first gave up after a pass: the second alone is searched", true, true, -20, 21.52, 0, 0, true, true, false,
       "SO-50", false, 0, 0.0007},
      {"both gave up: the first stays tracked without a new search", false, true, -20, 21.46, 1.0, 1.0, true, true, true,
       "", true, 1.0, 1.0007},
      {"both gave up while the second is tracked: back to the first", true, true, -20, 21.46, 1.0, 1.0, true, true, true,
       "AO-7", false, 1.0, 1.0007},
  };
  const std::string station = std::string(STATION_SOURCE_DIR) + "/examples/station";
  for (const RuleCase& c : cases) {
    SCOPED_TRACE(c.why);
    const std::string dir = MakeTempDir("alternation");
    for (const char* n : {"RADAT.SAT", "XPMODES.DTA"}) WriteFile(dir, n, ReadFileBytes(station + "/" + n));
    const std::string cat = "com1 9600baud 8bit 1stop\nFA;\n";
    // Only the first satellite gets a CAT file, so a command seen on the port can come from no
    // other one.
    WriteFile(dir, "AO-7com.dta", std::vector<uint8_t>(cat.begin(), cat.end()));
    auto run = MakeRun(kOrvela, dir);
    Program& p = *run->program;
    auto uart = std::make_shared<RecordingPort>(p.platform.ClockSource(), 0x60);
    // 3F8h is the standard base of COM1, the port named in the CAT file, and a UART takes eight
    // addresses.
    p.platform.Ports().Attach(0x3F8, 8, uart);
    // A pulse is 60 ms of pattern and 60 ms idle, so four given back ask for 480 ms of delay.
    p.setup.pulseMs = 60;
    p.radio.upDownMode = c.upDownMode;
    // Set directly instead of running a pass: UpPulseStep gives back as many pulses as this count
    // says.
    p.radio.pulsesGiven = c.pulsesGiven;
    p.station = StationFromDegrees(60.1867, 24.8283, 30);
    p.clock.scaleSet = true;
    p.clock.scaleYear = 18;
    TrackingState& t = p.tracking;
    t.firstSatName = "AO-7";
    t.secondSatName = c.alternating ? "SO-50" : "";
    t.currentSatName = c.onSecond ? "SO-50" : "AO-7";
    t.alternationWanted = c.alternating;
    p.track.elevationRounded = c.elevation;
    p.clock.now = c.now;
    t.aosFirst = c.aosFirst;
    t.aosSecond = c.aosSecond;
    t.passEntered = c.passEntered;
    t.firstNoPass = c.firstNoPass;
    t.secondNoPass = c.secondNoPass;
    // Both flags start out true in RotatorState; unless cleared here, the check after a switch
    // would pass without the switch having set them.
    p.rotator.azForce = p.rotator.elForce = false;

    const bool switched = AlternationCheck(p);
    // The first character of "" is the terminating zero, so an empty name means that no switch is
    // expected.
    EXPECT_EQ(switched, *c.taken != 0);
    if (switched) {
      EXPECT_EQ(t.currentSatName, c.taken);
      EXPECT_EQ(p.catalogue.selectedRecord, std::string(c.taken) == "AO-7" ? 0 : 4) << "its element set was read";
      EXPECT_EQ(t.selectionState, SelectionState::FirstPass);
      EXPECT_TRUE(t.belowTrigger) << "its next pass is searched";
      EXPECT_TRUE(p.rotator.azForce && p.rotator.elForce);
    } else {
      EXPECT_EQ(t.currentSatName, c.onSecond ? "SO-50" : "AO-7");
    }
    EXPECT_EQ(t.passEntered, c.passEnteredAfter);
    EXPECT_DOUBLE_EQ(t.aosFirst, c.aosFirstAfter);
    // The comparison allows a few units in the last place, which a sum such as 21.55 + 0.0007 may
    // need.
    EXPECT_DOUBLE_EQ(t.aosSecond, c.aosSecondAfter);
    // Only a turn to the next riser keeps the down-link lines off the summary.
    EXPECT_EQ(t.downlinkSummaryOff, switched && c.elevation < 0);
    EXPECT_EQ(run->rig.unit->UpPulses(), c.upPulsesAfter);
    bool catSent = false;  // "FA;" on the serial port
    // Offset 0 is the UART's transmit register, and ';' ends the command "FA;". The low byte of
    // the baud divisor goes to the same offset, but for 9600 baud it is 12, while ';' is 59.
    for (const auto& a : uart->Writes()) catSent = catSent || (a.offset == 0 && a.value == ';');
    EXPECT_EQ(catSent, c.firstCatSent);
  }
}

}  // namespace
