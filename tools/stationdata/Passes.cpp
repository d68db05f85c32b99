// The station's plan: the passes of its satellites and the alternation of
// two, computed with the programs' own orbit, search, display clock,
// alternation rules and mode lookup, over the records alone.
#include "Passes.h"

#include <algorithm>
#include <cmath>

#include "StationData.h"
#include "control/DisplayClock.h"
#include "control/Search.h"
#include "datafiles/RecordFile.h"
#include "modes/ModeDisplay.h"
#include "modes/ModeFile.h"
#include "orbit/ClockState.h"
#include "orbit/OrbitState.h"
#include "orbit/TrackState.h"
#include "platform/pc/Files.h"
#include "platform/pc/Text.h"
#include "program/TrackingState.h"

namespace stationdata {

namespace {

constexpr double kSecond = 1.0 / 86400.0;  // a clock reading of the simulated loop, in days
constexpr double kDegrees = 57.295779;
constexpr double kOldAfterDays = 14;       // as the programs' notice of an old element set

// Days from 1 January 1986 0h UTC of a day number on a scale.
double FromEpoch1986(double now, int scaleYear) { return now - 1 + DaysFromYearToYear(86, scaleYear); }

// One satellite as the program holds it while tracking it: the station, the
// element set taken at an instant, the display clock and the search's and
// the alternation's fields of the tracking state.
struct Tracked {
  double pi = 0;
  Station station;
  int scaleYear = 0;
  const PlanSatellite* satellite = nullptr;
  OrbitState orbit;
  TrackState track;
  TrackingState t;
  ClockState clock;

  // The first clock reading at the instant, as the first preparation makes
  // it (the PC clock on UTC): the day number on the scale of the year, the
  // display date and the day start.
  void StartClock(const UtcInstant& at) {
    ReadDate(clock, platform::DosDate{at.year, at.month, at.day, 0});
    clock.firstReading = true;
    ReadClock(clock, platform::DosTime{at.hour, at.minute, at.second, 0}, 0, scaleYear);
    clock.firstReading = false;
    t.dayStart = std::trunc(clock.now + 0.0003);
    t.displayMonth = clock.utcMonth;
    t.displayDay = clock.utcDayOfMonth;
    t.displayYear = clock.utcYear2;
    UpdateDisplayClock(t, clock);
  }

  // The satellite taken for tracking at the current instant, as a choice or
  // a switch takes it: the track state reset and the propagation set up.
  void Take(const PlanSatellite& s) {
    satellite = &s;
    t.currentSatName = s.name;
    t.belowTrigger = true;
    t.passKnown = true;
    t.aboveHeaderShown = false;
    SetupPropagation(orbit, s.elements, station, clock.now, scaleYear, nullptr);
  }

  // The loop's first computations at the instant: the clamp to the day
  // start, position, look angles and the display clock.
  void Compute() {
    if (clock.now < t.dayStart) clock.now = t.dayStart;
    Propagate(orbit, satellite->elements, clock.now, nullptr);
    LookAngles(track, orbit, station, pi, nullptr);
    UpdateDisplayClock(t, clock);
  }

  ShownTime Shown() const {
    ShownTime s;
    s.year = FullYear(static_cast<int>(t.displayYear));
    s.month = t.displayMonth;
    s.day = static_cast<int>(t.displayDay);
    s.hhmm = static_cast<int>(t.hhmm);
    return s;
  }
  double At() const { return FromEpoch1986(clock.now, scaleYear); }
  SkyPoint Point() const { return {track.azimuthRad * kDegrees, track.elevation}; }
  // The mode display's text at the current instant, in the year that holds it.
  std::string Mode(bool timedPeriods) const {
    return ModeInForceText(satellite->modes, timedPeriods, orbit.phase, clock.now, YearOffsetOfDay(scaleYear, clock.now));
  }
};

// What the loop can go back to: the instant with its orbit and display clock.
struct Resume {
  double now = 0;
  OrbitState orbit;
  double dayStart = 0, displayDay = 0, displayYear = 0;
  int displayMonth = 1;
  void Keep(const Tracked& x) {
    now = x.clock.now;
    orbit = x.orbit;
    dayStart = x.t.dayStart;
    displayDay = x.t.displayDay;
    displayMonth = x.t.displayMonth;
    displayYear = x.t.displayYear;
  }
  void Restore(Tracked& x) const {
    x.clock.now = now;
    x.orbit = orbit;
    x.t.dayStart = dayStart;
    x.t.displayDay = displayDay;
    x.t.displayMonth = displayMonth;
    x.t.displayYear = displayYear;
  }
};

// A next-pass search from the current instant as the loop runs it: the
// fields StartSearch sets, then at every step the loop's first computations
// and the search's rules, until the maximum (true) or the search's bound
// (false, the tracked satellite's no-pass flag set). `step` sees each step
// after the rules and may end the search early by returning false. The
// search ends at its last step; the caller puts the real instant back where
// the program does.
template <typename Step>
bool RunSearch(Tracked& x, Step&& step) {
  TrackingState& t = x.t;
  SearchBegins(t);
  const double from = x.clock.now;
  for (;;) {
    x.Compute();
    const SearchStepResult r = SearchRules(t, x.track.elevation, x.clock.now);
    const bool goOn = step(r);
    if (!goOn || r.maximum) {
      SearchEnds(t);
      return goOn;
    }
    x.clock.now += r.stepDays;
    if (x.clock.now - from > kSearchLimitDays) {
      SearchEnds(t);
      CurrentNoPass(t) = true;
      return false;
    }
  }
}

// The passes of one satellite over the window, one search after another.
void SatellitePasses(const PlanRequest& rq, const Station& station, const PlanSatellite& s, PassPlan& plan) {
  Tracked x;
  x.pi = PiOf(*rq.variant);
  x.station = station;
  x.scaleYear = static_cast<int>(std::lround(s.elements.epochYear));
  x.StartClock(rq.from);
  const std::string name = text::ToUtf8(s.name);
  const double epoch = EpochOnScale(s.elements, x.scaleYear);
  // The epoch as a date and a time of day.
  EpochDate(x.clock, s.elements);
  const long epochMinute =
      static_cast<long>(std::floor((s.elements.epochDay - std::floor(s.elements.epochDay)) * 1440));
  const ShownTime epochAt{FullYear(static_cast<int>(std::lround(s.elements.epochYear))),
                          static_cast<int>(x.clock.epochMonth), static_cast<int>(x.clock.epochDayOfMonth),
                          static_cast<int>(epochMinute / 60 * 100 + epochMinute % 60)};
  const std::string epochDate = epochAt.Date();
  if (x.clock.now < epoch) {
    plan.refusals.push_back(name + ": the window starts before the epoch of its element set (" + epochDate + " " +
                            epochAt.Time() + " UTC), where the programs refuse to start; left out");
    return;
  }
  if (x.clock.now - epoch > kOldAfterDays)
    plan.notices.push_back(name + ": element set of " + epochDate + " is " +
                           std::to_string(static_cast<long>(std::floor(x.clock.now - epoch))) +
                           " days old at the window's start, the passes listed are far off; write fresh sets with "
                           "stationdata tle FILE... --out .");
  x.t.firstSatName = s.name;
  x.Take(s);
  const double windowStart = x.clock.now, windowEnd = x.clock.now + rq.hours / 24.0;
  const bool timed = rq.variant->timedPeriods;
  for (bool first = true;; first = false) {
    PlannedPass pass;
    pass.satellite = s.name;
    bool started = false;
    const double searchFrom = x.clock.now;
    // The step before the current one: where the maximum lies when it is found.
    int previousAz = 0;
    std::string previousMode;
    const bool found = RunSearch(x, [&](const SearchStepResult& r) {
      if (r.passStart) {
        started = true;
        pass.startAt = x.At();
        pass.start = x.Shown();
        pass.startElevation = x.track.elevation;
        pass.startAz = x.track.azimuthRounded;
        pass.upAtStart = first && x.clock.now == windowStart;
        pass.track.clear();
      } else if (started && x.t.aosMark < -9.0) {
        started = false;  // the start sank back below -0.3 degrees: forgotten
      }
      if (started) pass.track.push_back(x.Point());
      if (r.maximum) {
        pass.maxAt = x.At();
        pass.max = x.Shown();
        pass.maxElevation = x.t.maxSearchElevation;
        pass.maxAz = previousAz;
        pass.mode = previousMode;
        return true;
      }
      previousAz = x.track.azimuthRounded;
      if (started) previousMode = x.Mode(timed);
      // A search past the window's end with no pass begun has nothing to list.
      return started || x.clock.now <= windowEnd;
    });
    if (!found || !started) break;
    if (FromEpoch1986(windowEnd, x.scaleYear) < pass.startAt) break;
    // The end: on from the maximum in the search's steps to the first at or
    // below -0.3 degrees. The loop then searches again at the first clock
    // reading with the rounded elevation below 0, which lies after the last
    // step still at 0 or above.
    Resume lastUp;
    lastUp.Keep(x);
    while (x.clock.now - searchFrom <= kSearchLimitDays) {
      x.clock.now += SearchStepDays(x.track.elevation);
      x.Compute();
      pass.track.push_back(x.Point());
      if (!(x.track.elevation > -0.3)) break;
      if (x.track.elevationRounded >= 0) lastUp.Keep(x);
    }
    pass.ends = !(x.track.elevation > -0.3);
    if (pass.ends) {
      pass.endAt = x.At();
      pass.end = x.Shown();
      pass.endAz = x.track.azimuthRounded;
    }
    if (pass.maxElevation >= rq.minElevation) plan.passes.push_back(pass);
    if (!pass.ends) break;
    lastUp.Restore(x);
    do {
      x.clock.now += kSecond;
      x.Compute();
    } while (x.track.elevationRounded >= 0 && x.clock.now <= windowEnd);
    if (x.clock.now > windowEnd) break;
  }
}

bool Earlier(const PlannedPass& a, const PlannedPass& b) {
  if (a.startAt != b.startAt) return a.startAt < b.startAt;
  return a.satellite < b.satellite;
}

}  // namespace

std::string ShownTime::Date() const {
  return std::to_string(year) + "-" + text::TwoDigitsZero(month) + "-" + text::TwoDigitsZero(day);
}
std::string ShownTime::Time() const { return text::TwoDigitsZero(hhmm / 100) + ":" + text::TwoDigitsZero(hhmm % 100); }
std::string ShownTime::Iso() const { return Date() + "T" + Time() + ":00Z"; }

PassPlan PlanPasses(const PlanRequest& rq) {
  PassPlan plan;
  const Station station = StationFromDegrees(rq.site.latitudeDeg, rq.site.longitudeDeg, rq.site.heightM);
  for (const PlanSatellite& s : rq.satellites) SatellitePasses(rq, station, s, plan);
  std::stable_sort(plan.passes.begin(), plan.passes.end(), Earlier);
  return plan;
}

PairPlan PlanPair(const PlanRequest& rq) {
  PairPlan plan{PlanPasses(rq), {}};
  if (!plan.refusals.empty() || rq.satellites.size() != 2) return plan;
  const PlanSatellite& first = rq.satellites[0];
  const PlanSatellite& second = rq.satellites[1];
  auto byName = [&](const std::string& name) -> const PlanSatellite& { return name == first.name ? first : second; };

  // The start: the first satellite chosen with alternation, on the scale of
  // its epoch year, both next-pass instants at 1.0 (long past).
  Tracked x;
  x.pi = PiOf(*rq.variant);
  x.station = StationFromDegrees(rq.site.latitudeDeg, rq.site.longitudeDeg, rq.site.heightM);
  x.scaleYear = static_cast<int>(std::lround(first.elements.epochYear));
  x.StartClock(rq.from);
  TrackingState& t = x.t;
  t.firstSatName = first.name;
  t.secondSatName = second.name;
  t.alternationWanted = true;
  t.passEntered = true;
  t.aosFirst = t.aosSecond = 1.0;
  x.Take(first);
  const double windowEnd = x.clock.now + rq.hours / 24.0;
  plan.switches.push_back({x.At(), x.Shown(), first.name, AlternationTurn::None});

  // The loop, a clock reading a second.
  while (x.clock.now <= windowEnd) {
    x.Compute();
    const int elevationRounded = x.track.elevationRounded;
    // Below the horizon the next-pass search borrows the loop; the real
    // instant and its display clock come back when it ends.
    if (elevationRounded < 0 && t.belowTrigger) {
      Resume real;
      real.Keep(x);
      RunSearch(x, [](const SearchStepResult&) { return true; });
      real.Restore(x);
      continue;
    }
    // Seen above the horizon: the next setting searches again.
    if (elevationRounded >= 0 && t.passKnown && !t.aboveHeaderShown) {
      t.aboveHeaderShown = true;
      t.belowTrigger = true;
      CurrentNoPass(t) = false;
    }
    const AlternationDecision d = AlternationRules(t, elevationRounded, x.clock.now);
    if (d.turn != AlternationTurn::None) {
      if (d.to != t.currentSatName) plan.switches.push_back({x.At(), x.Shown(), d.to, d.turn});
      x.Take(byName(d.to));
      continue;
    }
    x.clock.now += kSecond;
  }
  return plan;
}

namespace {

std::string PathIn(const std::string& directory, const std::string& name) {
  return directory == "." ? name : directory + "/" + name;
}

// A data file of the directory, found by its DOS name as the programs find it.
std::vector<uint8_t> DataFile(const platform::Files& files, const std::string& name, const std::string& writer) {
  std::vector<uint8_t> bytes;
  switch (files.Load(name, bytes)) {
    case platform::Files::ReadStatus::Ok:
      return bytes;
    case platform::Files::ReadStatus::Missing:
      throw ToolError(PathIn(files.Directory(), name) + ": missing (" + writer + " writes it)");
    case platform::Files::ReadStatus::Failed:
      break;
  }
  throw ToolError(PathIn(files.Directory(), name) + ": cannot be read");
}

std::string Records(int count, int size) {
  return std::to_string(count) + " records of " + std::to_string(size) + " bytes";
}

}  // namespace

StationCatalogue ReadStationCatalogue(const std::string& directory, const Variant& variant) {
  const platform::Files files(directory);
  StationCatalogue out;
  const std::vector<uint8_t> elements = DataFile(files, "RADAT.SAT", "stationdata tle");
  if (elements.size() < static_cast<size_t>(kElementRecords) * kElementRecordSize)
    throw ToolError(PathIn(directory, "RADAT.SAT") + ": " + std::to_string(elements.size()) +
                    " bytes, shorter than the programs' " + Records(kElementRecords, kElementRecordSize));
  auto record = [&](int i) {
    return RecordBuffer(elements.begin() + static_cast<long>(i) * kElementRecordSize,
                        elements.begin() + static_cast<long>(i + 1) * kElementRecordSize);
  };
  // The catalogue as the programs list it; a name's element set is the last
  // record of that name, as they take it.
  std::vector<std::string> names;
  for (int i = 0; i < kElementRecords; ++i) {
    const std::string name = ReadShortString(record(i), 0, 15);
    if (name.size() < 2) continue;
    const std::string shown = text::KeepFirst(name, kCatalogueNameLength);
    if (std::find(names.begin(), names.end(), shown) == names.end()) names.push_back(shown);
  }
  // The mode file in the program's records, judged as the programs judge
  // it at start: a file of the other program's records says so.
  const std::vector<uint8_t> modeBytes = DataFile(files, "XPMODES.DTA", "stationdata build");
  const ModeFileFit fit = ModeFileSizeFit(variant, modeBytes.size());
  if (fit != ModeFileFit::Fits)
    throw ToolError(PathIn(directory, "XPMODES.DTA") + ": " + std::to_string(modeBytes.size()) + " bytes, not the " +
                    Records(kModeRecords, variant.modeRecordSize) + " " + variant.name + " reads" +
                    (fit == ModeFileFit::OtherProgram
                         ? std::string("; it holds ") + (variant.IsOrvela() ? "MIRVALO" : "ORVELA") +
                               "'s records (--program " + (variant.IsOrvela() ? "mirvalo" : "orvela") + ")"
                         : ""));
  RecordFile modes;
  modes.Open(files, "XPMODES.DTA", variant.modeRecordSize);
  for (const std::string& name : names) {
    int selected = -1;
    for (int i = 0; i < kElementRecords; ++i) {
      const std::string stored = ReadShortString(record(i), 0, 15);
      if (stored.size() >= 2 && SameSatellite(stored, name)) selected = i;
    }
    PlanSatellite s;
    s.name = name;
    if (TakeElementRecord(record(selected), s.elements) != ElementSetLoad::Taken) {
      out.damaged.push_back(name);
      continue;
    }
    FindModeSchedule(modes, name, variant.timedPeriods, s.modes);
    if (s.modes.scheduleKind == "phase") PadModeNames(s.modes);
    out.satellites.push_back(s);
  }
  return out;
}

PlanSite ReadSite(const std::string& directory, int number) {
  const platform::Files files(directory);
  const std::vector<uint8_t> bytes = DataFile(files, "SITELIST.DTA", "stationdata build");
  if (bytes.size() < static_cast<size_t>(kSiteRecords) * kSiteRecordSize)
    throw ToolError(PathIn(directory, "SITELIST.DTA") + ": " + std::to_string(bytes.size()) +
                    " bytes, shorter than the programs' " + Records(kSiteRecords, kSiteRecordSize));
  std::string listed;
  Site chosen;
  for (int i = 0; i < kSiteRecords; ++i) {
    const Site s = SiteOf(RecordBuffer(bytes.begin() + i * kSiteRecordSize, bytes.begin() + (i + 1) * kSiteRecordSize));
    if (!SiteUsed(s)) continue;
    listed += std::string(listed.empty() ? "" : ", ") + std::to_string(i + 1) + " " + text::ToUtf8(s.name);
    if (i + 1 == number) chosen = s;
  }
  if (!SiteUsed(chosen))
    throw ToolError(PathIn(directory, "SITELIST.DTA") + ": no site " + std::to_string(number) +
                    (listed.empty() ? " (the list holds none)" : " (its sites: " + listed + ")"));
  return {text::ToUtf8(chosen.name), chosen.latitudeDeg, chosen.longitudeDeg, chosen.heightM};
}

}  // namespace stationdata
