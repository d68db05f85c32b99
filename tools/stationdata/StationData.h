// The station data tool: writes every data file of a station from one
// readable description, imports element sets, builds the world map from land
// polygons, and prints any data file back in the form it reads.
#pragma once
#include <cstdint>
#include <functional>
#include <optional>
#include <istream>
#include <ostream>
#include <stdexcept>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

namespace stationdata {

// A refused input. The text names the file, the line and the field.
struct ToolError : std::runtime_error {
  using std::runtime_error::runtime_error;
};

// The front of a message about one line of a file: "file:line: ".
inline std::string Where(const std::string& file, int line) { return file + ":" + std::to_string(line) + ": "; }

// A piece of an input file or of the command line as a message quotes it:
// in double quotes, with what would act on a terminal escaped, cut short
// (text::Excerpt).
std::string Quote(std::string_view outside);

// Reading input files within bounds. A file read whole (a JSON or XML
// document, a description, a data file) is refused beyond kMaxWholeFileBytes
// before it is read; a file of lines is read a line at a time, and a line
// longer than kMaxLineBytes is refused with its file and line.
constexpr size_t kMaxWholeFileBytes = size_t{64} << 20;
constexpr size_t kMaxLineBytes = size_t{1} << 16;
std::string ReadWholeFile(const std::string& path);
// The next line of in without its LF; false at the end.
bool ReadLine(std::istream& in, std::string& line, const std::string& fileName, int lineNo);
// The element sets read are kept until RADAT.SAT is written: a file (and a
// run) holds at most kMaxElementSets of them, several times the whole public
// catalogue. Refuses a set beyond the bound, counted from 0.
constexpr size_t kMaxElementSets = 100000;
void CheckSetCount(size_t count, const std::string& fileName);

// The station description: [section] headings and key = value lines.
struct IniEntry {
  std::string key, value;  // value as written (UTF-8), surrounding blanks removed
  int line = 0;
};
struct IniSection {
  std::string name;
  int line = 0;
  std::vector<IniEntry> entries;
};
struct IniDocument {
  std::string fileName;
  std::vector<IniSection> sections;
};
IniDocument ParseIni(std::string_view text, const std::string& fileName);

// Splits a value into blank-separated words; "..." keeps blanks inside a word.
// A quote left open, or one inside a word, is described in *problem.
std::vector<std::string> SplitWords(std::string_view value, std::string* problem = nullptr);

// UTF-8 text of a description or a name line -> the CP437 bytes of a data
// file, at most `capacity` characters. False, with the reason in `problem`,
// for a text that cannot be stored or that the console would take as
// control characters.
bool TextToCp437(std::string_view utf8, size_t capacity, std::string& cp437, std::string& problem);

enum class ProgramKind { Orvela, Mirvalo };
int ModeRecordSize(ProgramKind program);

struct OutputFile {
  std::string name;
  std::vector<uint8_t> bytes;
};

// Every data file the description has sections for, in memory; nothing is
// written. notes receives one line per file saying what it holds.
std::vector<OutputFile> BuildFiles(const IniDocument& doc, std::optional<ProgramKind> program,
                                   std::vector<std::string>& notes);

// A mode file without schedules (seven empty records of the program's size),
// which both programs take as "no modes": for a station whose description has
// no [modes], so that the programs find the file they need.
OutputFile EmptyModeFile(ProgramKind program, std::vector<std::string>& notes);

enum class FileKind { Setup, Sites, Frequencies, Azimuth, Elevation, Modes, Elements, Map };
std::optional<FileKind> KindFromFileName(std::string_view path);  // by the DOS name, any case
std::optional<FileKind> KindFromWord(std::string_view word);      // setup, sites, ... for --as
// The description text of one data file; building it gives the same bytes.
std::string DumpFile(FileKind kind, const std::vector<uint8_t>& bytes, const std::string& fileName);
// The shortest decimal text that stores as the same 48-bit real.
std::string RealText48(double value);
// A value in a message: ten significant digits at most.
std::string Number(double value);

// Element sets in the two-line form, each with its name line.
struct TwoLineSet {
  std::string name;            // the name line, blanks and a leading "0 " removed
  std::string line1, line2;
  std::string fileName;
  int nameLine = 0;            // line number of the name line in its file
};
// All sets of a file; a line with a bad checksum or out of place is refused.
std::vector<TwoLineSet> ReadTwoLineSets(std::string_view text, const std::string& fileName);
std::vector<TwoLineSet> ReadTwoLineSets(std::istream& in, const std::string& fileName);

// Element sets in the Orbit Mean-Elements Message (OMM) forms that tracking
// sites publish: each set its keywords and their values as written.
struct OmmValue {
  std::string keyword, text;  // a JSON number: its text, and isNumber with the number
  bool isNumber = false;
  double number = 0;
  int line = 0;  // its line in the file, where the form tells it (0: not told)
};
struct OmmSet {
  std::string name;  // OBJECT_NAME, UTF-8, surrounding blanks removed
  std::string fileName;
  int index = 0;     // 1 for the first set of its file
  int line = 0;      // CSV: the line of its values; XML: its <omm>; JSON: 0
  std::vector<OmmValue> values;
  const OmmValue* Find(std::string_view keyword) const;
  // The front of a message about a value of the set (or the set itself):
  // its line when the form tells it, otherwise the set's place in its file.
  std::string Place(const OmmValue* value = nullptr) const;
};
enum class ElementForm { TwoLine, OmmJson, OmmCsv, OmmXml };
// The form of a file of element sets, told by its content: JSON from its
// first character, XML from its first tag, CSV from a header line of
// keywords; anything else is read as two-line sets.
ElementForm FormOfElementFile(std::string_view text);
// The sets of an OMM file in the given form; a file that is not one, or a
// set without its OBJECT_NAME, is refused. The values are checked when the
// set is taken (ElementsFromOmm).
std::vector<OmmSet> ReadOmmSets(std::string_view text, const std::string& fileName, ElementForm form);
// The sets of an OMM in CSV, read a line at a time.
std::vector<OmmSet> ReadOmmCsv(std::istream& in, const std::string& fileName);

// A set of any form, as the import takes it.
using ElementSource = std::variant<TwoLineSet, OmmSet>;
// The sets of a file in the form its content shows (or the form given).
std::vector<ElementSource> ReadElementSets(std::string_view text, const std::string& fileName);
std::vector<ElementSource> ReadElementSets(std::string_view text, const std::string& fileName, ElementForm form);
// The sets of a file read from its path in the form its start shows:
// two-line sets and CSV a line at a time, JSON and XML whole (within
// kMaxWholeFileBytes).
std::vector<ElementSource> ReadElementFile(const std::string& path);
const std::string& NameOf(const ElementSource& set);

// The catalogue number of a set: its NORAD_CAT_ID, or the two-line set's
// (Alpha-5 included: A0001 is 100001); none where the set gives none.
std::optional<long> CatalogueNumberOf(const ElementSource& set);
// A catalogue number as written: up to nine digits, or Alpha-5.
std::optional<long> CatalogueNumberText(std::string_view text);
// The epoch as a two-line set writes it (18020.89808844), whatever the form;
// an OMM EPOCH that is no date and time, as it is written.
std::string EpochTextOf(const ElementSource& set);
// The front of a message about a set: its file and name line (or place).
std::string PlaceOf(const ElementSource& set);

// A set chosen for RADAT.SAT and the name it is stored under: what the
// catalogue lists and the frequency entries, schedules and CAT files name.
struct ChosenSet {
  const ElementSource* set = nullptr;
  std::string name;   // UTF-8, 2 to 13 characters
  std::string cp437;  // the same, as stored
};
// The sets to write, in order. Without a selection every set, each under its
// published name, or where that is longer than 13 characters under its
// designation in parentheses or else the part before them. A selection's
// items (NAME=ITEM, or ITEM) each choose one set by its whole name, its
// designation in parentheses, the part before them or its catalogue number;
// the set is stored under NAME, or under ITEM as typed, or (chosen by its
// number) under its shortened published name. A later set of the same object
// replaces an earlier one. Names that cannot be stored, items that choose no
// set or several, and two sets of one stored name are refused.
std::vector<ChosenSet> ChooseElementSets(const std::vector<ElementSource>& sets,
                                         const std::vector<std::string>& select);

// One RADAT.SAT record's values.
struct ElementValues {
  std::string name;  // CP437; the name chosen with the set (ChooseElementSets)
  int epochYear = 0;
  double epochDay = 0, inclination = 0, raan = 0, eccentricity = 0, argPerigee = 0, meanAnomaly = 0,
         meanMotion = 0, decayRate = 0, epochOrbit = 0, semiMajorAxis = 0;
};
// The values of a set, within the limits of the programs' element sets; a
// value that is missing, no number or beyond them is refused with its file,
// set and field. The name is left empty: it is the chosen one.
ElementValues ElementsFromTwoLine(const TwoLineSet& set);
ElementValues ElementsFromOmm(const OmmSet& set);
// RADAT.SAT (49 records) from the sets, or from those chosen by select, in
// that order (ChooseElementSets). More than 49 is refused.
std::vector<uint8_t> ElementFileBytes(const std::vector<ElementSource>& sets, const std::vector<std::string>& select,
                                      std::vector<std::string>& notes);

// World map: horizontal land runs, one map row per degree of latitude (row
// 100 at the equator, 25 to 175), columns at 1.6 per degree (320 at Greenwich).
struct MapRun {
  int row = 0, startX = 0, endX = 0;
  bool operator==(const MapRun& o) const { return row == o.row && startX == o.startX && endX == o.endX; }
};
constexpr int kMapTableEntries = 800;  // the programs' table, end record included
constexpr int kMapFirstRow = 25, kMapLastRow = 175;
// The land of a TopoJSON topology (its "land" object, or its first) as runs.
std::vector<MapRun> RasteriseLand(std::string_view topoJson, const std::string& fileName);
// At most maxRuns runs: closes the narrowest gaps between runs of a row or
// drops the smallest islands, whichever changes fewer pixels.
std::vector<MapRun> FitRuns(std::vector<MapRun> runs, size_t maxRuns);
std::vector<uint8_t> MapFileBytes(const std::vector<MapRun>& runs);
std::vector<MapRun> MapRunsFromFile(const std::vector<uint8_t>& bytes, const std::string& fileName);
// Every second map row and every fourth column: '#' land, '.' sea.
std::string AsciiMap(const std::vector<MapRun>& runs);
bool IsLand(const std::vector<MapRun>& runs, double latitudeDeg, double longitudeDeg);

// Writes every file under a temporary name of its own first (created
// afresh, never through a link, and flushed to the disk) and renames them
// only when all are written, so a failure leaves the directory as it was.
// The directory is locked meanwhile: a second writer waits up to lockWaitMs
// and is then refused. A target that is there but is no plain file (or a
// link) is refused before anything is written; a rename that still fails
// says which files were already replaced.
constexpr int kLockWaitMs = 10000;
void WriteFilesAtomically(const std::string& directory, const std::vector<OutputFile>& files);
using RenameFunction = std::function<int(const std::string& from, const std::string& to)>;
void WriteFilesAtomically(const std::string& directory, const std::vector<OutputFile>& files,
                          const RenameFunction& rename, int lockWaitMs = kLockWaitMs);

// The command line: 0 on success, 1 with a message on err for a refused input,
// 2 for a usage error.
int RunTool(const std::vector<std::string>& args, std::ostream& out, std::ostream& err);

}  // namespace stationdata
