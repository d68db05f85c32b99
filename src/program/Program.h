// The program state: one record, created fresh for each run (and each test),
// holding the variant, the platform and one record per subsystem. Each
// subsystem declares its own fields in its own header.
#pragma once
#include "program/StartState.h"
#include "program/TrackingState.h"
#include "program/Variant.h"
#include "console/Console.h"
#include "datafiles/FrequencyTable.h"
#include "datafiles/RotatorCalibration.h"
#include "datafiles/SiteList.h"
#include "datafiles/StationSetup.h"
#include "display/DisplayState.h"
#include "modes/ModeState.h"
#include "orbit/Attitude.h"
#include "orbit/ClockState.h"
#include "orbit/ElementSet.h"
#include "orbit/OrbitState.h"
#include "orbit/TrackState.h"
#include "platform/pc/Platform.h"
#include "radio/RadioState.h"
#include "rotator/RotatorState.h"

struct Program {
  Program(const Variant& v, platform::Platform& pf) : variant(v), platform(pf) {}

  const Variant& variant;
  platform::Platform& platform;

  ConsoleState console;
  StartState start;
  TrackingState tracking;
  // data files
  StationSetup setup;
  Station station;
  FrequencyTable frequencies;
  RotatorCalibration calibration;
  // orbit
  ElementSet elements;
  SatelliteCatalogue catalogue;
  ClockState clock;
  OrbitState orbit;
  TrackState track;
  AttitudeState attitude;
  // screen and map
  DisplayState display;
  // hardware and schedule
  RotatorState rotator;
  RadioState radio;
  ModeState modes;
};
