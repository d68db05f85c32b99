// The Doppler-corrected receive frequency and its display: from two ranges of
// the satellite some seconds apart, the range rate, the receive frequency of
// the downlink and the shift per MHz; below the horizon, whether the
// satellite approaches or recedes and how fast.
#pragma once

struct Program;

// The per-pass decision of the tracking loop: the first call after a reset
// only stores a sample; later calls run DopplerStep once more than 0.0015 h
// (5.4 s) of UTC time have passed since the stored sample, then store anew.
// A clock set back since the stored sample measures no interval: the sample
// starts again from the reading.
void DopplerSample(Program& p);
// Computes approachSpeed, rxFreq and dopplerPerMHz from the stored sample and
// the current one and shows them; above the horizon with pulse tuning on it
// gives the Down pulses first.
void DopplerStep(Program& p);
// Hours of UTC time since the stored sample, across midnight; negative when
// the clock has been set back since.
double SampleElapsed(const Program& p);
