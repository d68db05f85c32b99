// The printer-port primitives of the interface unit, against a recording
// device whose comparison line answers at a chosen latched value.
#include <gtest/gtest.h>

#include "rotator/RotatorInterface.h"
#include "support/TestSupport.h"

using namespace testing_support;

namespace {

// Checks the port traffic behind axis selection, value output and position reading by putting a
// logging device in place of the printer port. A rising edge on control bit 0 latches the data
// byte, and the status read compares that latched value with the chosen answer, which is how a
// ramp finds its position. Each case builds a fresh bench, so no latched value or logged write
// carries over from another case.
struct RecordingUnit : platform::PortDevice {
  uint8_t control = 0x76, data = 0;
  int answersAt = -1;  // the latched value the comparison line answers to; -1 never
  bool manual = false;
  int latched = -1;
  std::vector<std::pair<int, uint8_t>> writes;
  uint8_t In(int offset) override {
    if (offset == 2) return control;
    if (offset == 0) return data;
    // Bit 4 is the comparison answer and bit 3 the manual switch. Requiring latched >= 0 keeps the
    // two -1 defaults from matching each other before the first strobe.
    return static_cast<uint8_t>(0x80 | (manual ? 0x08 : 0) | (latched >= 0 && latched == answersAt ? 0x10 : 0));
  }
  void Out(int offset, uint8_t v) override {
    writes.push_back({offset, v});
    if (offset == 0) data = v;
    if (offset == 2) {
      // Only the step of bit 0 from 0 to 1 latches. Data written while the bit stays high leaves
      // the latched value alone.
      if ((v & 1) && !(control & 1)) latched = data;
      control = v;
    }
  }
  int DataWrites() const {
    int n = 0;
    for (auto& w : writes) n += w.first == 0;
    return n;
  }
};

struct Bench {
  std::unique_ptr<Run> run = MakeRun(kOrvela, MakeTempDir("lpt"));
  std::shared_ptr<RecordingUnit> unit = std::make_shared<RecordingUnit>();
  Bench() {
    run->rig.platform->Ports().Attach(0x378, 3, unit);
    SetPrinterPortAddresses(P(), 1);
  }
  Program& P() { return *run->program; }
};

TEST(RotatorInterface, SelectAxisSetsOnlyTheSelectBit) {
  // Channel 1 clears bit 3, giving 0x76. The other channels here, 2 and -1 included, set it,
  // giving 0x7E.
  struct Case { int channel; uint8_t control; } cases[] = {{0, 0x7E}, {1, 0x76}, {2, 0x7E}, {-1, 0x7E}};
  for (const Case& c : cases) {
    Bench b;
    b.unit->control = 0x7E ^ 0x08;  // bits 1, 2 and 4-7 set: carried through
    SelectAxis(b.P(), c.channel);
    EXPECT_EQ(b.unit->control, c.control) << "channel " << c.channel;
    EXPECT_EQ(b.P().rotator.controlShadow, 0x76) << "the value read before the change";
  }
}

TEST(RotatorInterface, WriteAxisValueStrobesTheLowEightBits) {
  Bench b;
  // 300 is 0x12C, so its low eight bits are 0x2C, or 44. The data must go out before the strobe
  // rises, or the previous byte would be latched.
  WriteAxisValue(b.P(), 0, 300);
  const std::vector<std::pair<int, uint8_t>> expected = {{2, 0x7E}, {0, 44}, {2, 0x7F}, {2, 0x7E}};
  EXPECT_EQ(b.unit->writes, expected);
  EXPECT_EQ(b.unit->latched, 44);
  RestoreControl(b.P());
  EXPECT_EQ(b.unit->control, 0x76) << "back to the control value before the selection";
  WriteControl(b.P(), 0x0A);
  EXPECT_EQ(b.unit->control, 0x0A);
}

TEST(RotatorInterface, Ramps) {
  {
    Bench b;
    b.unit->answersAt = 0;
    EXPECT_EQ(ReadAxisPosition(b.P(), 1), 0);
    EXPECT_EQ(b.unit->DataWrites(), 1);
  }
  {
    Bench b;
    // With answersAt left at -1 the ramp tries 0 to 255, which makes 256 data writes, before it
    // returns no value.
    EXPECT_FALSE(ReadAxisPosition(b.P(), 0).has_value());
    EXPECT_EQ(b.unit->DataWrites(), 256);
    EXPECT_EQ(b.unit->latched, 255) << "the last ramp value stays latched";
  }
  {
    Bench b;
    std::string found = "AZ";
    CheckAxis(b.P(), 1, "EL", found);
    EXPECT_EQ(found, "AZ") << "no answer leaves the text as it was";
    EXPECT_EQ(b.unit->DataWrites(), 256);
  }
  {
    Bench b;
    b.unit->answersAt = 37;
    std::string found = "AZEL";
    CheckAxis(b.P(), 1, "EL", found);
    EXPECT_EQ(found, "AZELE") << "kept to five characters";
    EXPECT_EQ(b.unit->latched, 37);
  }
  {
    Bench b;
    b.unit->manual = true;
    b.unit->answersAt = 0;
    std::string found;
    CheckAxis(b.P(), 0, "AZ", found);
    EXPECT_EQ(found, "");
    EXPECT_TRUE(b.unit->writes.empty()) << "an axis in manual control is not probed";
  }
}

}  // namespace
