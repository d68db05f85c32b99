// Up/Down pulse tuning of a receiver on the printer port's tuning lines
// (pin 14 Down, pin 16 Up; one receiver step per pulse), and the radio part of
// taking a satellite into tracking.
#pragma once
#include <cstdint>
#include <string>

struct Program;

// Control-register patterns of the tuning lines.
constexpr uint8_t kTuningIdle = 0x04;  // both lines high, elevation selected, no strobe
constexpr uint8_t kDownPulse = 0x06;   // pin 14 low
constexpr uint8_t kUpPulse = 0x00;     // pin 16 low

// The reach of pulse tuning. A receiver stepped by pulses stays on one band
// and near one frequency: a pulse moves it one tuning step (some Hz to a few
// kHz) and the Doppler shift it follows is some kHz, while a frequency on
// another band, or one the table holds damaged, is hundreds of thousands of
// steps away, which at a pulse and a pause a step would hold the loop, the
// screen and the rotators for hours. Two rules bound every pulse train:
// - no train is longer than kLongestTrainMs: at most
//   kLongestTrainMs / (2 x pulseMs) pulses (and never more than the 16-bit
//   count holds), so a train of the Down pulses of a pass, their Up pulses
//   given back and a switch between two satellites each lasts at most that
//   (in test mode each pulse adds its 300 ms of display);
// - pulses are given only between frequencies at most that many steps and at
//   most kPulseReachMHz apart.
// A start frequency that the Doppler shift of a pass moves the downlink
// beyond the reach (at very fine steps) gives the pass its pulses up to the
// reach and no further.
constexpr double kPulseReachMHz = 10.0;
constexpr int kLongestTrainMs = 180000;
// The most pulses of one train under the station's pulse length.
int LongestTrain(const Program& p);
// Whether a receiver on one frequency can be taken to the other by pulses.
bool WithinPulseReach(const Program& p, double fromMHz, double toMHz);
// Whether the receiver can follow the tracked satellite from its start
// frequency: its receive frequency at zero Doppler (the downlink with the
// receiver offset added, as the receive frequency adds it) lies within reach
// of the start frequency. Otherwise the satellite gets no Down pulses and the
// receiver stays on the start frequency.
bool StartFollowsDownlink(const Program& p);

// A radio reached through the radio daemon is put on the tracked satellite's
// start frequency wherever the pulse tuning takes it to sit there: when the
// satellite is taken (also at each switch of an alternation) and when its
// tuning starts afresh after a pass, before its CAT file (which may then set
// it otherwise). A satellite without a start frequency leaves it alone.
void PutRadioOnStart(Program& p);

// The frequency values of p.tracking.currentSatName from the frequency table
// and a fresh start of the pulse tuning. A zero tuning step in the station
// set-up means no pulse tuning for any satellite.
void RadioTakeOver(Program& p);
// Down pulses as the receive frequency p.radio.rxFreq falls, in whole steps
// below the start frequency.
void DownPulseStep(Program& p);
// The Down pulses of the pass given back as Up pulses and, while two
// satellites alternate, the switch pulses to the other one's start frequency.
void UpPulseStep(Program& p);
// Test mode: one pulse shown with its number and satellite, and heard.
void PulseShow(Program& p, const std::string& label, int number, const std::string& satName);
