// The device line put together for the room a terminal has: in full when it
// fits, compact forms where it does not, and never a word cut in two.
#include <gtest/gtest.h>

#include <sstream>

#include "platform/pc/DeviceLine.h"

namespace {

using platform::DeviceLine;
using platform::Utf8Width;

// The devices of `make run` (the simulated unit and a serial log) and of a
// station on its daemons with a radio on COM1, as they report themselves.
const DeviceLine kMakeRun{{
    {"AZ 128 = 178 deg auto moving, EL  20 = 0 deg auto at rest, RX 12 steps below start (436.794 MHz)",
     "AZ 128=178\u00B0 moving, EL 20=0\u00B0 auto, RX \u219312 436.794"},
    {"COM1 4800 8N2, 16 bytes sent", "COM1 4800 8N2 tx 16"},
}};
const DeviceLine kDaemons{{
    {"rotctld localhost:4533 az 180.0 el 45.0  last P 180.0 45.0  |  rigctld localhost:4532 145.955000 MHz  down 3 up 0",
     "rotctld localhost 180/45 | rigctld localhost 145.955 \u21933\u21910"},
    {"COM1 4800 8N2, 16 bytes sent", "COM1 4800 8N2 tx 16"},
}};

// A notice of the run before the devices; it gives way to them.
const DeviceLine kNoticed{{
    {"SO-50: element set of 2018-01-20 is 3257 days old, the positions shown are far off; write fresh sets with "
     "stationdata tle FILE... --out .",
     "SO-50: element set 3257 days old, positions far off", true},
    kMakeRun.parts[0],
    kMakeRun.parts[1],
}};

TEST(DeviceLine, FullWhenItFitsCompactWhereItDoesNot) {
  struct Case { const DeviceLine* line; int columns; std::string expected; const char* why; } cases[] = {
      {&kMakeRun, 200, kMakeRun.Full(), "room for everything"},
      {&kMakeRun, 120,
       "AZ 128=178\u00B0 moving, EL 20=0\u00B0 auto, RX \u219312 436.794  |  COM1 4800 8N2, 16 bytes sent",
       "the part that saves most compact first"},
      {&kMakeRun, 80, "AZ 128=178\u00B0 moving, EL 20=0\u00B0 auto, RX \u219312 436.794  |  COM1 4800 8N2 tx 16",
       "both compact"},
      {&kDaemons, 100, "rotctld localhost 180/45 | rigctld localhost 145.955 \u21933\u21910  |  COM1 4800 8N2, 16 bytes sent",
       "the daemons compact, the port in full"},
      {&kDaemons, 80, "rotctld localhost 180/45 | rigctld localhost 145.955 \u21933\u21910 | COM1 4800 8N2 tx 16",
       "three devices in 80 columns: narrower separators"},
      {&kDaemons, 76, "rotctld localhost 180/45 | rigctld localhost 145.955\u2026 | COM1 4800 8N2 tx 16",
       "only then words off the end of the longest part"},
      {&kMakeRun, 50, "AZ 128=178\u00B0 moving, EL\u2026 | COM1 4800 8N2 tx 16", "as many as it takes"},
      {&kNoticed, 160,
       "SO-50: element set 3257 days old, positions far off  |  AZ 128=178\u00B0 moving, EL 20=0\u00B0 auto, RX "
       "\u219312 436.794  |  COM1 4800 8N2, 16 bytes sent",
       "a notice of the run, compact like the devices"},
      {&kNoticed, 100,
       "SO-50: element set 3257\u2026 | AZ 128=178\u00B0 moving, EL 20=0\u00B0 auto, RX \u219312 436.794 | COM1 "
       "4800 8N2 tx 16",
       "the notice loses its words before the devices do"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(c.line->Fit(c.columns), c.expected) << c.why;
    EXPECT_LE(Utf8Width(c.expected), c.columns) << c.why;
  }
}

// In every width the line fits, each device keeps its name, and every word
// shown is a whole word of what the device reported.
TEST(DeviceLine, NeverAWordCutInTwo) {
  for (const DeviceLine* line : {&kMakeRun, &kDaemons, &kNoticed})
    for (int columns = 24; columns <= 160; ++columns) {
      const std::string fitted = line->Fit(columns);
      ASSERT_LE(Utf8Width(fitted), columns) << fitted;
      std::string words;
      for (const DeviceLine::Part& p : line->parts) words += " " + p.full + " " + p.compact + " | ";
      std::istringstream in(fitted);
      std::string word;
      while (in >> word) {
        const std::string whole = word.size() >= 3 && word.compare(word.size() - 3, 3, "\u2026") == 0
                                      ? word.substr(0, word.size() - 3)
                                      : word;
        EXPECT_NE(words.find(" " + whole + " "), std::string::npos) << columns << ": " << word << " in " << fitted;
      }
      if (columns >= 56) {
        EXPECT_NE(fitted.find(line == &kDaemons ? "rotctld " : "AZ "), std::string::npos) << fitted;
        EXPECT_NE(fitted.find("COM1 "), std::string::npos) << columns << ": " << fitted;
      }
    }
}

}  // namespace
