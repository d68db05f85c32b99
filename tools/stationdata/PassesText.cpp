// The station's plan as the operator reads it: the table of passes and the
// alternation's switches, as text and as JSON.
#include <cmath>
#include <cstdio>

#include <nlohmann/json.hpp>

#include "Passes.h"
#include "StationData.h"
#include "orbit/ClockState.h"
#include "platform/pc/Text.h"

namespace stationdata {

namespace {

// A name of the catalogue (CP437) padded to the catalogue's 13 characters, as UTF-8.
std::string NameColumn(const std::string& cp437) {
  // The padding is counted on the CP437 bytes, one for each character. The UTF-8 text can hold
  // more bytes than characters, so a width taken from it would shift the columns after an accented
  // name.
  return text::ToUtf8(cp437) + std::string(cp437.size() < 13 ? 13 - cp437.size() : 0, ' ');
}

// Minutes from 1 January 1986 of a time as shown.
long Minutes(const ShownTime& t) {
  // The calendar helpers take two-digit years, so 1988 is passed on as 88.
  const int year2 = t.year % 100;
  // The leap day is added from March on only, since in January and February it still lies ahead;
  // t.day - 1 makes the first of a month add nothing.
  const long days = DaysFromYearToYear(86, year2) + daysBeforeMonth[t.month] +
                    (t.month > 2 && IsLeapYear2(year2) ? 1 : 0) + t.day - 1;
  // The time is one number, hours times 100 plus minutes: 1345 gives 13 * 60 + 45 = 825.
  return days * 1440 + t.hhmm / 100 * 60 + t.hhmm % 100;
}

std::string Degrees(double value, char positive, char negative) {
  char buf[32];
  // The sign moves into the letter: with N and S, -33.5 becomes "33.5000 S". Zero takes the
  // positive letter.
  std::snprintf(buf, sizeof buf, "%.4f %c", std::fabs(value), value < 0 ? negative : positive);
  return buf;
}

// Whole degrees as the programs show an elevation: Write(x:w:0).
std::string Whole(double value, int width) { return text::RealText(value, width, 0); }
// Goes through the same rounding as Whole, so that max_el in the JSON equals the elevation in the
// table.
int WholeNumber(double value) { return std::stoi(text::RealText(value, 1, 0)); }

std::string Line(const PlannedPass& p) {
  char buf[160];
  std::string duration = "    ";
  if (p.ends) {
    // Both ends carry their date, so a pass over midnight comes out right: 23:50 to 00:05 is 15
    // minutes, shown as " 0:15". The difference is that of the shown times, to the minute.
    const long minutes = Minutes(p.end) - Minutes(p.start);
    std::snprintf(buf, sizeof buf, "%2ld:%02ld", minutes / 60, minutes % 60);
    duration = buf;
  }
  // The widths must stay in step with the heading in PassTable. A pass without an end keeps its
  // columns, with dashes for the time and azimuth and blanks for the duration.
  std::snprintf(buf, sizeof buf, "%s  %s  %s  %3d  %s  %s  %3d  %s  %3s  %s", p.start.Date().c_str(),
                NameColumn(p.satellite).c_str(), p.start.Time().c_str(), p.startAz, p.max.Time().c_str(),
                Whole(p.maxElevation, 2).c_str(), p.maxAz, p.ends ? p.end.Time().c_str() : "  -  ",
                p.ends ? std::to_string(p.endAz).c_str() : "-", duration.c_str());
  std::string line = buf;
  std::string mode = text::ToUtf8(p.mode);
  // The notes share the last column with the mode; the two blanks go in only when something
  // already stands there.
  if (p.upAtStart) mode += std::string(mode.empty() ? "" : "  ") + "(up at the window's start)";
  if (!p.ends) mode += std::string(mode.empty() ? "" : "  ") + "(does not set within the search's 14 days)";
  if (!mode.empty()) line += "  " + mode;
  while (!line.empty() && line.back() == ' ') line.pop_back();
  return line;
}

using Json = nlohmann::ordered_json;

Json PassObject(const PlannedPass& p) {
  Json o;
  o["satellite"] = text::ToUtf8(p.satellite);
  o["start"] = p.start.Iso();
  o["start_az"] = p.startAz;
  o["max"] = p.max.Iso();
  o["max_el"] = WholeNumber(p.maxElevation);
  o["max_az"] = p.maxAz;
  // A pass that does not end keeps both end keys, as null, so each object has the same keys.
  o["end"] = p.ends ? Json(p.end.Iso()) : Json(nullptr);
  o["end_az"] = p.ends ? Json(p.endAz) : Json(nullptr);
  o["mode"] = p.mode.empty() ? Json(nullptr) : Json(text::ToUtf8(p.mode));
  return o;
}

// Starts from an explicit array so that an empty list is written as [] and not as null.
Json PassArray(const std::vector<PlannedPass>& passes) {
  Json a = Json::array();
  for (const PlannedPass& p : passes) a.push_back(PassObject(p));
  return a;
}

std::string Why(const PlannedSwitch& s) {
  switch (s.why) {
    case AlternationTurn::None:
      return "the first satellite, at the start";
    case AlternationTurn::FirstPassBegins:
      return "its pass begins: the first has priority";
    case AlternationTurn::NextRiser:
      return "rises next";
  }
  return "";
}

}  // namespace

std::string PlanTitle(const PlanRequest& rq) {
  char height[32];
  std::snprintf(height, sizeof height, "%.0f m", rq.site.heightM);
  char from[64];
  std::snprintf(from, sizeof from, "%04d-%02d-%02d %02d:%02d", rq.from.year, rq.from.month, rq.from.day, rq.from.hour,
                rq.from.minute);
  std::string window = from;
  // Seconds appear only when they are not zero: 12:30:00 is shown as 12:30, 12:30:05 in full.
  if (rq.from.second) {
    char s[8];
    std::snprintf(s, sizeof s, ":%02d", rq.from.second);
    window += s;
  }
  return rq.site.name + " " + Degrees(rq.site.latitudeDeg, 'N', 'S') + " " + Degrees(rq.site.longitudeDeg, 'E', 'W') +
         " " + height + ", " + window + " UTC + " + Number(rq.hours) + " h, " + rq.variant->name;
}

std::string PassTable(const PlanRequest& rq, const std::vector<PlannedPass>& passes) {
  std::string out = PlanTitle(rq) + "\n\n";
  out += "Date        Satellite      Start   Az  Max    El   Az  End     Az    Dur  Mode\n";
  for (const PlannedPass& p : passes) out += Line(p) + "\n";
  if (passes.empty()) out += "(no pass in the window)\n";
  return out;
}

// The request must name two satellites: entries 0 and 1 are read without a check, the first being
// the one with priority.
std::string PairText(const PlanRequest& rq, const PairPlan& plan) {
  std::string out = PassTable(rq, plan.passes);
  out += "\nAlternation: " + text::ToUtf8(rq.satellites[0].name) + " first (it has priority when both can be heard), " +
         text::ToUtf8(rq.satellites[1].name) + " second\n\n";
  out += "Tracked from      Satellite      Why\n";
  for (const PlannedSwitch& s : plan.switches)
    out += s.time.Date() + " " + s.time.Time() + "  " + NameColumn(s.to) + "  " + Why(s) + "\n";
  return out;
}

std::string PassesJson(const std::vector<PlannedPass>& passes) { return PassArray(passes).dump(2) + "\n"; }

std::string PairJson(const PairPlan& plan) {
  Json o;
  o["passes"] = PassArray(plan.passes);
  Json switches = Json::array();
  for (const PlannedSwitch& s : plan.switches) {
    Json w;
    w["time"] = s.time.Iso();
    w["to"] = text::ToUtf8(s.to);
    switches.push_back(w);
  }
  o["switches"] = switches;
  return o.dump(2) + "\n";
}

}  // namespace stationdata
