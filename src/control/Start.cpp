// Program start and the set-up dialogue, in the order of the start-up sequence.
#include "control/Start.h"

#include "control/Choice.h"
#include "control/Loop.h"
#include "program/Program.h"
#include "display/Graphics.h"
#include "rotator/RotatorControl.h"
#include "rotator/RotatorInterface.h"
#include "platform/pc/ProgramExit.h"
#include "platform/pc/Text.h"

namespace {

void Initialise(Program& p) {
  p.clock.offsetHours = p.clock.offsetMinutes = p.clock.offsetSeconds = 0;
  p.console.messageRow1 = 5;
  p.console.messageRow2 = 7;
  p.console.messageRow3 = 18;
  p.start.azCorrection = p.start.elCorrection = 0.0;
  p.start.azCorrectionText.clear();
  p.start.elCorrectionText.clear();
  SetPanelLabels(p);
  InitialiseScreenValues(p);
  p.platform.Screen().ClearScreen();
  p.start.rotatorCheckMode = true;
  p.start.answerKey = 'K';
}

// The devices that show axis positions (the line below the screen) convert
// counts with the station's calibration.
void ShowCalibrationToDevices(Program& p, const RotatorCalibration& c) {
  platform::AxisCalibration a;
  a.known = true;
  a.azCountAtRef = c.azCountAtRef;
  a.azCountsPerDeg = c.azCountsPerDeg;
  a.azRefDeg = c.azRefDeg;
  a.azCountAtEnd = c.azCountAtEnd;
  a.elCountAtZero = c.elCountAtZero;
  a.elCountsPerDeg = c.elCountsPerDeg;
  p.platform.Ports().SetAxisCalibration(a);
}

// Devices that stand in for the interface unit and the receiver (the station
// daemons) speak degrees and hertz: they need the calibration before the
// controller check and the tuning step, both read here without a word when
// the files can be read. The program's own reading of the files comes later,
// in its place, with its messages. The PC clock of a computer that keeps UTC
// is set at the station's time by the set-up's difference from UTC, the
// difference the clock reading takes off again.
void HandStationToDevices(Program& p) {
  p.platform.SetClockDifference(p.setup.utcOffsetHours);
  p.platform.Ports().SetTuningStepMHz(p.setup.tuningStepMHz);
  RotatorCalibration early;
  if (ReadRotatorCalibration(p.platform.FileSystem(), early)) ShowCalibrationToDevices(p, early);
}

// Start-up step 6: the operator has four seconds to switch both rotator
// controllers to automatic; then both axes are probed. Only both axes found
// switch antenna control on; otherwise the operator may try again.
void CheckRotatorControllers(Program& p) {
  const bool orvela = p.variant.IsOrvela();
  const int noticeRow = orvela ? 20 : 23, questionRow = orvela ? 22 : 25;
  StartState& s = p.start;
  for (;;) {
    At(p, orvela ? 10 : 11, orvela ? 18 : 21);
    ClearEol(p);
    Colour(p, 11);
    WriteLn(p, "Kytke 4 sekunnin kuluessa sekä Az- että El-automaattiohjaus !");
    for (int i = 0; i < 3; ++i) {
      p.platform.Delay(1000);
      Write(p, "\a");
    }
    p.platform.Delay(1000);
    LoadFrequencyTable(p);
    At(p, 19, noticeRow);
    ClearEol(p);
    s.axesFound.clear();
    WriteLn(p, "Antennin ohjaustila tarkistetaan.  QRX...");
    RotatorControl(p);  // the check, while rotatorCheckMode is set
    At(p, 19, noticeRow);
    ClearEol(p);
    if (s.axesFound == "AZEL") {
      s.rotatorCheckMode = false;
      s.antennaControlOn = true;
      Colour(p, 14);
      return;
    }
    s.antennaControlOn = false;
    if (s.axesFound == "EL") {
      At(p, 19, noticeRow);
      Write(p, " Automaattinen suunnan ohjaus EI käytössä");
    } else if (s.axesFound == "AZ") {
      At(p, 19, noticeRow);
      Write(p, "Automaattinen korkeuden ohjaus EI käytössä");
    } else {
      At(p, 10, noticeRow);
      Write(p, "Sekä automaattinen suunta- että korkeusohjaus POISSA käytöstä");
    }
    const char answer = AskYesNo(p, [&] {
      At(p, 10, questionRow);
      ClearEol(p);
      Colour(p, 11);
      Write(p, "Uusi yritys (vastaus e: ohjelma jatkuu ilman ohjausta)  k/e ? ");
    });
    s.answerKey = answer;
    At(p, 10, questionRow);
    ClearEol(p);
    At(p, 10, noticeRow);
    ClearEol(p);
    Colour(p, 14);
    if (answer == 'E') return;
  }
}

}  // namespace

void ShowTitleAndSettings(Program& p) {
  const bool orvela = p.variant.IsOrvela();
  // Title bar on row 1.
  if (orvela) {
    Background(p, 15);
    At(p, 1, 1);
    Colour(p, 9);
    std::string left;
    for (int i = 0; i < 16; ++i) left += "* ";
    Write(p, left + " ");
    Background(p, 9);
    At(p, 33, 1);
    Colour(p, 15);
    Write(p, " * ORVELA * ");
    Background(p, 15);
    Colour(p, 9);
    std::string right = "  *";
    for (int i = 1; i < 17; ++i) right += " *";
    Write(p, right);
    Background(p, 0);
    Colour(p, 15);
  } else {
    Background(p, 15);
    At(p, 1, 1);
    Write(p, std::string(31, ' '));
    Colour(p, 15);
    Background(p, 9);
    At(p, 32, 1);
    Write(p, " * MIRVALO * ");
    Colour(p, 15);
    Background(p, 15);
    Write(p, std::string(34, ' '));
    Background(p, 0);
  }
  At(p, orvela ? 29 : 28, 2);
  Write(p, std::string("Versio ") + p.variant.versionText);
  Colour(p, 12);
  At(p, 14, 4);
  Write(p, "Antennien ohjaus ja IC-970-radion ohjaus: aseman ohjausyksikkö");

  // Station settings.
  const StationSetup& s = p.setup;
  Colour(p, 14);
  At(p, 23, 6);
  Write(p, "Antennien ohjauskynnys " + text::RealText(s.controlThresholdDeg, 2, 0) + " astetta");
  At(p, 13, 7);
  Write(p, "Aikaero " + text::IntText(s.utcOffsetHours, 2) + " H * Lpt" + text::IntText(s.printerPort, 1) +
               " * pulssi " + "/" + text::IntText(s.pulseMs, 3) + " mS * väri=" +
               text::IntText(s.setupMapColour, 2));
  At(p, 7, 9);
  Write(p, "Down/Up-taajuusohjaus rinnakkaisportin liitännöillä no 14 ja no 16");
  At(p, 11, 10);
  if (s.pulseBeep != 0) Write(p, "  Antaa Rx-taajuuden ohjauspulsseja vastaavat äänimerkit");
  else Write(p, "Ei anna Rx-taajuuden ohjauspulsseja vastaavia äänimerkkejä");
  SetPrinterPortAddresses(p, p.setup.printerPort);
  Colour(p, 11);
  At(p, 8, 12);
  WriteLn(p, "Käytä tukiohjelmia  STNSETUP RIGTUNE SITELIST KEPLEDIT XPMODES ROTCAL");
  Colour(p, 14);
  At(p, 7, 14);
  WriteLn(p, "Suuntakorjaus <F1>  Uuden satelliitin valinta <F5>  Keskeytys <F10>");
  Colour(p, 10);
  At(p, 4, 15);
  Write(p, "Kahden satelliitin seuranta voidaan valita itsetoimivasti vuorottelevaksi");
  At(p, 3, 16);
  Write(p, "Samanaikaisesti kuultavista  satelliiteista on prioriteetti ensin valitulla");
  Colour(p, 14);
  if (!orvela) {
    At(p, 10, 18);
    WriteLn(p, "Tämä ohjelma ei näytä aikaan perustuvia transponderin modeja");
    Write(p, std::string(9, ' ') + "Asemapaikat ovat valittavissa ainoastaan tiedostosta SITELIST.DTA");
  }
}

void AskTestMode(Program& p) {
  const bool orvela = p.variant.IsOrvela();
  const int row = p.variant.dialogueRow;  // 18, MIRVALO 21
  p.clock.timeStep = 0;
  const char answer = AskYesNo(p, [&] {
    At(p, 29, row);
    ClearEol(p);
    Write(p, "Ohjelman testaus k/e ? ");
  });
  p.start.answerKey = answer;
  if (answer == 'E') return;

  At(p, 4, row);
  ClearEol(p);
  WriteLn(p, "Jos haluat testata, anna aika-askeleen lisäys, joka on suurempi kuin nolla");
  WriteLn(p, std::string(25, ' ') + "Laskenta-ajan muutos nopeutuu");
  const int promptCol = orvela ? 25 : 29, promptRow = row + 2;
  const char* prompt = orvela ? "Aika-askeleen lisäys sekuntia ? " : "Lisäys sekuntia ? ";
  // An answer that is not a number asks again.
  const double typed = AskReal(p, [&] {
    At(p, promptCol, promptRow);
    ClearEol(p);
    Write(p, prompt);
  });
  const double step = typed < 0 ? -typed : typed;
  if (step >= 59.5) {
    p.clock.timeStep = 59;
    At(p, 23, promptRow);
    ClearEol(p);
    At(p, 27, 20);
    Colour(p, 11);
    Write(p, "Askel enintäin 59 sekuntia");
    At(p, 79, 24);
    p.platform.Delay(3000);
  } else {
    p.clock.timeStep = static_cast<int>(RoundToInteger(p.variant, step));
  }
}

void StartUpToTracking(Program& p) {
  // 1. Text screen and the station set-up.
  p.platform.Screen().SetTextMode();
  LoadStationSetup(p);
  HandStationToDevices(p);
  // 2. Start values.
  Initialise(p);
  // 3-4. Title and station settings.
  ShowTitleAndSettings(p);
  // 5. Test mode.
  AskTestMode(p);
  const int row = p.variant.dialogueRow;
  for (int r = row; r <= row + 2; ++r) {
    At(p, 1, r);
    ClearEol(p);
  }
  // 6. The rotator controllers (the frequency table is read at each attempt).
  CheckRotatorControllers(p);
  // 7. The graphics adapter.
  DetectGraphicsAdapter(p);
  // 8. Calibrations, the mode file header and the station.
  p.start.rotatorCheckMode = false;
  if (p.variant.IsMirvalo()) p.platform.Screen().ClearScreen();
  LoadRotatorCalibration(p);
  ShowCalibrationToDevices(p, p.calibration);
  ChooseStation(p);
  p.platform.Screen().ClearScreen();
  // 9. Start values, then the satellite choice and tracking.
  TrackingState& t = p.tracking;
  t.selectionState = SelectionState::Normal;
  t.alternationWanted = false;
  t.alternationActive = false;
  t.choiceIndex = 1;
  t.aosFirst = t.aosSecond = 1.0;
  p.attitude.attitudeAskedName.clear();
  p.display.trailCount = 0;
  p.display.footprintCount = 0;
  ChooseSatellites(p);
  PrepareSatellite(p);
}

void ProgramStart(Program& p) {
  StartUpToTracking(p);
  for (;;) {
    // After an alternation switch the loop is entered again at once: the
    // switch has prepared the other satellite.
    if (TrackingLoop(p) == LoopExit::NewChoice) {
      ChooseSatellites(p);
      PrepareSatellite(p);
    }
  }
}
