// The command line of the station data tool.
#include <algorithm>
#include <cctype>
#include <cmath>
#include <ctime>
#include <filesystem>
#include <iterator>
#include <map>
#include <new>
#include <sstream>

#include "Passes.h"
#include "StationData.h"
#include "control/Search.h"
#include "platform/pc/Clock.h"
#include "platform/pc/Text.h"

namespace stationdata {

namespace {

// Turns a list of arguments into one of five commands and an exit code. RunTool picks the command,
// Parse splits the arguments into files, valued options and flags, and the command's function
// checks them, reads its inputs and hands the work to the library. Results pass on by argument and
// return value, with no state kept between runs. Failures travel up as exceptions, and RunTool
// turns their type into a message and a code: 2 for a command line it cannot take, 1 for a refusal
// or a lack of memory. Commands that write station files form the whole contents first and report
// after the write.
const char* const kUsage =
    "usage:\n"
    "  stationdata build STATION.ini [--out DIR] [--program orvela|mirvalo]\n"
    "      the data files of a station from its description (without [modes],\n"
    "      a mode file with no schedules where the station has none)\n"
    "  stationdata tle FILE... [--out DIR] [--select ITEM|NAME=ITEM,...]\n"
    "      RADAT.SAT from element sets: two-line sets with their name lines, or\n"
    "      OMM files in JSON, CSV or XML (each file's form told by its content);\n"
    "      an ITEM chooses a set by its name, its designation in parentheses, the\n"
    "      part before them or its catalogue number, and NAME=ITEM stores it as NAME\n"
    "  stationdata map LAND.json [--out KARPISTE.DTA] [--ascii]\n"
    "      the world map from TopoJSON land polygons\n"
    "  stationdata dump FILE... [--as setup|sites|frequencies|azimuth|elevation|modes|elements|map]\n"
    "      data files as the description that builds them (the map only when\n"
    "      it is the one file, or with --as map)\n"
    "  stationdata passes [--dir DIR] [--site N | --position LAT,LON,HEIGHT_M]\n"
    "                     [--from YYYY-MM-DDTHH:MM:SS] [--hours H] [--select NAME,... | --pair A,B]\n"
    "                     [--min-el DEG] [--program orvela|mirvalo] [--json] [--plot FILE.png]\n"
    "      the station's coming passes as the programs find them (UTC; from now for 24 h,\n"
    "      site 1, every satellite of RADAT.SAT); --pair: what an alternation of A\n"
    "      (first, with priority) and B follows; --plot: a sky plot of the passes\n";

// A command line wrong in its form: RunTool prints the message and the whole usage text after it.
// It is no base of BadOption, nor derived from it, so the order of their two handlers does not
// matter.
struct Usage : std::runtime_error {
  using std::runtime_error::runtime_error;
};
// A bad value of an option: one line, without the usage.
struct BadOption : std::runtime_error {
  using std::runtime_error::runtime_error;
};

// A file read for a command: a failure to get memory for it is told as a
// refusal of the file, in one line.
template <typename Read>
auto Reading(const std::string& path, Read read) {
  try {
    // The result type is that of the callable, so one wrapper serves parsed descriptions, element
    // sets and map runs alike.
    return read();
  } catch (const std::bad_alloc&) {
    throw ToolError(path + ": not enough memory to read it");
  } catch (const std::length_error&) {
    // A string or vector asked to grow past its maximum size throws this instead of bad_alloc.
    // RunTool has no handler for it, so it must become a ToolError here.
    throw ToolError(path + ": not enough memory to read it");
  }
}

// One command's arguments after Parse has sorted them; files keep the order of the command line.
struct Arguments {
  std::vector<std::string> files;
  // Keyed by the option with its dashes, such as "--out". Parse refuses a repeat, so a key has one
  // value and none is silently replaced.
  std::map<std::string, std::string> options;
  std::vector<std::string> flags;  // the options without a value that were given
  bool Has(const std::string& flag) const { return std::find(flags.begin(), flags.end(), flag) != flags.end(); }
};

// Sorts the arguments from index from on; RunTool passes 1 to skip the command's name. The two
// lists are the options this command knows, so one belonging to another command is refused. For
// example tle a.txt --out d gives files {a.txt} and options {--out: d}.
Arguments Parse(const std::vector<std::string>& args, size_t from, const std::vector<std::string>& valued,
                const std::vector<std::string>& flags = {}) {
  Arguments a;
  for (size_t i = from; i < args.size(); ++i) {
    const std::string& s = args[i];
    if (std::find(flags.begin(), flags.end(), s) != flags.end()) {
      // A flag may be repeated without harm and is stored once, unlike an option with a value.
      if (!a.Has(s)) a.flags.push_back(s);
      continue;
    }
    // Searching backwards from position 0 can match only at the start, so this is a prefix test.
    // An argument with a single dash is taken as a file name.
    if (s.rfind("--", 0) == 0) {
      if (std::find(valued.begin(), valued.end(), s) == valued.end()) throw Usage("unknown option " + text::Excerpt(s));
      // The option has been found in valued by now, so its text is one of our own and needs no
      // Excerpt.
      if (i + 1 >= args.size()) throw Usage(s + " needs a value");
      if (a.options.count(s)) throw Usage(text::Excerpt(s) + " given twice");
      // The next argument is taken whatever it looks like, so a value may begin with a dash, as in
      // --position -33,18,50.
      a.options[s] = args[++i];
      continue;
    }
    a.files.push_back(s);
  }
  return a;
}

// Splits a path at its last slash, returning the directory and setting name to the rest.
// "maps/K.DTA" gives "maps" and "K.DTA", a bare "K.DTA" gives ".", and "/K.DTA" keeps the slash
// itself as the directory.
std::string DirectoryOf(const std::string& path, std::string& name) {
  size_t slash = path.find_last_of('/');
  name = slash == std::string::npos ? path : path.substr(slash + 1);
  return slash == std::string::npos ? "." : path.substr(0, slash == 0 ? 1 : slash);
}

// Whether the directory has the file, its DOS name in any letter case (as the
// programs find it).
bool DirectoryHolds(const std::string& dir, std::string_view dosName) {
  // With an error code the iterator of a directory that cannot be opened is simply at its end, so
  // the answer is false and the later write reports the trouble.
  std::error_code ec;
  for (const auto& entry : std::filesystem::directory_iterator(dir, ec)) {
    std::string name = entry.path().filename().string();
    // Equal sizes must be checked first: std::equal is given no end for dosName and would read
    // past it.
    if (name.size() == dosName.size() &&
        std::equal(name.begin(), name.end(), dosName.begin(), [](char a, char b) {
          // toupper is undefined for negative values, which a plain char above 127 can be; hence
          // the casts.
          return std::toupper(static_cast<unsigned char>(a)) == std::toupper(static_cast<unsigned char>(b));
        }))
      return true;
  }
  return false;
}

int Build(const Arguments& a, std::ostream& out) {
  if (a.files.size() != 1) throw Usage("build takes one station description");
  // Left empty without --program, which passes the choice on to BuildFiles; only the empty mode
  // file below falls back to Orvela.
  std::optional<ProgramKind> program;
  if (auto p = a.options.find("--program"); p != a.options.end()) {
    if (p->second == "orvela") program = ProgramKind::Orvela;
    else if (p->second == "mirvalo") program = ProgramKind::Mirvalo;
    else throw Usage("--program is orvela or mirvalo, not " + text::Excerpt(p->second));
  }
  const std::string dir = a.options.count("--out") ? a.options.at("--out") : ".";
  std::vector<std::string> notes;
  // Reading covers both the read and the parse, but BuildFiles runs outside it, so memory lost
  // there is not blamed on the file.
  auto files = BuildFiles(Reading(a.files[0], [&] { return ParseIni(ReadWholeFile(a.files[0]), a.files[0]); }), program, notes);
  // The programs need a mode file: a description without schedules gets one
  // with none, unless the station has its mode file already.
  const bool hasModes = std::any_of(files.begin(), files.end(), [](const OutputFile& f) { return f.name == "XPMODES.DTA"; });
  if (!hasModes) {
    // The name is matched in any letter case, so a station with xpmodes.dta keeps it and gets no
    // second file beside it.
    if (DirectoryHolds(dir, "XPMODES.DTA")) notes.push_back("XPMODES.DTA: kept as it is (the description has no [modes])");
    else files.push_back(EmptyModeFile(program.value_or(ProgramKind::Orvela), notes));
  }
  // All files go in one call, and the notes are printed after it, so a refused write reports
  // nothing as done.
  WriteFilesAtomically(dir, files);
  for (const std::string& n : notes) out << dir << "/" << n << "\n";
  return 0;
}

int Elements(const Arguments& a, std::ostream& out) {
  if (a.files.empty()) throw Usage("tle takes one or more element set files");
  std::vector<ElementSource> sets;
  for (const std::string& f : a.files) {
    auto s = Reading(f, [&] { return ReadElementFile(f); });
    // The count passed is the zero-based place of this file's last set: 3 held and 2 new give 4.
    // The empty test matters because 0 + 0 - 1 would wrap to a huge size_t. Checking before the
    // insert lets a refusal name the file that went over.
    if (!s.empty()) CheckSetCount(sets.size() + s.size() - 1, f);
    sets.insert(sets.end(), std::make_move_iterator(s.begin()), std::make_move_iterator(s.end()));
  }
  // Items are split at commas and blank ones dropped, but spaces around a name stay for
  // ElementFileBytes to deal with. An empty list there means no --select was given, so a value
  // with only blanks is refused.
  std::vector<std::string> select;
  if (auto s = a.options.find("--select"); s != a.options.end()) {
    std::string name;
    std::istringstream in(s->second);
    while (std::getline(in, name, ','))
      if (name.find_first_not_of(" \t") != std::string::npos) select.push_back(name);
    if (select.empty()) throw Usage("--select needs satellite names");
  }
  const std::string dir = a.options.count("--out") ? a.options.at("--out") : ".";
  std::vector<std::string> notes;
  // The selection is resolved before anything is written, so a refused item leaves the RADAT.SAT
  // already there untouched.
  auto bytes = ElementFileBytes(sets, select, notes);
  WriteFilesAtomically(dir, {{"RADAT.SAT", bytes}});
  // The directory goes before the first note only; later notes stand on lines of their own.
  out << dir << "/";
  for (const std::string& n : notes) out << n << "\n";
  return 0;
}

int Map(const Arguments& a, std::ostream& out) {
  if (a.files.size() != 1) throw Usage("map takes one TopoJSON file of land polygons");
  // Here --out names the file itself, where build and tle take a directory.
  const std::string target = a.options.count("--out") ? a.options.at("--out") : "KARPISTE.DTA";
  auto raw = Reading(a.files[0], [&] { return RasteriseLand(ReadWholeFile(a.files[0]), a.files[0]); });
  // One entry of the table is kept back for the end record, so the runs may fill at most
  // kMapTableEntries - 1. The unfitted runs are kept for the count in the report.
  auto runs = FitRuns(raw, kMapTableEntries - 1);
  std::string name;
  // The writer takes a directory and names within it, so the target path has to be split first.
  std::string dir = DirectoryOf(target, name);
  WriteFilesAtomically(dir, {{name, MapFileBytes(runs)}});
  out << target << ": " << runs.size() << " land runs and the end record (" << raw.size()
      << " runs before merging; the programs' table holds " << kMapTableEntries << " entries)\n";
  // Draws the fitted runs, which are what the file holds, not the raw ones.
  if (a.Has("--ascii")) out << AsciiMap(runs);
  return 0;
}

int Dump(const Arguments& a, std::ostream& out) {
  if (a.files.empty()) throw Usage("dump takes one or more data files");
  std::optional<FileKind> as;
  if (auto k = a.options.find("--as"); k != a.options.end()) {
    as = KindFromWord(k->second);
    if (!as) throw Usage("--as: unknown kind " + text::Excerpt(k->second));
  }
  // The world map's some 800 runs belong to no description an operator
  // edits: a dump of several files (dump *.DTA) leaves it out unless asked for.
  const bool several = a.files.size() > 1;
  // Everything is gathered here and printed at the end, so a failure on a later file leaves no
  // half dump on the output.
  std::string text;
  for (const std::string& f : a.files) {
    // A kind given with --as holds for every file and overrides its name; otherwise the name
    // decides, and may give none.
    std::optional<FileKind> kind = as ? as : KindFromFileName(f);
    if (!text.empty()) text += "\n";
    if (kind == FileKind::Map && several && !as) {
      // The hash makes this line a remark within the description, and the map is skipped without
      // being read.
      text += "# " + f + ": the world map, left out (stationdata dump " + f + " prints it); build keeps the file\n";
      continue;
    }
    std::string s = ReadWholeFile(f);
    if (!kind) throw ToolError(f + ": not a station data file name; say which with --as KIND");
    text += DumpFile(*kind, std::vector<uint8_t>(s.begin(), s.end()), f);
  }
  out << text;
  return 0;
}

// A message as it goes to the terminal: each of its own lines (a refusal may
// list one line a set) with what would act on the terminal escaped.
std::string Shown(const std::string& message) {
  // Splits at newlines so that they survive while OneLine treats the text between them. "a\nb"
  // adds "a" and a newline in the loop, and "b" in the return.
  std::string shown;
  size_t at = 0;
  for (size_t end; (end = message.find('\n', at)) != std::string::npos; at = end + 1)
    shown += text::OneLine(std::string_view(message).substr(at, end - at)) + "\n";
  // The text after the last newline, or the whole message if it has none. No newline is added; the
  // caller does that.
  return shown + text::OneLine(std::string_view(message).substr(at));
}

// A real of an option, within its limits.
double RealOption(const std::string& option, const std::string& value, double low, double high,
                  const std::string& what) {
  char* end = nullptr;
  const double v = std::strtod(value.c_str(), &end);
  // An empty value needs its own test, since strtod then stops at the terminator just as after a
  // good number. "12x" stops at the x, while "nan", "inf" and "1e999" parse fully and are caught
  // by isfinite.
  if (value.empty() || *end != '\0' || !std::isfinite(v))
    throw BadOption(option + ": " + Quote(value) + " is not a number");
  // Both limits are themselves allowed, so a latitude of 90 passes.
  if (v < low || v > high) throw BadOption(option + ": " + text::Excerpt(value) + " is outside " + what);
  return v;
}

// Splits at commas and drops empty pieces, so "A,,B" gives A and B; spaces remain part of a name.
// It throws rather than return an empty list, which lets Passes use an empty list to mean that no
// names were given.
std::vector<std::string> NameList(const std::string& option, const std::string& value) {
  std::vector<std::string> names;
  std::string name;
  std::istringstream in(value);
  while (std::getline(in, name, ','))
    if (!name.empty()) names.push_back(name);
  if (names.empty()) throw BadOption(option + " needs satellite names");
  return names;
}

UtcInstant FromOption(const Arguments& a) {
  UtcInstant at;
  auto f = a.options.find("--from");
  if (f == a.options.end()) {
    // Without --from the window starts at the system clock's time in UTC, which still has to pass
    // the year test below.
    const std::time_t now = std::time(nullptr);
    std::tm utc{};
    gmtime_r(&now, &utc);
    // tm counts years from 1900 and months from 0: 124 and 0 become 2024 and 1.
    at = {utc.tm_year + 1900, utc.tm_mon + 1, utc.tm_mday, utc.tm_hour, utc.tm_min, utc.tm_sec};
  } else {
    std::string text = f->second;
    // One trailing Z is accepted and removed before parsing; the error message quotes the value as
    // it was typed.
    if (!text.empty() && (text.back() == 'Z' || text.back() == 'z')) text.pop_back();
    if (!platform::ParseClockStart(text, at.year, at.month, at.day, at.hour, at.minute, at.second))
      throw BadOption("--from: " + Quote(f->second) + " is not a UTC date and time YYYY-MM-DDTHH:MM:SS of the years " +
                      std::to_string(platform::kFirstYear) + "-" + std::to_string(platform::kLastYear));
  }
  // The programs' two-digit years stand for these years only.
  if (at.year < platform::kFirstYear || at.year > platform::kLastYear)
    throw BadOption("--from: the year " + std::to_string(at.year) + " is outside the programs' years " +
                    std::to_string(platform::kFirstYear) + "-" + std::to_string(platform::kLastYear));
  return at;
}

// Gives the observing site from --position alone, without reading the directory, or else from the
// station's own site record.
PlanSite SiteOption(const Arguments& a, const std::string& dir) {
  const bool site = a.options.count("--site"), position = a.options.count("--position");
  if (site && position) throw BadOption("--site and --position name the station twice: give one");
  if (position) {
    const std::string& value = a.options.at("--position");
    std::vector<std::string> parts;
    std::string part;
    std::istringstream in(value);
    while (std::getline(in, part, ',')) parts.push_back(part);
    // A missing number is caught in two places: "60,25" has two parts and fails here, while
    // "60,,10" has three and fails in RealOption on the empty one.
    if (parts.size() != 3) throw BadOption("--position: " + Quote(value) + " is not LAT,LON,HEIGHT_M");
    PlanSite s;
    s.name = "position";
    s.latitudeDeg = RealOption("--position", parts[0], -90, 90, "-90..90 degrees of latitude");
    // The range admits both ways of counting, so 335 and -25 can each be given for the same
    // meridian.
    s.longitudeDeg = RealOption("--position", parts[1], -180, 360, "-180..360 degrees of longitude");
    s.heightM = RealOption("--position", parts[2], -500, 9000, "-500..9000 m of height");
    return s;
  }
  long number = 1;
  // Without --site the test stops at once and number stays 1, the default site.
  if (site && (!text::DecimalNumber(a.options.at("--site"), 1, number) || number < 1 || number > kSiteRecords))
    throw BadOption("--site: " + Quote(a.options.at("--site")) + " is not a site number 1-6");
  return ReadSite(dir, static_cast<int>(number));
}

// The satellites named, in that order, or every one of the catalogue; a
// damaged set is refused with a line, a name not in the catalogue ends the run.
std::vector<PlanSatellite> Chosen(const StationCatalogue& catalogue, const std::vector<std::string>* names,
                                  const std::string& option, std::ostream& err) {
  std::vector<PlanSatellite> chosen;
  // Names in the catalogue are in code page 437, so both lambdas take that form and convert only
  // for display.
  auto damaged = [&](const std::string& cp437) {
    return std::find(catalogue.damaged.begin(), catalogue.damaged.end(), cp437) != catalogue.damaged.end();
  };
  // Only reports: the caller skips the satellite and the run goes on with the others.
  auto refuse = [&](const std::string& cp437) {
    err << "stationdata: " << text::ToUtf8(cp437)
        << ": its element set in RADAT.SAT cannot describe an orbit (the programs refuse it); left out\n";
  };
  // With no names given, each damaged set is reported and the sound ones are returned in the
  // catalogue's order.
  if (!names) {
    for (const std::string& d : catalogue.damaged) refuse(d);
    return catalogue.satellites;
  }
  for (const std::string& utf8 : *names) {
    // The typed name is UTF-8 and must be converted first, as the comparison is byte by byte.
    const std::string cp437 = text::Dos(utf8);
    auto found = std::find_if(catalogue.satellites.begin(), catalogue.satellites.end(),
                              [&](const PlanSatellite& s) { return s.name == cp437; });
    if (found != catalogue.satellites.end()) {
      chosen.push_back(*found);
      continue;
    }
    // Tested after the sound sets, to tell a satellite that is present but unusable from one that
    // is not there at all; only the latter ends the run.
    if (damaged(cp437)) {
      refuse(cp437);
      continue;
    }
    std::string listed;
    for (const PlanSatellite& s : catalogue.satellites) listed += (listed.empty() ? "" : ", ") + text::ToUtf8(s.name);
    throw BadOption(option + ": no satellite " + Quote(utf8) + " in RADAT.SAT (it holds " + listed + ")");
  }
  return chosen;
}

// Fills the request from the options, plans, and prints. Option errors here are BadOption, so the
// operator gets one line and not the long usage text. Refusals and notices go to err, which keeps
// the table or JSON on out clean for another program to read.
int Passes(const Arguments& a, std::ostream& out, std::ostream& err) {
  if (!a.files.empty()) throw BadOption("passes takes no file (the station directory is --dir DIR): " + text::Excerpt(a.files[0]));
  PlanRequest rq;
  if (auto p = a.options.find("--program"); p != a.options.end()) {
    if (p->second == "orvela") rq.variant = &kOrvela;
    else if (p->second == "mirvalo") rq.variant = &kMirvalo;
    else throw BadOption("--program is orvela or mirvalo, not " + text::Excerpt(p->second));
  }
  rq.from = FromOption(a);
  if (a.options.count("--hours"))
    rq.hours = RealOption("--hours", a.options.at("--hours"), 0, kSearchLimitDays * 24,
                          "0..336 hours, the search's 14 days");
  // RealOption lets its lower limit through, so a window of 0 hours has to be refused here.
  if (!(rq.hours > 0)) throw BadOption("--hours: the window needs a length above 0");
  if (a.options.count("--min-el"))
    rq.minElevation = RealOption("--min-el", a.options.at("--min-el"), 0, 90, "0..90 degrees");
  const bool pair = a.options.count("--pair");
  if (pair && a.options.count("--select")) throw BadOption("--pair names the satellites: leave out --select");
  std::vector<std::string> names;
  if (pair) {
    names = NameList("--pair", a.options.at("--pair"));
    if (names.size() != 2) throw BadOption("--pair takes two satellites, A,B");
    // The names are compared as typed, before the catalogue is read.
    if (names[0] == names[1]) throw BadOption("--pair: " + text::Excerpt(names[0]) + " twice; the alternation is of two satellites");
  } else if (a.options.count("--select")) {
    names = NameList("--select", a.options.at("--select"));
  }
  const std::string dir = a.options.count("--dir") ? a.options.at("--dir") : ".";
  rq.site = SiteOption(a, dir);
  // The variant is passed along, so --program has to be settled before this point.
  const StationCatalogue catalogue = ReadStationCatalogue(dir, *rq.variant);
  // A null pointer asks Chosen for every satellite; the option's name is passed for its error
  // message.
  rq.satellites = Chosen(catalogue, names.empty() ? nullptr : &names, pair ? "--pair" : "--select", err);

  // Chosen may have left out a damaged set, so two names do not guarantee two satellites for
  // PlanPair.
  if (pair && rq.satellites.size() != 2) throw ToolError("--pair: the alternation needs both satellites");
  // An ordinary plan is wrapped as a PairPlan with an empty second part, so the refusals, notices
  // and plot below need one path for both.
  const PairPlan plan = pair ? PlanPair(rq) : PairPlan{PlanPasses(rq), {}};
  for (const std::string& r : plan.refusals) err << "stationdata: " << r << "\n";
  for (const std::string& n : plan.notices) err << "stationdata: " << n << "\n";
  // Checked again because planning itself can refuse a satellite; the reasons have been printed by
  // then.
  if (pair && !plan.refusals.empty()) throw ToolError("--pair: the alternation needs both satellites");
  // As many refusals as satellites means none is left: two chosen and two refused end the run, two
  // and one go on.
  if (rq.satellites.empty() || plan.refusals.size() == rq.satellites.size())
    throw ToolError("no satellite left to plan for");
  const bool json = a.Has("--json");
  if (pair) out << (json ? PairJson(plan) : PairText(rq, plan));
  else out << (json ? PassesJson(plan.passes) : PassTable(rq, plan.passes));
  // The plot comes after the printed passes, so if it fails the table is already out, though the
  // exit code is 1.
  if (auto plot = a.options.find("--plot"); plot != a.options.end()) {
    std::string error;
    if (!WriteSkyPlot(plot->second, PlanTitle(rq), plan.passes, error)) throw ToolError(plot->second + ": " + error);
  }
  return 0;
}

}  // namespace

// The entry point: streams are passed in, so a test can run the tool in its own process and read
// back the code and both outputs.
int RunTool(const std::vector<std::string>& args, std::ostream& out, std::ostream& err) {
  try {
    // Help is looked for anywhere before parsing, so tle x --help prints the usage even though
    // --help is no option of tle.
    const bool help = std::any_of(args.begin(), args.end(), [](const std::string& a) { return a == "--help" || a == "-h"; });
    // The empty test comes first, as args[0] does not exist without arguments.
    if (args.empty() || help || args[0] == "help") {
      (args.empty() ? err : out) << kUsage;
      // No arguments at all counts as a mistake, with the usage on err and code 2; help that was
      // asked for goes to out with code 0.
      return args.empty() ? 2 : 0;
    }
    const std::string& command = args[0];
    // The lists given to Parse are the full set of options a command accepts; a new option must be
    // added here as well as in the usage text.
    if (command == "build") return Build(Parse(args, 1, {"--out", "--program"}), out);
    if (command == "tle") return Elements(Parse(args, 1, {"--out", "--select"}), out);
    if (command == "map") return Map(Parse(args, 1, {"--out"}, {"--ascii"}), out);
    if (command == "dump") return Dump(Parse(args, 1, {"--as"}), out);
    if (command == "passes")
      return Passes(Parse(args, 1,
                          {"--dir", "--site", "--position", "--from", "--hours", "--select", "--pair", "--min-el",
                           "--program", "--plot"},
                          {"--json"}),
                    out, err);
    throw Usage("unknown command " + text::Excerpt(command));
  } catch (const BadOption& b) {
    err << "stationdata: " << Shown(b.what()) << "\n";
    return 2;
  } catch (const Usage& u) {
    err << "stationdata: " << Shown(u.what()) << "\n" << kUsage;
    return 2;
  } catch (const ToolError& e) {
    err << "stationdata: " << Shown(e.what()) << "\n";
    // Code 1 tells a caller that the command line was understood but the work was refused.
    return 1;
  } catch (const std::bad_alloc&) {
    // Reached when memory runs out outside Reading, where no one file can be named.
    err << "stationdata: not enough memory; nothing written\n";
    return 1;
  }
}

}  // namespace stationdata
