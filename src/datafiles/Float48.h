// The 48-bit real in which every real of every data file is stored, and the
// Real48 value type for the values the system keeps in that type.
#pragma once
#include <array>
#include <cstdint>

using Float48Bytes = std::array<uint8_t, 6>;

// Exact: a double holds every 48-bit value.
double DecodeFloat48(const uint8_t* bytes);
inline double DecodeFloat48(const Float48Bytes& b) { return DecodeFloat48(b.data()); }

// Rounds to a 40-bit significand (a first discarded bit of 1 rounds away from
// zero); magnitudes below 2^-128 become zero. Returns false when the value
// overflows the type (or is not a number); the bytes are then unchanged.
bool EncodeFloat48(double value, Float48Bytes& bytes);

// The value a double becomes when stored in the 48-bit type. Overflow is a
// fatal error of the run (run-time error 205): ProgramExit with code 1 and a report.
double RoundToFloat48(double value);

// A value kept in the 48-bit type: every assignment rounds through the encoding.
class Real48 {
 public:
  Real48(double v = 0.0) : v_(RoundToFloat48(v)) {}  // NOLINT: assignment from a real is the point
  operator double() const { return v_; }             // NOLINT
  double Value() const { return v_; }

 private:
  double v_;
};
