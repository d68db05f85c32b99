// The station data tool's plan against whole runs of the programs: the
// first pass of a satellite in the plan is what the program's next-pass
// lines show when its search starts at that instant, and the switches of an
// alternation are those a whole run in test mode makes.
#include <gtest/gtest.h>

#include <cmath>

#include "Passes.h"
#include "StationFixture.h"

using namespace testing_support;
using platform::scan::F10;

namespace {

// The e2e station with four more sites: Cape Town at 0 m and at 10 m, and
// two places of passes at the horizon's edge on 22 January: AO-7 near 12:38
// at 30 N 75 E, AO-73 near 11:10 at 30 N 15 W.
std::string WithSites(std::string ini) {
  const std::string sites =
      "[site]\nsiteName = Kapkaupunki\nlatitudeDeg = -33.9\nlongitudeDeg = 18.4\nheightM = 0\n"
      "[site]\nsiteName = Kapkaupunki 10\nlatitudeDeg = -33.9\nlongitudeDeg = 18.4\nheightM = 10\n"
      "[site]\nsiteName = Paikka A\nlatitudeDeg = 30\nlongitudeDeg = 75\nheightM = 0\n"
      "[site]\nsiteName = Paikka B\nlatitudeDeg = 30\nlongitudeDeg = -15\nheightM = 0\n";
  const std::string before = "[frequency]";
  ini.insert(ini.find(before), sites);
  return ini;
}

struct Shown {
  std::string aosLine, maxLine;
  double searchFrom = 0;  // the instant the first search started (day number of 2018)
};

// The next-pass lines of the first map screen of a run started at the local
// (= UTC) instant with these answers after the test-mode question.
Shown FirstLines(const Variant& v, const std::string& dir, int day, int hour, int minute, const std::string& keys) {
  auto run = MakeRunAt(v, dir, 2018, 1, day, hour, minute, 0, 500);
  run->rig.keys->Type("e" + keys);
  run->rig.keys->PressAt(30000, F10);
  Shown shown;
  testing_support::Run* r = run.get();
  run->rig.keys->observer = [&shown, r](const platform::Display& d, int64_t) {
    if (!shown.aosLine.empty() || !d.InGraphics() || d.RowText(1).substr(0, 4) != "Kork") return;
    const TrackingState& t = r->program->tracking;
    if (!t.passKnown || t.aosLine.empty()) return;
    shown.aosLine = text::ToUtf8(d.RowText(3).substr(3, 21));
    shown.maxLine = text::ToUtf8(d.RowText(3).substr(26, 27));
    shown.searchFrom = t.savedNow;
  };
  RunStart(*run);
  EXPECT_EQ(run->exitCode, 0);
  return shown;
}

// A day number of 2018 as the UTC instant (whole seconds, as the clock reads them).
stationdata::UtcInstant InstantOf(double day) {
  const long seconds = std::lround((day - std::floor(day)) * 86400);
  return {2018, 1, static_cast<int>(std::floor(day)), static_cast<int>(seconds / 3600),
          static_cast<int>(seconds / 60 % 60), static_cast<int>(seconds % 60)};
}

// The two lines as the program writes them, from the plan's pass.
std::string DayMonth(const stationdata::ShownTime& t) {
  char buf[16];
  std::snprintf(buf, sizeof buf, "%02d.%02d.", t.day, t.month);
  return buf;
}
std::string Hhmm(const stationdata::ShownTime& t) {
  char buf[8];
  std::snprintf(buf, sizeof buf, "%04d", t.hhmm);
  return buf;
}
std::string AosLine(const stationdata::PlannedPass& p) {
  return "El=" + text::RealText(p.startElevation, 2, 0) + " " + DayMonth(p.start) + " UTC " + Hhmm(p.start);
}
std::string MaxLine(const stationdata::PlannedPass& p) {
  return "El maks=" + text::RealText(p.maxElevation, 3, 0) + " " + DayMonth(p.max) + " UTC " + Hhmm(p.max);
}

struct LineCase {
  const char* name;
  int day, hour, minute;
  const char* satellite;  // as in the catalogue
  int number;             // its number in the catalogue
  int site;               // SITELIST.DTA record (1-6), or 0: the position typed (ORVELA)
  double lat, lon, heightM;
};

const LineCase kLineCases[] = {
    {"SO-50 at the README's instant", 21, 11, 34, "SO-50", 5, 1, 0, 0, 0},
    {"ISS from Tampere", 22, 5, 0, "ISS", 6, 2, 0, 0, 0},
    {"AO-7 from Espoo in the evening", 23, 19, 40, "AO-7", 1, 1, 0, 0, 0},
    // AO-7 first rises to just below the horizon (a grazing pass).
    {"AO-7 after a grazing pass", 25, 17, 35, "AO-7", 1, 3, 0, 0, 0},
    {"AO-7 after a grazing pass, typed", 25, 17, 35, "AO-7", 1, 0, -33.9, 18.4, 0},
    // FO-29 touches 0 degrees for one step and sets without a maximum.
    {"FO-29 after a pass at 0 for one step", 22, 2, 48, "FO-29", 3, 4, 0, 0, 0},
    {"FO-29 after a pass at 0 for one step, typed", 22, 2, 48, "FO-29", 3, 0, -33.9, 18.4, 10},
    // A pass a little above 0 (0.02 degrees) for one search step only: no
    // maximum the search can find.
    {"AO-7 after a pass above 0 for one step", 22, 12, 10, "AO-7", 1, 5, 0, 0, 0},
    // A pass of 0.07 degrees at its highest step, and a lower step at 0.005:
    // the lowest pass the search takes, its maximum shown as 0.
    {"AO-73 in a pass whose maximum is 0", 22, 10, 50, "AO-73", 8, 6, 0, 0, 0},
};

TEST(PassPlan, TheFirstPassIsWhatTheProgramsShowFromTheSameInstant) {
  for (const Variant* v : {&kOrvela, &kMirvalo}) {
    const std::string dir = e2e::BuildStation(*v, "", WithSites);
    const stationdata::StationCatalogue catalogue = stationdata::ReadStationCatalogue(dir, *v);
    for (const LineCase& c : kLineCases) {
      if (c.site == 0 && !v->manualStation) continue;
      SCOPED_TRACE(std::string(v->name) + ": " + c.name);
      std::string keys = std::to_string(c.site) + "\r";
      if (c.site == 0)
        keys += text::RealText(c.lat, 1, 1) + "\r" + text::RealText(c.lon, 1, 1) + "\r" +
                text::RealText(c.heightM, 1, 0) + "\r";
      keys += "e" + std::to_string(c.number) + "\r";
      const Shown shown = FirstLines(*v, dir, c.day, c.hour, c.minute, keys);
      ASSERT_FALSE(shown.aosLine.empty());

      stationdata::PlanRequest rq;
      rq.variant = v;
      rq.site = c.site ? stationdata::ReadSite(dir, c.site) : stationdata::PlanSite{"typed", c.lat, c.lon, c.heightM};
      rq.from = InstantOf(shown.searchFrom);
      rq.hours = 24;
      for (const stationdata::PlanSatellite& s : catalogue.satellites)
        if (s.name == c.satellite) rq.satellites.push_back(s);
      ASSERT_EQ(rq.satellites.size(), 1u);
      const stationdata::PassPlan plan = stationdata::PlanPasses(rq);
      ASSERT_FALSE(plan.passes.empty());
      EXPECT_EQ(AosLine(plan.passes[0]), shown.aosLine);
      EXPECT_EQ(MaxLine(plan.passes[0]), shown.maxLine);
    }
  }
}

// The alternation of AO-7 (first) and SO-50 from the README's instant in a
// whole run in test mode (30 s added to every clock reading) and in the plan
// from the instant the run's first search started: the same switches, each
// within the run's coarser clock.
TEST(PassPlan, TheAlternationSwitchesAsAWholeRunInTestMode) {
  for (const Variant* v : {&kOrvela, &kMirvalo}) {
    SCOPED_TRACE(v->name);
    const std::string dir = e2e::BuildStation(*v);
    const int nameCol = 5, nameRow = v->IsOrvela() ? 23 : 13;
    struct Seen { double at; std::string name; };
    std::vector<Seen> seen;
    double searchFrom = 0;
    auto run = MakeRunAt(*v, dir, 2018, 1, 21, 11, 34, 0, 500);
    run->rig.keys->Type("k30\r1\rk1\r5\r");
    // Five simulated hours: about 590 clock readings of 30.5 s.
    run->rig.keys->PressAt(590 * 500, F10);
    testing_support::Run* r = run.get();
    run->rig.keys->observer = [&, r](const platform::Display& d, int64_t) {
      const TrackingState& t = r->program->tracking;
      if (searchFrom == 0 && t.passKnown && t.savedNow > 0) searchFrom = t.savedNow;
      if (!d.InGraphics() || d.RowText(1).substr(0, 4) != "Kork") return;
      const std::string name = t.currentSatName;
      if (text::ToUtf8(d.RowText(nameRow).substr(nameCol, name.size())) != name) return;
      if (seen.empty() || seen.back().name != name) seen.push_back(Seen{r->program->clock.now, name});
    };
    RunStart(*run);
    ASSERT_EQ(run->exitCode, 0);
    ASSERT_GT(searchFrom, 0);
    const double ranUntil = run->program->clock.now;

    stationdata::PlanRequest rq;
    rq.variant = v;
    rq.site = stationdata::ReadSite(dir, 1);
    rq.from = InstantOf(searchFrom);
    rq.hours = (ranUntil - searchFrom) * 24;
    const stationdata::StationCatalogue catalogue = stationdata::ReadStationCatalogue(dir, *v);
    for (const char* name : {"AO-7", "SO-50"})
      for (const stationdata::PlanSatellite& s : catalogue.satellites)
        if (s.name == name) rq.satellites.push_back(s);
    ASSERT_EQ(rq.satellites.size(), 2u);
    const stationdata::PairPlan plan = stationdata::PlanPair(rq);
    // The satellites the plan tracks for a while: a satellite taken and
    // turned from at the same instant (the first, when the second rises
    // first) never shows on the tracking screen.
    std::vector<stationdata::PlannedSwitch> tracked;
    for (size_t i = 0; i < plan.switches.size(); ++i)
      if (i + 1 == plan.switches.size() || plan.switches[i + 1].at > plan.switches[i].at)
        tracked.push_back(plan.switches[i]);
    ASSERT_GE(tracked.size(), 4u) << "SO-50, AO-7 at its pass, SO-50 again, AO-7";
    ASSERT_EQ(seen.size(), tracked.size());
    const double day1986 = DaysFromYearToYear(86, 18) - 1;
    for (size_t i = 0; i < seen.size(); ++i) {
      SCOPED_TRACE(i);
      EXPECT_EQ(seen[i].name, tracked[i].to);
      // The run switches at a clock reading 30.5 s apart, from searches
      // started at such a reading (their steps 26 s apart): within a reading
      // and a step of the plan's instant, with a few seconds of preparation.
      EXPECT_NEAR((seen[i].at + day1986 - tracked[i].at) * 86400, 0, 65);
    }
  }
}

}  // namespace
