// The transponder schedules: the lookup in XPMODES.DTA in both record sizes,
// the summary shown when a satellite is taken, the mode in force by phase and
// by timed period, and the date and time of a day-of-year value.
#include <gtest/gtest.h>

#include <array>
#include <map>

#include "modes/ModeDisplay.h"
#include "modes/ModeFile.h"
#include "modes/TimeText.h"
#include "platform/pc/Text.h"
#include "support/TestSupport.h"

using namespace testing_support;

namespace {

// Builds small mode files, starts a program on them and checks what the schedule code makes of
// them. RecordBytes lays a Record out at the variant's record size, ModeRun writes seven of them
// and makes a run in that directory, and LookUp takes a satellite by name, leaving its schedule in
// the program's state. The summary is gone from the screen once the lookup returns, so ModeRun
// keeps a copy of the message rows from the wait. The tests of the mode in force need a lookup
// first and then set the phase or the clock; the date test needs no mode file.
struct Range { std::string name; int start, end; };
// Days and texts are independent, and the tests rely on that: the summary line is formed from the
// days, the line of the mode in force from the texts. Day 20.55 is 13:12, yet the period in force
// shows its text 1310.
struct Period { double startDay, endDay; std::string mode, startText, endText; };

// One record of XPMODES.DTA as the support tool lays it out; counts are
// written as given, so that a file may say more or fewer than it holds.
struct Record {
  std::string name, kind;
  std::vector<Range> ranges;
  int rangeCount = -1;  // -1: the number of ranges
  std::vector<Period> periods;
  int periodCount = -1;
  bool useFirstSite = false;
};

// Leaves the periods empty and their count at -1, so a long record gets a period count of 0.
Record Phase(std::string name, std::vector<Range> ranges, int count = -1) {
  Record r;
  r.name = std::move(name);
  r.kind = "phase";
  r.ranges = std::move(ranges);
  r.rangeCount = count;
  return r;
}
// The kind is a parameter so that a test can write one other than "time"; the ranges stay empty
// and are written with count 0.
Record Timed(std::string name, std::vector<Period> periods, int count = -1, std::string kind = "time") {
  Record r;
  r.name = std::move(name);
  r.kind = std::move(kind);
  r.periods = std::move(periods);
  r.periodCount = count;
  return r;
}

// With a length byte before each string, the fields up to the ranges take 2+1+14+6+2+18+24 = 67
// bytes. The period part adds 2+150+150+180+180+60 = 722, which gives 789.
std::vector<uint8_t> RecordBytes(const Record& r, int size) {
  std::vector<uint8_t> b;
  PutInt16(b, 0);
  b.push_back(r.useFirstSite ? 1 : 0);
  PutShortString(b, r.name, 13);
  PutShortString(b, r.kind, 5);
  // A negative count here means "use the real number", so a negative count in the file has to be
  // given as its 16-bit pattern: 0xFFFD is stored as -3.
  PutInt16(b, r.rangeCount >= 0 ? r.rangeCount : static_cast<int>(r.ranges.size()));
  // All six slots are written, the unused ones empty, because the fields behind them sit at fixed
  // offsets.
  for (size_t i = 0; i < 6; ++i) PutShortString(b, i < r.ranges.size() ? r.ranges[i].name : "", 2);
  // Start and end alternate range by range, unlike the periods below, where each field is a run of
  // thirty values of its own.
  for (size_t i = 0; i < 6; ++i) {
    PutInt16(b, i < r.ranges.size() ? r.ranges[i].start : 0);
    PutInt16(b, i < r.ranges.size() ? r.ranges[i].end : 0);
  }
  // A 67-byte record ends with the ranges, so periods given to a short-record variant are not
  // written at all.
  if (size > 67) {
    const size_t n = r.periods.size();
    PutInt16(b, r.periodCount >= 0 ? r.periodCount : static_cast<int>(n));
    for (size_t i = 0; i < 30; ++i) PutShortString(b, i < n ? r.periods[i].startText : "", 4);
    for (size_t i = 0; i < 30; ++i) PutShortString(b, i < n ? r.periods[i].endText : "", 4);
    for (size_t i = 0; i < 30; ++i) PutFloat48(b, i < n ? r.periods[i].startDay : 0);
    for (size_t i = 0; i < 30; ++i) PutFloat48(b, i < n ? r.periods[i].endDay : 0);
    for (size_t i = 0; i < 30; ++i) PutShortString(b, i < n ? r.periods[i].mode : "", 1);
  }
  b.resize(size, 0);
  return b;
}

// A program on the map screen (message rows 1-3) in a directory holding a
// mode file of seven records; the message rows are kept as the summary
// showed them (the screen presented when its three-second wait begins).
struct ModeRun {
  std::unique_ptr<Run> run;
  std::map<int, std::string> shown;  // rows 1-3, UTF-8
  Program& p() { return *run->program; }

  // The observer captures this object's address, so a ModeRun must stay where it was built for as
  // long as its run is used.
  ModeRun(const Variant& v, std::vector<Record> records) {
    std::string dir = MakeTempDir("modes");
    // Fills up with default records, whose empty names match none of the satellites looked up
    // here; a list longer than seven would be cut.
    records.resize(7);
    std::vector<uint8_t> file;
    for (const Record& r : records) {
      std::vector<uint8_t> b = RecordBytes(r, v.modeRecordSize);
      file.insert(file.end(), b.begin(), b.end());
    }
    WriteFile(dir, "XPMODES.DTA", file);
    run = MakeRun(v, dir);
    p().display.mapPointCount = 1;
    // These rows must agree with the rows 1 to 3 that the observer copies.
    p().console.messageRow1 = 1;
    p().console.messageRow2 = 2;
    p().console.messageRow3 = 3;
    // Each call overwrites the copy, so the rows of the latest wait remain. A lookup that never
    // waits leaves the map empty, and Shown then gives empty strings.
    run->rig.keys->observer = [this](const platform::Display& d, int64_t) {
      for (int r = 1; r <= 3; ++r) shown[r] = text::ToUtf8(d.RowText(r));
    };
  }
  // Returns the program's live schedule, not a copy: the next LookUp changes what an earlier
  // reference shows. The ranges are cleared before the lookup, so those of the previous satellite
  // do not linger.
  const ModeSchedule& LookUp(const std::string& name) {
    p().tracking.currentSatName = name;
    ClearPhaseRanges(p().modes.schedule);
    LookUpModeSchedule(p());
    return p().modes.schedule;
  }
  // A row of blanks gives an empty string: find_last_not_of returns npos, and npos + 1 wraps to 0.
  std::string Shown(int row) { return shown.count(row) ? shown[row].substr(0, shown[row].find_last_not_of(' ') + 1) : ""; }
};

const Record kAo7 = Phase("AO-7", {{"B", 10, 50}, {"JL", 60, 100}});

TEST(LookUpModeSchedule, FindsTheSatellitesRecordInBothSizes) {
  struct Case {
    const char* why;
    const Variant* v;
    std::vector<Record> records;
    std::string name;
    std::string kind;
    int ranges, periods;
    std::string firstModeName;
  } cases[] = {
      {"phase schedule, MIRVALO's 67-byte records", &kMirvalo, {{}, {}, kAo7}, "AO-7", "phase", 2, 0, "B "},
      {"phase schedule, ORVELA's 789-byte records", &kOrvela, {{}, {}, kAo7}, "AO-7", "phase", 2, 0, "B "},
      {"record 0 with its site flag is a schedule like any other", &kOrvela,
       {[] { Record r = Phase("AO-7", {{"C", 1, 2}}); r.useFirstSite = true; return r; }()}, "AO-7", "phase", 1, 0, "C "},
      {"two records of one name: the higher-numbered wins", &kMirvalo,
       {Phase("AO-7", {{"X", 1, 2}}), {}, {}, {}, {}, {}, kAo7}, "AO-7", "phase", 2, 0, "B "},
      {"names compare exactly: letter case", &kOrvela, {kAo7}, "ao-7", "0", 0, 0, ""},
      {"names compare exactly: a trailing blank", &kOrvela, {kAo7}, "AO-7 ", "0", 0, 0, ""},
      {"more than six ranges in the count: six copied", &kOrvela,
       {Phase("AO-7", {{"A", 1, 2}}, 9)}, "AO-7", "phase", 6, 0, "A "},
      {"a phase schedule without ranges is none", &kMirvalo, {Phase("AO-7", {{"A", 1, 2}}, 0)}, "AO-7", "0", 0, 0, ""},
      {"a negative range count is none", &kOrvela, {Phase("AO-7", {{"A", 1, 2}}, 0xFFFD)}, "AO-7", "0", 0, 0, ""},
      {"ORVELA copies timed periods", &kOrvela,
       {Timed("SO-50", {{20.5, 20.55, "J", "1200", "1310"}, {21.0, 21.5, "K", "0000", "1200"}})},
       "SO-50", "time", 0, 2, ""},
      {"more than thirty periods in the count: thirty copied", &kOrvela,
       {Timed("SO-50", {{20.5, 20.55, "J", "1200", "1310"}}, 31)}, "SO-50", "time", 0, 30, ""},
      {"a timed schedule without periods is none", &kOrvela,
       {Timed("SO-50", {{20.5, 20.55, "J", "1200", "1310"}}, 0)}, "SO-50", "0", 0, 0, ""},
      {"another kind is timed in ORVELA", &kOrvela,
       {Timed("SO-50", {{20.5, 20.55, "J", "1200", "1310"}}, -1, "aika")}, "SO-50", "aika", 0, 1, ""},
      {"MIRVALO keeps a timed record's kind and copies nothing more", &kMirvalo, {Timed("SO-50", {})}, "SO-50", "time", 0, 0, ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.why);
    ModeRun m(*c.v, c.records);
    const ModeSchedule& s = m.LookUp(c.name);
    EXPECT_EQ(s.scheduleKind, c.kind);
    // Kind "0" means no schedule was taken, so the zeros in those table rows are only fillers and
    // are not compared.
    if (c.kind == "0") continue;
    EXPECT_EQ(s.phaseRangeCount, c.ranges);
    EXPECT_EQ(s.periodCount, c.periods);
    EXPECT_EQ(s.modeNames[0], c.firstModeName);
  }
}

TEST(LookUpModeSchedule, CopiesEveryFieldOfARangeAndAPeriod) {
  ModeRun m(kOrvela, {Phase("FO-29", {{"JA", 200, 20}, {"JD", 30, 90}}),
                      Timed("SO-50", {{20.5, 20.55, "J", "1200", "1310"}, {21.25, 21.5, "K", "0600", "1200"}})});
  const ModeSchedule& s = m.LookUp("FO-29");
  // Limits lie in pairs: range i starts at index 2i and ends at 2i + 1, so the second range, 30 to
  // 90, is at 2 and 3.
  EXPECT_EQ((std::array<int, 4>{s.phaseLimits[0], s.phaseLimits[1], s.phaseLimits[2], s.phaseLimits[3]}),
            (std::array<int, 4>{200, 20, 30, 90}));
  EXPECT_EQ(s.modeNames[1], "JD");
  // Refers to the same object as s, which is why everything about FO-29 is checked before this
  // call.
  const ModeSchedule& t = m.LookUp("SO-50");
  EXPECT_EQ(t.periodStartText[1], "0600");
  EXPECT_EQ(t.periodEndText[1], "1200");
  EXPECT_EQ(t.periodMode[1], "K");
  // The second period has days 21.25 and 21.5 because both are exact in binary and survive the
  // 48-bit format unchanged; 20.55 has no finite binary form.
  EXPECT_DOUBLE_EQ(t.periodStartDay[1], 21.25);
  EXPECT_DOUBLE_EQ(t.periodEndDay[1], 21.5);
  EXPECT_EQ(t.phaseLimits[0], 0) << "taking another satellite emptied the ranges";
  EXPECT_EQ(m.LookUp("ISS").scheduleKind, "0");
}

TEST(LookUpModeSchedule, AModeFileTakenAwayDuringTheRunEndsIt) {
  ModeRun m(kOrvela, {kAo7});
  // Deleted only after the run has been built with the file present, so it is the lookup itself
  // that meets the loss.
  std::remove((m.run->rig.platform->FileSystem().Directory() + "/XPMODES.DTA").c_str());
  m.p().tracking.currentSatName = "AO-7";
  EXPECT_EQ(ExitOf([&] { LookUpModeSchedule(m.p()); }), 1);
  EXPECT_TRUE(ShowsAt(*m.run, 10, 12, "Tiedosto XPMODES.DTA puuttuu tai on virheellinen"));
}

// The timed case shows that the dates and times come from the day values: the last period's text
// is "y", but its end day 60.0 appears as 1. 3. with time 0.
TEST(ShowModeSchedule, SummaryLines) {
  struct Case {
    const char* why;
    const Variant* v;
    Record record;
    std::string row1, row2, row3, rangeText;
  } cases[] = {
      {"one-letter names are padded after the line; the first end takes two characters", &kOrvela, kAo7,
       "Moderajat:", "B: 10-50  JL: 60-100", "Modet vaihealueella:  10-100", " 10-100"},
      {"a range through the perigee", &kMirvalo, Phase("FO-29", {{"JA", 200, 20}}),
       "Moderajat:", "JA:200-20", "Modet vaihealueella: 200-PERIGEE- 20", "200-PERIGEE- 20"},
      {"a later range ending below the first start wraps too", &kOrvela,
       Phase("FO-29", {{"JA", 100, 180}, {"JD", 190, 40}}),
       "Moderajat:", "JA:100-180  JD:190- 40", "Modet vaihealueella: 100-PERIGEE- 40", "100-PERIGEE- 40"},
      {"a range starting at 0 stays out of the line and of the last end", &kOrvela,
       Phase("AO-7", {{"A", 10, 50}, {"X", 0, 5}}),
       "Moderajat:", "A: 10-50", "Modet vaihealueella:  10- 50", " 10- 50"},
      {"timed periods: the first start and the last end", &kOrvela,
       Timed("SO-50", {{20.5, 20.55, "J", "1200", "1310"}, {59.5, 60.0, "K", "x", "y"}}),
       " 2 toimintajaksoa aikarajoissa: 20. 1.  UTC 1200 -  1. 3.  UTC    0", "", "", ""},
      {"MIRVALO shows nothing of a timed record", &kMirvalo, Timed("SO-50", {}), "", "", "", ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.why);
    ModeRun m(*c.v, {c.record});
    const ModeSchedule& s = m.LookUp(c.record.name);
    EXPECT_EQ(m.Shown(1), c.row1);
    EXPECT_EQ(m.Shown(2), c.row2);
    EXPECT_EQ(m.Shown(3), c.row3);
    EXPECT_EQ(s.modeRangeText, text::Dos(c.rangeText));
    // Reads the screen as it is after the lookup, while Shown reads the copy from the wait;
    // together they prove that the summary appeared and was wiped.
    for (int r = 1; r <= 3; ++r) EXPECT_EQ(m.run->TextAt(1, r, 80), std::string(80, ' ')) << "row " << r << " cleared";
  }
}

// Row 3 from column 31 on, as the mode in force leaves it over the heading "Mode ".
std::string ModeArea(ModeRun& m) {
  // The dots tell untouched columns from blanked ones: a mode line of 15 characters leaves 15
  // dots, and clearing 18 columns from 35 leaves 8.
  WriteDosTextAt(m.p(), 31, 3, std::string(30, '.'));
  WriteDosTextAt(m.p(), 31, 3, "Mode ");
  ShowModeInForce(m.p());
  return m.run->TextAt(31, 3, 30);
}

// A range whose start is above its end runs through the perigee: 200-20 holds at 255 and at 0 but
// not at 100.
TEST(ShowModeInForce, ByPhase) {
  struct Case { const char* why; std::vector<Range> ranges; int phase; std::string area; } cases[] = {
      {"the start is included", {{"B", 10, 50}}, 10, "Mode B   10- 50..............."},
      {"the end is included", {{"B", 10, 50}}, 50, "Mode B   10- 50..............."},
      {"past the end: 18 blanks from column 35", {{"B", 10, 50}}, 51, "Mode                  ........"},
      {"through the perigee, before it", {{"JA", 200, 20}}, 255, "Mode JA 200- 20..............."},
      {"through the perigee, after it", {{"JA", 200, 20}}, 0, "Mode JA 200- 20..............."},
      {"through the perigee, outside", {{"JA", 200, 20}}, 100, "Mode                  ........"},
      {"overlapping ranges: the lower-numbered", {{"A", 10, 100}, {"B", 50, 60}}, 55, "Mode A   10-100..............."},
      {"a range starting at 0 is still in force", {{"A", 10, 50}, {"X", 0, 5}}, 3, "Mode X    0-  5..............."},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.why);
    ModeRun m(kOrvela, {Phase("AO-7", c.ranges)});
    m.LookUp("AO-7");
    m.p().orbit.phase = c.phase;
    EXPECT_EQ(ModeArea(m), c.area);
  }
}

TEST(ShowModeInForce, ByTimedPeriodInTheCurrentYear) {
  const Record so50 = Timed("SO-50", {{20.5, 20.55, "J", "1200", "1310"}, {20.52, 21.0, "K", "1228", "2400"}});
  // The scale is the epoch year's; the clock runs a year later (2018 -> 2019).
  const double offset = 365;
  struct Case { const char* why; double now; std::string area; } cases[] = {
      {"inside the first period", offset + 20.51, "Jakso UTC 1200J1310..........."},
      {"both in force: the first", offset + 20.53, "Jakso UTC 1200J1310..........."},
      {"the end is included", offset + 21.0, "Jakso UTC 1228K2400..........."},
      {"a day of the epoch year is not this year's", 20.51, "                         ....."},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.why);
    ModeRun m(kOrvela, {so50});
    m.LookUp("SO-50");
    // The periods count days of the clock's own year, so 385.51 less the offset 365 falls at
    // 20.51, inside the first period. Without the year's offset, 20.51 becomes -344.49 and no
    // period fits.
    m.p().clock.yearOffsetDays = offset;
    m.p().clock.now = c.now;
    EXPECT_EQ(ModeArea(m), c.area);
  }
  ModeRun mirvalo(kMirvalo, {Timed("SO-50", {})});
  mirvalo.LookUp("SO-50");
  mirvalo.p().clock.now = 20.51;
  // The heading and all its dots survive, so nothing was written, not even the blanks that ORVELA
  // puts there when no period is in force.
  EXPECT_EQ(ModeArea(mirvalo), "Mode .........................") << "MIRVALO shows no timed mode";
}

TEST(DayToDateAndTime, DateAndTimeOfADayValue) {
  // Day 1.0 is 1 January 0h. For 32.999 the whole part is 1 February, and 0.999 of a day is 23 h
  // 58.56 min, cut to 2358.
  struct Case { double day; double dateDay, dateMonth, hhmm; const char* text; } cases[] = {
      {59.5, 28, 2, 1200, "1200"},   // the last day of February in the common-year table
      {60.0, 1, 3, 0, "   0"},       // 1 March 00:00
      {32.999, 1, 2, 2358, "2358"},  // minutes are cut, not rounded
      {0.99999, 0, 1, 2400, "2400"}, // 23:59:59 gives 24:00: the hour is not wrapped
      {31.25, 31, 1, 600, "0600"},
      {365.75, 31, 12, 1800, "1800"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.day);
    auto run = MakeRun(kOrvela, MakeTempDir("daytime"));
    DayToDateAndTime(*run->program, c.day);
    const ModeState& m = run->program->modes;
    EXPECT_DOUBLE_EQ(m.dateDay, c.dateDay);
    EXPECT_DOUBLE_EQ(m.dateMonth, c.dateMonth);
    EXPECT_DOUBLE_EQ(m.timeHhmm, c.hhmm);
    // The text is kept in the tracking state, apart from the numbers. Midnight is padded with
    // blanks, "   0", while 600 keeps its leading zero, "0600".
    EXPECT_EQ(run->program->tracking.hhmmText, c.text);
  }
}

}  // namespace
