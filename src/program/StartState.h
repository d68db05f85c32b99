// Fields of the start-up dialogue kept in the program state.
#pragma once
#include <string>

struct StartState {
  char answerKey = 'K';         // the last k/e answer, upper-cased
  bool rotatorCheckMode = false;
  bool antennaControlOn = false;
  std::string axesFound;        // "AZEL", "AZ", "EL" or empty
  double azCorrection = 0.0, elCorrection = 0.0;
  std::string azCorrectionText, elCorrectionText;
};
