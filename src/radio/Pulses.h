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

// A receiver stepped by pulses stays on one band: a pulse moves it one
// tuning step (some hundred Hz or a few kHz) and the Doppler shift it
// follows is some kHz, while a frequency on another band, or one the table
// holds damaged, is hundreds of thousands of steps away, which at a pulse
// and a pause a step would hold the loop, the screen and the rotators for
// hours. Pulses are therefore given only between frequencies this near.
constexpr double kPulseReachMHz = 10.0;
// Whether a receiver on one frequency can be taken to the other by pulses.
bool WithinPulseReach(double fromMHz, double toMHz);
// Whether the receiver can follow the tracked satellite from its start
// frequency: the downlink is filled in (above 10 MHz, as a start frequency
// must be) and, with the receiver offset added as the receive frequency
// adds it, lies within reach of the start frequency. Otherwise the satellite
// gets no Down pulses and the receiver stays on the start frequency.
bool StartFollowsDownlink(const Program& p);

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
