// The station's plan: every coming pass of its satellites, the alternation
// two of them would follow, and a sky plot of the passes. Everything is
// computed as the programs compute it, with their own pieces: the element
// sets taken from RADAT.SAT, propagation and look angles, the next-pass
// search's steps and rules, the display clock, the alternation rules on a
// simulated clock and the mode lookup with the mode display's text.
#pragma once
#include <string>
#include <vector>

#include "control/Alternation.h"
#include "datafiles/SiteList.h"
#include "modes/ModeState.h"
#include "orbit/ElementSet.h"
#include "program/Variant.h"

namespace stationdata {

// A UTC instant to the second.
struct UtcInstant {
  int year = 2018, month = 1, day = 1, hour = 0, minute = 0, second = 0;
};

// A moment as the programs show it: the display date and the minute of the
// display clock (which rounds to the nearest minute).
struct ShownTime {
  int year = 0, month = 0, day = 0;  // full year
  int hhmm = 0;                      // hh * 100 + mm
  std::string Date() const;          // 2018-01-21
  std::string Time() const;          // 11:38
  std::string Iso() const;           // 2018-01-21T11:38:00Z
  bool operator==(const ShownTime& o) const {
    return year == o.year && month == o.month && day == o.day && hhmm == o.hhmm;
  }
};

// A satellite of the catalogue with what the programs take for it.
struct PlanSatellite {
  std::string name;      // CP437, as the catalogue shows it (13 characters at most)
  ElementSet elements;
  ModeSchedule modes;    // as the mode display holds it; scheduleKind "0" for none
};

struct PlanSite {
  std::string name;  // UTF-8
  double latitudeDeg = 0, longitudeDeg = 0, heightM = 0;
};

struct PlanRequest {
  const Variant* variant = &kOrvela;
  PlanSite site;
  UtcInstant from;
  double hours = 24;
  double minElevation = 0;  // passes whose highest elevation is lower are left out
  std::vector<PlanSatellite> satellites;
};

struct SkyPoint {
  double azimuthDeg = 0, elevationDeg = 0;
};

struct PlannedPass {
  std::string satellite;  // CP437
  // Instants as days from 1 January 1986 0h UTC, for ordering and durations.
  double startAt = 0, maxAt = 0, endAt = 0;
  ShownTime start, max, end;  // what "El=" and "El maks=" show; the end
  double startElevation = 0;  // the "El=" value
  double maxElevation = 0;    // the "El maks=" value
  int startAz = 0, maxAz = 0, endAz = 0;
  bool ends = true;           // false: no step below -0.3 degrees within the search's bound
  bool upAtStart = false;     // the pass had begun at the window's start
  std::string mode;           // the mode display's text at the maximum (CP437), or ""
  std::vector<SkyPoint> track;  // every search step from the start to the end
};

struct PassPlan {
  std::vector<PlannedPass> passes;  // in time order
  std::vector<std::string> refusals;  // one line per satellite left out (UTF-8)
  std::vector<std::string> notices;   // one line per old element set (UTF-8)
};

// The passes of every satellite of the request whose start lies in the
// window. Each satellite is taken at the window's start as the programs
// take it, and searched as the loop searches it: the first pass of each is
// what the programs' next-pass lines show when their search starts at that
// instant; each later one is searched from the instant the satellite has set
// again (its rounded elevation below 0). The end of a pass is the first step
// of the search's rule below -0.3 degrees after the maximum. A satellite
// whose element set's epoch lies after the window's start is refused (with
// a line in refusals), as the programs refuse to start with it.
PassPlan PlanPasses(const PlanRequest& request);

struct PlannedSwitch {
  double at = 0;  // days from 1 January 1986 0h UTC
  ShownTime time;
  std::string to;  // CP437
  AlternationTurn why = AlternationTurn::None;  // None: the first satellite, at the start
};

// The passes of the two satellites with the switches between them.
struct PairPlan : PassPlan {
  std::vector<PlannedSwitch> switches;  // the satellite tracked from each instant on
};

// The alternation of request.satellites[0] (the first chosen, with priority)
// and request.satellites[1] over the window: the programs' alternation rules
// run at every second of a simulated clock, with the searches, the
// preparation at each switch and the pass entry of the tracking loop. The
// switches list every change of the satellite tracked, starting with the
// first satellite at the window's start.
PairPlan PlanPair(const PlanRequest& request);

// The table of passes and the pair view as text (UTF-8), and both as JSON.
std::string PassTable(const PlanRequest& request, const std::vector<PlannedPass>& passes);
std::string PairText(const PlanRequest& request, const PairPlan& plan);
std::string PassesJson(const std::vector<PlannedPass>& passes);
std::string PairJson(const PairPlan& plan);
// The heading of the table and the plot: the station and the window.
std::string PlanTitle(const PlanRequest& request);

// A sky plot of the passes: the horizon circle, elevation rings at 30 and 60
// degrees, the cardinal points, each pass's track in its own colour with the
// satellite's name at its maximum, and the title line; a 640 x 480 PNG
// written with the programs' PNG writer. False, with the reason, when the
// file cannot be written.
bool WriteSkyPlot(const std::string& path, const std::string& title, const std::vector<PlannedPass>& passes,
                  std::string& error);

// The station directory's files the plan reads: the catalogue of RADAT.SAT
// with each satellite's element set as the programs take it by name, and
// each one's schedule from XPMODES.DTA in the program's records. A missing
// or damaged file is refused (ToolError) with what is wrong.
struct StationCatalogue {
  std::vector<PlanSatellite> satellites;  // in catalogue order, each name once
  std::vector<std::string> damaged;       // names whose record cannot describe an orbit (CP437)
};
StationCatalogue ReadStationCatalogue(const std::string& directory, const Variant& variant);
// Site record `number` (1-6) of SITELIST.DTA; refused when the file is
// missing or short, or the record holds no site.
PlanSite ReadSite(const std::string& directory, int number);

}  // namespace stationdata
