// The command line of the station data tool.
#include <algorithm>
#include <cctype>
#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>

#include "StationData.h"

namespace stationdata {

namespace {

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
    "      it is the one file, or with --as map)\n";

struct Usage : std::runtime_error {
  using std::runtime_error::runtime_error;
};

std::string ReadWhole(const std::string& path) {
  std::error_code ec;
  if (std::filesystem::is_directory(path, ec)) throw ToolError(path + ": is a directory, not a file");
  std::ifstream in(path, std::ios::binary);
  if (!in) throw ToolError(path + ": cannot be read");
  std::ostringstream s;
  s << in.rdbuf();
  return s.str();
}

struct Arguments {
  std::vector<std::string> files;
  std::map<std::string, std::string> options;
  bool ascii = false;
};

Arguments Parse(const std::vector<std::string>& args, size_t from, const std::vector<std::string>& valued) {
  Arguments a;
  for (size_t i = from; i < args.size(); ++i) {
    const std::string& s = args[i];
    if (s == "--ascii") { a.ascii = true; continue; }
    if (s.rfind("--", 0) == 0) {
      if (std::find(valued.begin(), valued.end(), s) == valued.end()) throw Usage("unknown option " + s);
      if (i + 1 >= args.size()) throw Usage(s + " needs a value");
      if (a.options.count(s)) throw Usage(s + " given twice");
      a.options[s] = args[++i];
      continue;
    }
    a.files.push_back(s);
  }
  return a;
}

std::string DirectoryOf(const std::string& path, std::string& name) {
  size_t slash = path.find_last_of('/');
  name = slash == std::string::npos ? path : path.substr(slash + 1);
  return slash == std::string::npos ? "." : path.substr(0, slash == 0 ? 1 : slash);
}

// Whether the directory has the file, its DOS name in any letter case (as the
// programs find it).
bool DirectoryHolds(const std::string& dir, std::string_view dosName) {
  std::error_code ec;
  for (const auto& entry : std::filesystem::directory_iterator(dir, ec)) {
    std::string name = entry.path().filename().string();
    if (name.size() == dosName.size() &&
        std::equal(name.begin(), name.end(), dosName.begin(), [](char a, char b) {
          return std::toupper(static_cast<unsigned char>(a)) == std::toupper(static_cast<unsigned char>(b));
        }))
      return true;
  }
  return false;
}

int Build(const Arguments& a, std::ostream& out) {
  if (a.files.size() != 1) throw Usage("build takes one station description");
  std::optional<ProgramKind> program;
  if (auto p = a.options.find("--program"); p != a.options.end()) {
    if (p->second == "orvela") program = ProgramKind::Orvela;
    else if (p->second == "mirvalo") program = ProgramKind::Mirvalo;
    else throw Usage("--program is orvela or mirvalo, not " + p->second);
  }
  const std::string dir = a.options.count("--out") ? a.options.at("--out") : ".";
  std::vector<std::string> notes;
  auto files = BuildFiles(ParseIni(ReadWhole(a.files[0]), a.files[0]), program, notes);
  // The programs need a mode file: a description without schedules gets one
  // with none, unless the station has its mode file already.
  const bool hasModes = std::any_of(files.begin(), files.end(), [](const OutputFile& f) { return f.name == "XPMODES.DTA"; });
  if (!hasModes) {
    if (DirectoryHolds(dir, "XPMODES.DTA")) notes.push_back("XPMODES.DTA: kept as it is (the description has no [modes])");
    else files.push_back(EmptyModeFile(program.value_or(ProgramKind::Orvela), notes));
  }
  WriteFilesAtomically(dir, files);
  for (const std::string& n : notes) out << dir << "/" << n << "\n";
  return 0;
}

int Elements(const Arguments& a, std::ostream& out) {
  if (a.files.empty()) throw Usage("tle takes one or more element set files");
  std::vector<ElementSource> sets;
  for (const std::string& f : a.files) {
    auto s = ReadElementSets(ReadWhole(f), f);
    sets.insert(sets.end(), s.begin(), s.end());
  }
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
  auto bytes = ElementFileBytes(sets, select, notes);
  WriteFilesAtomically(dir, {{"RADAT.SAT", bytes}});
  out << dir << "/";
  for (const std::string& n : notes) out << n << "\n";
  return 0;
}

int Map(const Arguments& a, std::ostream& out) {
  if (a.files.size() != 1) throw Usage("map takes one TopoJSON file of land polygons");
  const std::string target = a.options.count("--out") ? a.options.at("--out") : "KARPISTE.DTA";
  auto raw = RasteriseLand(ReadWhole(a.files[0]), a.files[0]);
  auto runs = FitRuns(raw, kMapTableEntries - 1);
  std::string name;
  std::string dir = DirectoryOf(target, name);
  WriteFilesAtomically(dir, {{name, MapFileBytes(runs)}});
  out << target << ": " << runs.size() << " land runs and the end record (" << raw.size()
      << " runs before merging; the programs' table holds " << kMapTableEntries << " entries)\n";
  if (a.ascii) out << AsciiMap(runs);
  return 0;
}

int Dump(const Arguments& a, std::ostream& out) {
  if (a.files.empty()) throw Usage("dump takes one or more data files");
  std::optional<FileKind> as;
  if (auto k = a.options.find("--as"); k != a.options.end()) {
    as = KindFromWord(k->second);
    if (!as) throw Usage("--as: unknown kind " + k->second);
  }
  // The world map's some 800 runs belong to no description an operator
  // edits: a dump of several files (dump *.DTA) leaves it out unless asked for.
  const bool several = a.files.size() > 1;
  std::string text;
  for (const std::string& f : a.files) {
    std::optional<FileKind> kind = as ? as : KindFromFileName(f);
    if (!text.empty()) text += "\n";
    if (kind == FileKind::Map && several && !as) {
      text += "# " + f + ": the world map, left out (stationdata dump " + f + " prints it); build keeps the file\n";
      continue;
    }
    std::string s = ReadWhole(f);
    if (!kind) throw ToolError(f + ": not a station data file name; say which with --as KIND");
    text += DumpFile(*kind, std::vector<uint8_t>(s.begin(), s.end()), f);
  }
  out << text;
  return 0;
}

}  // namespace

int RunTool(const std::vector<std::string>& args, std::ostream& out, std::ostream& err) {
  try {
    if (args.empty() || args[0] == "--help" || args[0] == "-h" || args[0] == "help") {
      (args.empty() ? err : out) << kUsage;
      return args.empty() ? 2 : 0;
    }
    const std::string& command = args[0];
    if (command == "build") return Build(Parse(args, 1, {"--out", "--program"}), out);
    if (command == "tle") return Elements(Parse(args, 1, {"--out", "--select"}), out);
    if (command == "map") return Map(Parse(args, 1, {"--out"}), out);
    if (command == "dump") return Dump(Parse(args, 1, {"--as"}), out);
    throw Usage("unknown command " + command);
  } catch (const Usage& u) {
    err << "stationdata: " << u.what() << "\n" << kUsage;
    return 2;
  } catch (const ToolError& e) {
    err << "stationdata: " << e.what() << "\n";
    return 1;
  }
}

}  // namespace stationdata
