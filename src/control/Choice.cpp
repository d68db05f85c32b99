// Satellite choice and preparation: the catalogue and the choice, the map
// screen on the first choice, the element set, frequencies and epoch date,
// the attitude question, the first clock reading and the station cross.
#include "control/Choice.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

#include "control/Loop.h"
#include "program/Program.h"
#include "rotator/RotatorControl.h"
#include "display/WorldMap.h"
#include "control/SatellitePoint.h"
#include "display/MapMarks.h"
#include "orbit/Attitude.h"
#include "orbit/ClockState.h"
#include "orbit/ElementSet.h"
#include "orbit/OrbitState.h"
#include "platform/pc/ProgramExit.h"
#include "platform/pc/Text.h"
#include "radio/Cat.h"
#include "radio/FrameLines.h"
#include "modes/ModeFile.h"
#include "radio/Pulses.h"

namespace {

bool OnMapScreen(const Program& p) { return p.display.mapPointCount != 0; }

// Text through the console in the text-mode dialogue, through the DOS output on the map screen.
void Say(Program& p, std::string_view utf8) {
  if (OnMapScreen(p)) WriteDosTextU(p, utf8);
  else Write(p, utf8);
}

// A refused number: shown on message row 3 for five seconds, as it was typed
// (a number beyond any integer type is shown whole, not as a wrapped value).
void RefuseNumber(Program& p, const std::string& number, std::string_view what) {
  ClearMessageRow3(p);
  if (!OnMapScreen(p)) Colour(p, 12);
  const std::string width2 = number.size() < 2 ? std::string(2 - number.size(), ' ') + number : number;
  WriteDosText(p, text::Dos("no " + width2 + std::string(what)));
  if (!OnMapScreen(p)) Colour(p, 14);
  WriteDosText(p, "\a");
  p.platform.Delay(5000);
  ClearMessageRow3(p);
}

void FrequencySummary(Program& p) {
  const ConsoleState& c = p.console;
  const SatelliteFrequencies& f = p.radio.frequencies;
  if (f.uplinkFreq > 0)
    WriteDosTextAt(p, 3, c.messageRow2, text::Dos("Up-link   " + text::RealText(f.uplinkFreq, 9, 3) + " MHz"));
  if (f.downlinkFreq > 0 && !p.tracking.downlinkSummaryOff) {
    WriteDosTextAt(p, 3, c.messageRow3,
            text::Dos("Down-link " + text::RealText(f.downlinkFreq, 9, 3) + " MHz   " + (f.fsk ? "FSK   " : "Ei FSK   ")));
    if (f.tuneStartFreq > 0)
      WriteDosTextAt(p, 3, c.messageRow3,
              text::Dos("Taajuusohjaus, alkutaajuus " + text::RealText(f.tuneStartFreq, 9, 4) + " MHz"));
    else
      WriteDosTextU(p, "Ei taajuusohjausta");
  }
  EpochDate(p);
  WriteDosTextAt(p, 3, c.messageRow1,
          p.tracking.currentSatName + text::Dos("  Ratatiedot " + text::TwoDigitsZero(p.clock.epochDayOfMonth) + "." +
                                                 text::TwoDigitsZero(p.clock.epochMonth) + "." +
                                                 text::RealText(p.elements.epochYear, 2, 0)));
  p.platform.Delay(2000);
  ClearMessageRow2(p);
  ClearMessageRow3(p);
  ClearMessageRow1(p);
}

void AttitudeQuestion(Program& p) {
  TrackingState& t = p.tracking;
  const ConsoleState& c = p.console;
  if (!(p.elements.eccentricity > 0.2) || t.currentSatName == p.attitude.attitudeAskedName) return;
  p.attitude.attitudeShown = true;
  p.attitude.attitudeAskedName = t.currentSatName;
  char answer = AskYesNo(p, [&] {
    ClearMessageRow1(p);
    WriteDosTextU(p, "   Satelliitin asentotiedot (ohjelmaselostus) annetaan k/e ? ");
  });
  if (answer == 'E') {
    WriteDosTextAt(p, 1, c.messageRow2, text::Dos("   Antennit suunnattu apogeessa maapallon keskipisteeseen."));
    uint8_t k = p.platform.ReadKey();
    if (k == 0) p.platform.ReadKey();
    ClearMessageRow2(p);
    ClearMessageRow1(p);
    TakeAttitude(p.attitude, 'E', 180.0, 0.0);
    return;
  }
  ClearMessageRow1(p);
  WriteDosTextU(p, "   Kun antennit ovat apogeessa suunnattuina maapallon keskipis-");
  ClearMessageRow2(p);
  WriteDosTextU(p, "   teeseen, Alon = 180 astetta ja Alat = 0 astetta.");
  // The two angles are read as the console reads numbers: Alon is the first
  // number of its line, and Alat the next one on the same line when the
  // operator typed both there ("200 10"); otherwise Alat has a line of its
  // own, of which the rest after the number is passed over. An answer that
  // is not a number asks that angle again.
  std::string line;
  double alon = 0;
  for (;;) {
    ClearMessageRow3(p);
    WriteDosTextU(p, "   Alon asteissa ? ");
    line = p.platform.ReadLine().text;
    platform::LineInput in = platform::TakeNumberField(line);
    if (in.isReal) {
      alon = in.real;
      break;
    }
  }
  const std::string alatPrompt = text::Dos("Alat asteissa ? ");
  const int alatCol = 30 + static_cast<int>(alatPrompt.size());
  double alat = 0;
  size_t refusedLength = 0;
  for (;;) {
    // A refused answer is blanked, not the row: the Alon answer stays in view.
    WriteDosTextAt(p, 30, c.messageRow3, alatPrompt + std::string(refusedLength, ' '));
    At(p, alatCol, c.messageRow3);
    const bool ownLine = line.find_first_not_of(' ') == std::string::npos;
    if (ownLine) line = p.platform.ReadLine().text;
    refusedLength = ownLine ? line.size() : 0;
    platform::LineInput in = platform::TakeNumberField(line);
    line.clear();
    if (in.isReal) {
      alat = in.real;
      break;
    }
  }
  TakeAttitude(p.attitude, 'K', alon, alat);
  ClearMessageRow2(p);
  ClearMessageRow3(p);
  ClearMessageRow1(p);
}

// An element set more than two weeks older than the clock gives positions
// that are far off, and nothing on the system's screen says so: the operator
// is told beside it, once for each satellite of the run. Not in test mode,
// whose simulated time the operator has set running on purpose.
void TellOldElementSet(Program& p) {
  constexpr double kOldAfterDays = 14;
  const double age = p.clock.now - p.orbit.epochOnScale;
  if (p.clock.timeStep > 0 || !(age > kOldAfterDays)) return;
  std::vector<std::string>& told = p.tracking.oldElementSetsTold;
  const std::string& name = p.tracking.currentSatName;
  if (std::find(told.begin(), told.end(), name) != told.end()) return;
  told.push_back(name);
  char date[32];
  std::snprintf(date, sizeof date, "%04d-%02d-%02d", FullYear(static_cast<int>(std::lround(p.elements.epochYear))),
                static_cast<int>(p.clock.epochMonth), static_cast<int>(p.clock.epochDayOfMonth));
  const std::string days = std::to_string(static_cast<long>(std::floor(age)));
  p.platform.Notices().TellStanding(text::ToUtf8(name) + ": element set of " + date + " is " + days +
                                        " days old, the positions shown are far off; write fresh sets with "
                                        "stationdata tle FILE... --out .",
                                    text::ToUtf8(name) + ": element set " + days + " days old, positions far off");
}

[[noreturn]] void StartBeforeEpoch(Program& p) {
  platform::Display& d = p.platform.Screen();
  d.CloseGraphics();
  d.SetTextMode();
  d.ClearScreen();
  At(p, 10, 12);
  Colour(p, 12);
  d.ConsoleWrite("\a");
  WriteLn(p, "Aloitusaika on aikaisempi kuin ratatietojen Epoch time !");
  WriteLn(p);
  Colour(p, 14);
  WriteLn(p, "         Virhe joko mikron ajassa (DD.MM.YY ?) tai ratatiedoissa");
  At(p, 79, 24);
  throw ProgramExit{1, ""};
}

void FirstRun(Program& p) {
  TrackingState& t = p.tracking;
  p.display.subPointOnMap = true;
  t.passEntered = true;
  p.orbit.orbitNumber = 0;
  p.display.footprintCount = 0;
  t.lastElevationShown = 0;
  p.start.answerKey = 'T';
  ClearMessageRow2(p);
  ClearMessageRow3(p);
  p.clock.firstReading = true;
  ReadDate(p);
  ReadClock(p);
  if (p.clock.now < p.elements.epochDay) StartBeforeEpoch(p);
  t.dayStart = std::trunc(p.clock.now + 0.0003);
  t.displayMonth = p.clock.utcMonth;
  t.displayDay = p.clock.utcDayOfMonth;
  t.displayYear = p.clock.utcYear2;
  p.clock.firstReading = false;
  LookUpModeSchedule(p);
  if (p.display.stationMarkerDrawn == 0) DrawStationCross(p, p.station.latitude, p.station.longitude);
}

}  // namespace

void ResetTrackState(Program& p) {
  ResetSatelliteDisplay(p, p.station.latitude, p.station.longitude);
  ClearPhaseRanges(p.modes.schedule);
  p.radio.dopplerRefRange = 0;
  p.radio.dopplerRefTime = 0;
  p.radio.catStartDone = false;
  TrackingState& t = p.tracking;
  ResetRotatorTrack(p);
  t.alternationDisplayPending = true;
  t.belowTrigger = true;
  t.passKnown = true;
  t.aboveHeaderShown = false;
}

void ChooseSatellites(Program& p) {
  TrackingState& t = p.tracking;
  ResetTrackState(p);
  if (!OnMapScreen(p)) {
    At(p, 2, 1);
    Write(p, "Satelliittien transpondereiden mode-tiedot tallennetaan ohjelmalla ");
    Colour(p, 11);
    WriteLn(p, "XPMODES.COM");
    Colour(p, 14);
    Write(p, "Tiedostossa \"RADAT.SAT\" on seuraavien satelliittien ratatiedot:" +
                 std::string(p.variant.IsOrvela() ? 15 : 16, ' '));
  }
  LoadCatalogue(p);
  t.currentSatName.clear();
  t.secondSatName.clear();
  t.downlinkSummaryOff = false;
  t.firstNoPass = t.secondNoPass = false;
  bool done = false;
  while (!done) {
    if (t.alternationWanted) t.choiceIndex = 2;
    // One satellite is asked for until a number names a usable element set:
    // every refusal lists the catalogue again and asks for the same satellite
    // (in text mode the first one with the alternation question again).
    bool storingFirst = false;
    for (;;) {
      ShowCatalogue(p);
      ClearMessageRow3(p);
      if (!OnMapScreen(p) && t.choiceIndex == 1) {
        char a = AskYesNo(p, [&] {
          ClearMessageRow3(p);
          WriteDosTextU(p, "Kahden satelliitin vuorottelu seurannassa k/e ? ");
        });
        t.alternationWanted = a == 'K';
      }
      // The number, asked until it is an integer.
      platform::LineInput in;
      do {
        ClearMessageRow3(p);
        if (OnMapScreen(p)) WriteDosTextU(p, " Valitaan satelliitti * no (tai kierratys 0) ? ");
        else if (t.alternationWanted) Say(p, "Valitaan " + std::to_string(t.choiceIndex) + ". satelliitti * no ? ");
        else Say(p, " Valitaan satelliitti * no ? ");
        in = p.platform.ReadLine();
      } while (!in.isInteger);
      t.chosenNumber = in.integer;
      ClearMessageRow3(p);
      if (t.chosenNumber <= 0) continue;  // lists the catalogue again (the next page on the map screen)
      if (t.chosenNumber > p.catalogue.satelliteCount) {
        RefuseNumber(p, in.integerText, "  ratatiedot puuttuvat !");
        continue;
      }
      const std::string name = p.catalogue.entryName[static_cast<size_t>(t.chosenNumber)];
      // A record whose values cannot describe an orbit is refused here.
      if (!ElementSetUsable(p, name)) {
        RefuseNumber(p, in.integerText, "  ratatiedot virheelliset !");
        continue;
      }
      storingFirst = t.choiceIndex == 1 || t.selectionState == SelectionState::Reselecting;
      if (storingFirst) t.currentSatName = name;
      else t.secondSatName = name;
      break;
    }
    if (!(storingFirst && t.alternationWanted && t.selectionState != SelectionState::Reselecting)) {
      t.choiceIndex = 2;
      done = true;
    }
  }
  if (!OnMapScreen(p)) {
    ShowWorldMap(p);
    if (p.variant.IsOrvela()) {
      DrawMapFrame(p);
      WriteDosTextAt(p, 35, 23, std::string(11, ' '));
      if (p.clock.timeStep > 0) WriteDosTextAt(p, 48, 23, text::Dos(std::string("    TESTI     ") + p.variant.versionText + " "));
      else WriteDosTextAt(p, 52, 23, std::string(p.variant.name) + " " + p.variant.versionText);
    }
    p.console.messageRow1 = 1;
    p.console.messageRow2 = 2;
    p.console.messageRow3 = 3;
  }
  if (t.alternationWanted) t.alternationActive = true;
}

void PrepareSatellite(Program& p, bool afterSwitch) {
  TrackingState& t = p.tracking;
  const bool orvela = p.variant.IsOrvela();
  if (!afterSwitch) {
    // 5: the element set and the two satellites' tuning start frequencies.
    LoadElementSet(p, t.currentSatName);
    t.firstSatName = t.currentSatName;
    for (const FrequencyEntry& e : p.frequencies.entries) {
      if (e.rigSatName == t.firstSatName) t.firstTuneStart = e.tuneStartMHz;
      if (e.rigSatName == t.secondSatName) t.secondTuneStart = e.tuneStartMHz;
    }
    // After F5 the receiver leaves the satellite it was on: back to that
    // satellite's start frequency (MIRVALO sets the new one up by CAT instead
    // when no pulses are to be given back).
    if (!t.alternationWanted && t.selectionState == SelectionState::Reselecting) {
      if (p.radio.upDownMode && p.radio.pulsesGiven > 0) UpPulseStep(p);
      else if (p.variant.IsMirvalo()) CatStep(p, First5(t.currentSatName));
    }
    ClearMessageRow1(p);
    ClearMessageRow2(p);
    ClearMessageRow3(p);
    if (t.alternationWanted) {
      if (t.firstTuneStart == 0) t.alternationActive = false;
      if (t.secondTuneStart == 0) t.alternationActive = false;
      // Start frequencies on two bands: no pulse train takes the receiver
      // from one to the other, so the two alternate without switch pulses.
      if (!WithinPulseReach(p, t.firstTuneStart, t.secondTuneStart)) t.alternationActive = false;
      if (!t.alternationActive) {
        ClearMessageRow2(p);
        ClearMessageRow3(p);
        ClearMessageRow1(p);
        WriteDosTextU(p, "Ei itsetoimivaa taajuusohjausta vuorottelussa");
        p.platform.Delay(2000);
      }
    }
  }
  // 6: the tracked satellite's frequencies.
  ClearMessageRow2(p);
  ClearMessageRow3(p);
  ClearMessageRow1(p);
  RadioTakeOver(p);
  // 7: the frequency summary and the element-set date.
  FrequencySummary(p);
  // 8-9: the antenna-angle display and the attitude question.
  if (p.attitude.attitudeShown) WriteDosTextAt(p, 53, 2, std::string(26, ' '));
  if (orvela) {
    WriteDosTextAt(p, 54, 20, std::string(22, ' '));
    WriteDosTextAt(p, 5, 23, std::string(22, ' '));
  }
  p.attitude.attitudeShown = false;
  if (t.selectionState == SelectionState::Reselecting) LookUpModeSchedule(p);
  AttitudeQuestion(p);
  // 10: the first run reads the clock and marks the station.
  if (t.selectionState != SelectionState::Reselecting) FirstRun(p);
  // 11: frame lines, footprint constants, propagation set-up.
  if (orvela) {
    FrameLines(p);
  } else {
    platform::Display& d = p.platform.Screen();
    d.Line(30, 200, 150, 200);
    d.Line(20, 204, 150, 204);
  }
  SetFootprintAngles(p, p.elements.semiMajorAxis);
  SetupPropagation(p);
  TellOldElementSet(p);
  if (!orvela || t.selectionState == SelectionState::Reselecting) t.selectionState = SelectionState::FirstPass;
}
