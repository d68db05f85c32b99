// The 48-bit real and the record-file reader.
#include <gtest/gtest.h>

#include <cmath>

#include "datafiles/Float48.h"
#include "datafiles/RecordFile.h"
#include "platform/pc/ProgramExit.h"
#include "support/TestSupport.h"

namespace {

// Checks the six-byte real in both directions and then the reader that takes fixed-length records
// out of a file. Encoding reports a value out of range by returning false, while building a Real48
// from such a value throws ProgramExit. The record test writes its own files and reads fields back
// by their offset within a record.
struct DecodeCase { Float48Bytes bytes; double value; const char* why; };

TEST(Float48, DecodesTheDocumentedValues) {
  // The first byte is the exponent with a bias of 129, and the top bit of the last is the sign.
  // For 1000, 0x8A is 138, so the power is 9, and 0x7A adds 122/128: 512 * 1.953125 = 1000.
  const DecodeCase cases[] = {
      {{0x81, 0, 0, 0, 0, 0x00}, 1.0, "one"},
      {{0x81, 0, 0, 0, 0, 0x80}, -1.0, "sign bit"},
      {{0x80, 0, 0, 0, 0, 0x00}, 0.5, "exponent below the bias"},
      {{0x8A, 0, 0, 0, 0, 0x7A}, 1000.0, "fraction bits in byte 5"},
      {{0x7D, 0xCD, 0xCC, 0xCC, 0xCC, 0x4C}, 0.1 + 0.0, "0.1 as stored"},
      {{0x00, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF}, 0.0, "exponent 0 is zero whatever follows"},
      {{0x86, 0xAF, 0xB0, 0xE0, 0x2E, 0x65}, 57.29577899997821, "the degree constant"},
  };
  for (const auto& c : cases) {
    double v = DecodeFloat48(c.bytes);
    // With 39 fraction bits 0.1 is only approximate, so it needs a wider tolerance than the other
    // values.
    if (c.value == 0.1) EXPECT_NEAR(v, 0.1, 1e-12) << c.why;
    else EXPECT_NEAR(v, c.value, std::fabs(c.value) * 1e-15) << c.why;
  }
}

TEST(Float48, EncodesWithItsRoundingAndRange) {
  // Bit 2^-39 is the last one kept, so 2^-40 decides the rounding and anything smaller is dropped.
  struct Case { double in; double out; const char* why; } cases[] = {
      {1.0, 1.0, "exact"},
      {1.0 + std::ldexp(1.0, -40), 1.0 + std::ldexp(1.0, -39), "first discarded bit 1: away from zero"},
      {-(1.0 + std::ldexp(1.0, -40)), -(1.0 + std::ldexp(1.0, -39)), "negative tie away from zero"},
      {1.0 + std::ldexp(1.0, -41), 1.0, "first discarded bit 0 truncates"},
      {2.0 - std::ldexp(1.0, -41), 2.0, "carry out of the significand raises the exponent"},
      {std::ldexp(1.0, -129), 0.0, "below 2^-128 is zero, no rounding up"},
      {std::ldexp(1.0, -128), std::ldexp(1.0, -128), "smallest non-zero"},
      {0.0, 0.0, "zero"},
  };
  for (const auto& c : cases) {
    Float48Bytes b{};
    ASSERT_TRUE(EncodeFloat48(c.in, b)) << c.why;
    EXPECT_EQ(DecodeFloat48(b), c.out) << c.why;
  }
  Float48Bytes b{};
  EXPECT_TRUE(EncodeFloat48(1000.0, b));
  EXPECT_EQ(b, (Float48Bytes{0x8A, 0, 0, 0, 0, 0x7A}));
  EXPECT_TRUE(EncodeFloat48(-1.0, b));
  EXPECT_EQ(b, (Float48Bytes{0x81, 0, 0, 0, 0, 0x80}));
  EXPECT_TRUE(EncodeFloat48(0.1, b));
  EXPECT_EQ(b, (Float48Bytes{0x7D, 0xCD, 0xCC, 0xCC, 0xCC, 0x4C}));
}

TEST(Float48, OverflowIsAReportedFatalError) {
  Float48Bytes b{};
  // 2^127 would need the exponent byte 256; 255, for 2^126, is the highest.
  EXPECT_FALSE(EncodeFloat48(std::ldexp(1.0, 127), b));
  EXPECT_FALSE(EncodeFloat48(std::nan(""), b));
  EXPECT_FALSE(EncodeFloat48((2.0 - std::ldexp(1.0, -45)) * std::ldexp(1.0, 126), b)) << "rounds up past the top";
  try {
    Real48 r = std::ldexp(1.0, 130);
    (void)r;
    FAIL() << "overflow must end the run";
  } catch (const ProgramExit& e) {
    EXPECT_EQ(e.code, 1);
    EXPECT_NE(e.report.find("205"), std::string::npos);
  }
  // The nearest storable value differs from the literal, and it is the one the degree constant's
  // bytes decode to above.
  EXPECT_EQ(double(Real48(57.295779)), 57.29577899997821);
}

TEST(RecordFile, ReadsRecordsByNumberAndRefusesWhatIsNotThere) {
  std::string dir = testing_support::MakeTempDir("records");
  // Each record takes 8 bytes: two for the integer, a length byte with four characters, and one
  // last byte.
  std::vector<uint8_t> bytes;
  testing_support::PutInt16(bytes, -2);
  testing_support::PutShortString(bytes, "ABCDEF", 4);  // length 6 above capacity 4: clamped
  bytes.push_back(0x7F);
  testing_support::PutInt16(bytes, 300);
  testing_support::PutShortString(bytes, "", 4);  // length 0: empty whatever follows
  bytes.push_back(1);
  testing_support::WriteFile(dir, "DATA.DTA", bytes);
  testing_support::WriteFile(dir, "EMPTY.DTA", {});
  platform::Files files(dir);

  RecordFile f;
  RecordBuffer rec;
  ASSERT_TRUE(f.Open(files, "DATA.DTA", 8));
  // Record 1 is read before record 0, which shows that reading goes by number and not by position.
  ASSERT_TRUE(f.Read(1, rec));
  EXPECT_EQ(ReadInt16(rec, 0), 300);
  EXPECT_EQ(ReadShortString(rec, 2, 4), "");
  ASSERT_TRUE(f.Read(0, rec));
  EXPECT_EQ(ReadInt16(rec, 0), -2);
  EXPECT_EQ(ReadShortString(rec, 2, 4), "ABCD");
  EXPECT_EQ(ReadByte(rec, 7), 0x7F);
  EXPECT_FALSE(f.Read(2, rec)) << "wholly beyond the end";
  // At 10 bytes a record, record 1 would cover bytes 10 to 19, but the file ends after 16.
  ASSERT_TRUE(f.Open(files, "DATA.DTA", 10));
  EXPECT_FALSE(f.Read(1, rec)) << "partly beyond the end";
  f.Close();
  EXPECT_FALSE(f.Read(0, rec)) << "closed";

  ASSERT_TRUE(f.Open(files, "EMPTY.DTA", 8)) << "an empty file opens";
  EXPECT_FALSE(f.Read(0, rec));
  EXPECT_TRUE(f.Open(files, "data.dta", 8)) << "DOS names match without regard to case";
  // Names with a directory part are refused even where the file exists, as ../DATA.DTA shows
  // beside DATA.DTA.
  for (const char* bad : {"MISSING.DTA", "../DATA.DTA", "sub/DATA.DTA", "..", ""})
    EXPECT_FALSE(f.Open(files, bad, 8)) << bad;
}

}  // namespace
