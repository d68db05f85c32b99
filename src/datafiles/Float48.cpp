// Decoding and encoding of the 48-bit real.
#include "datafiles/Float48.h"

#include <cmath>
#include <cstdio>

#include "platform/pc/ProgramExit.h"

// Converts between double and six bytes: an exponent biased by 129, then 39 fraction bits, lowest
// byte first, with the sign in the top bit of the last byte. The significand's leading 1 is
// implied, and exponent byte 0 means zero. RoundToFloat48 encodes and decodes again, which is how
// Real48 loses the extra precision.
double DecodeFloat48(const uint8_t* b) {
  int e = b[0];
  if (e == 0) return 0.0;
  bool negative = (b[5] & 0x80) != 0;
  uint64_t f = static_cast<uint64_t>(b[1]) | static_cast<uint64_t>(b[2]) << 8 |
               static_cast<uint64_t>(b[3]) << 16 | static_cast<uint64_t>(b[4]) << 24 |
               static_cast<uint64_t>(b[5] & 0x7F) << 32;
  double v = std::ldexp(static_cast<double>((uint64_t{1} << 39) + f), e - 168);
  return negative ? -v : v;
}

bool EncodeFloat48(double x, Float48Bytes& out) {
  if (std::isnan(x) || std::isinf(x)) return false;
  if (x == 0.0) { out.fill(0); return true; }
  int k;
  double m = std::frexp(std::fabs(x), &k);  // |x| = m * 2^k, 0.5 <= m < 1
  m *= 2.0;
  k -= 1;                                   // now 1 <= m < 2
  // For 10.0, m is 1.25 and k is 3, so e is 132 and f is 2^37, which puts 0x20 in the last byte.
  int e = k + 129;
  if (e <= 0) { out.fill(0); return true; }
  if (e >= 256) return false;
  double scaled = std::ldexp(m, 39);        // exact: 40 integer bits and the rest
  uint64_t sig = static_cast<uint64_t>(scaled);
  if (scaled - static_cast<double>(sig) >= 0.5) ++sig;  // first discarded bit is 1
  // Rounding up an all-ones significand carries into a 41st bit; halving it and raising the
  // exponent keeps the value, unless the exponent overflows.
  if (sig == (uint64_t{1} << 40)) {
    sig = uint64_t{1} << 39;
    if (++e >= 256) return false;
  }
  uint64_t f = sig - (uint64_t{1} << 39);
  out[0] = static_cast<uint8_t>(e);
  out[1] = static_cast<uint8_t>(f);
  out[2] = static_cast<uint8_t>(f >> 8);
  out[3] = static_cast<uint8_t>(f >> 16);
  out[4] = static_cast<uint8_t>(f >> 24);
  out[5] = static_cast<uint8_t>(((f >> 32) & 0x7F) | (x < 0 ? 0x80 : 0));
  return true;
}

double RoundToFloat48(double x) {
  Float48Bytes b;
  if (!EncodeFloat48(x, b)) {
    char msg[160];
    std::snprintf(msg, sizeof msg,
                  "Ajonaikainen virhe 205: liukuluvun ylivuoto (arvo %g ei mahdu 48-bittiseen reaalilukuun)", x);
    throw ProgramExit{1, msg};
  }
  return DecodeFloat48(b);
}
