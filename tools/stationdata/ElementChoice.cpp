// Which of the published element sets RADAT.SAT is written from, and the
// name each is stored under: the catalogue lists 13 characters of it, and the
// frequency entries, schedules and CAT files name the satellite by it. The
// tracking sites publish most amateur satellites as "PROJECT (DESIGNATION)",
// "OSCAR 7 (AO-7)", longer than that; the operator names them AO-7.
#include <algorithm>
#include <cctype>

#include "StationData.h"
#include "platform/pc/Text.h"
#include "orbit/ElementSet.h"

namespace stationdata {

namespace {

std::string Trim(std::string_view s) {
  const size_t a = s.find_first_not_of(" \t");
  if (a == std::string_view::npos) return "";
  return std::string(s.substr(a, s.find_last_not_of(" \t") - a + 1));
}

// The parts of a published name of the form "PROJECT (DESIGNATION)"; both
// empty when the name has no parentheses.
struct NameParts {
  std::string designation, before;
};

NameParts PartsOf(const std::string& name) {
  NameParts p;
  const size_t open = name.find('(');
  const size_t close = open == std::string::npos ? open : name.find(')', open + 1);
  if (close == std::string::npos) return p;
  p.designation = Trim(name.substr(open + 1, close - open - 1));
  p.before = Trim(name.substr(0, open));
  return p;
}

enum class Fit { Stored, TooLong, TooShort, BadText };

// Whether a name can be stored as it is (2 to 13 characters of code page
// 437), with its stored text, or why not.
Fit Storable(const std::string& name, std::string& cp437, std::string& problem) {
  // The capacity in bytes is no smaller than the count of characters.
  if (!TextToCp437(name, name.size(), cp437, problem)) return Fit::BadText;
  if (cp437.size() > static_cast<size_t>(kCatalogueNameLength)) return Fit::TooLong;
  if (cp437.size() < 2) return Fit::TooShort;
  return Fit::Stored;
}

bool Fits(const std::string& name) {
  std::string cp437, problem;
  return Storable(name, cp437, problem) == Fit::Stored;
}

// A published name as it is stored: the name itself when it fits, else its
// designation in parentheses, else the part before them.
std::optional<ChosenSet> Shortened(const ElementSource& set) {
  const std::string& name = NameOf(set);
  const NameParts parts = PartsOf(name);
  for (const std::string& form : {name, parts.designation, parts.before}) {
    ChosenSet c{&set, form, {}};
    std::string problem;
    if (!form.empty() && Storable(form, c.cp437, problem) == Fit::Stored) return c;
  }
  return std::nullopt;
}

// A name to offer for a set that has none that fits: its first words that
// fit (without words of no letter or digit at the end), else "NAME".
std::string SuggestedName(const std::string& published) {
  std::string taken;
  size_t at = 0;
  while (at < published.size()) {
    const size_t end = std::min(published.find(' ', at), published.size());
    const std::string longer = Trim(published.substr(0, end));
    if (!Fits(longer)) break;
    taken = longer;
    at = end + 1;
  }
  while (!taken.empty()) {
    const size_t blank = taken.rfind(' ');
    const std::string last = blank == std::string::npos ? taken : taken.substr(blank + 1);
    if (std::any_of(last.begin(), last.end(), [](char c) { return std::isalnum(static_cast<unsigned char>(c)); }))
      break;
    taken = blank == std::string::npos ? "" : Trim(taken.substr(0, blank));
  }
  return taken.size() >= 2 ? taken : "NAME";
}

// A --select value as the operator would type it in the shell.
std::string ShellWord(const std::string& typed) {
  // What would act on the terminal is shown escaped, as in every message,
  // and a word longer than any name (no one types it) cut short.
  constexpr size_t kLongest = 60;
  const std::string text = typed.size() > kLongest ? text::Excerpt(typed, kLongest) : text::OneLine(typed);
  if (text.find_first_of("\"$`\\!") == std::string::npos) return "\"" + text + "\"";
  std::string quoted = "'";
  for (char c : text) quoted += c == '\'' ? std::string("'\\''") : std::string(1, c);
  return quoted + "'";
}

std::string NumberText(const ElementSource& set) {
  const std::optional<long> number = CatalogueNumberOf(set);
  return number ? std::to_string(*number) : "(no catalogue number)";
}

// The item of NAME=ITEM that takes the set: its number, or its whole name.
std::string ItemFor(const ElementSource& set) {
  const std::optional<long> number = CatalogueNumberOf(set);
  return number ? std::to_string(*number) : NameOf(set);
}

// A set as the messages show it: its place, published name and number.
std::string Described(const ElementSource& set) {
  return PlaceOf(set) + Quote(NameOf(set)) + " " + NumberText(set);
}

// The same object published twice (in two files, or once again): the same
// catalogue number, or the same name where a set gives no number.
bool SameObject(const ElementSource& a, const ElementSource& b) {
  const std::optional<long> na = CatalogueNumberOf(a), nb = CatalogueNumberOf(b);
  if (na && nb) return *na == *nb;
  return NameOf(a) == NameOf(b);
}

bool NameMatches(const ElementSource& set, const std::string& item) {
  const std::string& name = NameOf(set);
  if (name == item) return true;
  const NameParts parts = PartsOf(name);
  return !parts.designation.empty() && (parts.designation == item || parts.before == item);
}

std::string Lower(std::string s) {
  for (char& c : s) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return s;
}

// The refusal of an item that matches nothing, with the published names
// that hold it (in any letter case), which the operator may have meant.
std::string Unknown(const std::string& item, bool isNumber, const std::vector<ElementSource>& sets) {
  std::string text = isNumber ? "--select: no element set of catalogue number " + item
                              : "--select: no element set named " + Quote(item);
  constexpr size_t kShown = 12;
  std::vector<std::string> near;
  size_t more = 0;
  for (const ElementSource& s : sets) {
    if (Lower(NameOf(s)).find(Lower(item)) == std::string::npos) continue;
    const std::string entry = Quote(NameOf(s)) + " " + NumberText(s);
    if (std::find(near.begin(), near.end(), entry) != near.end()) continue;
    if (near.size() < kShown) near.push_back(entry);
    else ++more;
  }
  for (size_t i = 0; i < near.size(); ++i) text += (i == 0 ? "; names that contain it: " : ", ") + near[i];
  if (more) text += ", and " + std::to_string(more) + " more";
  return text;
}

std::string Ambiguous(const std::string& item, const std::string& name,
                      const std::vector<const ElementSource*>& found) {
  std::string text = "--select: " + std::to_string(found.size()) + " element sets named " + Quote(item) +
                     "; choose one by its catalogue number, --select " +
                     ShellWord((name.empty() ? item : name) + "=NUMBER") + ":";
  for (const ElementSource* s : found) text += "\n  " + Described(*s) + ", epoch " + EpochTextOf(*s);
  return text;
}

// The name of a set chosen by an item: NAME of NAME=ITEM, the item as typed,
// or (chosen by its number) the published name, shortened. Empty, with the
// refusal in `refusal`, when that name cannot be stored.
std::string StoredName(const ElementSource& set, const std::string& name, const std::string& item, bool byName,
                       std::string& cp437, std::string& refusal) {
  if (name.empty() && !byName) {
    if (std::optional<ChosenSet> c = Shortened(set)) {
      cp437 = c->cp437;
      return c->name;
    }
    refusal = "--select: " + text::Excerpt(item) + " is " + Quote(NameOf(set)) +
              ", longer than 13 characters and without a designation in parentheses that fits; name it: --select " +
              ShellWord(SuggestedName(NameOf(set)) + "=" + item);
    return "";
  }
  const std::string stored = name.empty() ? item : name;
  std::string problem;
  switch (Storable(stored, cp437, problem)) {
    case Fit::Stored: return stored;
    case Fit::BadText: refusal = "--select: the name " + problem; break;
    case Fit::TooShort:
      refusal = "--select: the name " + Quote(stored) + " is shorter than 2 characters, which marks an empty slot";
      break;
    case Fit::TooLong: {
      // Chosen by its whole name: its shorter form chooses it too.
      const std::optional<ChosenSet> shorter = name.empty() ? Shortened(set) : std::nullopt;
      refusal = "--select: the name " + Quote(stored) +
                " is longer than 13 characters, what the catalogue shows and frequency entries and schedules "
                "name; " +
                (shorter ? "choose the set as " + ShellWord(shorter->name)
                         : "name it: --select " + ShellWord(SuggestedName(stored) + "=" + item));
      break;
    }
  }
  return "";
}

std::vector<ChosenSet> ChosenBySelect(const std::vector<ElementSource>& sets, const std::vector<std::string>& select) {
  std::vector<ChosenSet> chosen;
  std::vector<std::string> typed;  // the item of each chosen set, for the messages
  std::vector<std::string> problems;
  for (const std::string& raw : select) {
    const std::string whole = Trim(raw);
    if (whole.empty()) continue;
    std::string name, item = whole;
    if (const size_t eq = whole.find('='); eq != std::string::npos) {
      name = Trim(whole.substr(0, eq));
      item = Trim(whole.substr(eq + 1));
      if (name.empty() || item.empty()) {
        problems.push_back("--select: " + Quote(whole) + ": NAME=ITEM stores the set that ITEM chooses under NAME");
        continue;
      }
    }
    const std::optional<long> number = CatalogueNumberText(item);
    std::vector<const ElementSource*> found;
    std::vector<bool> byName;  // for each found set: matched by a name, not only by its number
    for (const ElementSource& s : sets) {
      const bool named = NameMatches(s, item);
      if (!named && !(number && CatalogueNumberOf(s) == number)) continue;
      // A later set of the same object is the fresher.
      auto same = std::find_if(found.begin(), found.end(), [&s](const ElementSource* f) { return SameObject(*f, s); });
      if (same != found.end()) {
        byName[static_cast<size_t>(same - found.begin())] = named;
        *same = &s;
      } else {
        found.push_back(&s);
        byName.push_back(named);
      }
    }
    if (found.empty()) {
      problems.push_back(Unknown(item, number.has_value(), sets));
      continue;
    }
    if (found.size() > 1) {
      problems.push_back(Ambiguous(item, name, found));
      continue;
    }
    ChosenSet c{found[0], {}, {}};
    std::string refusal;
    c.name = StoredName(*found[0], name, item, byName[0], c.cp437, refusal);
    if (c.name.empty()) {
      problems.push_back(refusal);
      continue;
    }
    for (size_t j = 0; j < chosen.size(); ++j)
      if (chosen[j].name == c.name)
        problems.push_back("--select: two sets would be stored as " + Quote(c.name) + " (" + text::Excerpt(typed[j]) + " and " + text::Excerpt(whole) +
                           "); a name is stored once");
    chosen.push_back(c);
    typed.push_back(whole);
  }
  if (!problems.empty()) {
    std::string text;
    for (const std::string& p : problems) text += (text.empty() ? "" : "\n") + p;
    throw ToolError(text);
  }
  return chosen;
}

// A name of its own to offer for a set: the given one, or where another set
// has it (or it does not fit), its front with the set's catalogue number.
std::string NameToOffer(const ElementSource& set, std::string name, size_t place, std::vector<std::string>& taken) {
  if (!Fits(name) || std::find(taken.begin(), taken.end(), name) != taken.end()) {
    const std::optional<long> number = CatalogueNumberOf(set);
    const std::string suffix = " " + std::to_string(number ? *number : static_cast<long>(place + 1));
    while (!name.empty() && !Fits(name + suffix)) name.pop_back();
    name = Trim(name) + suffix;
    if (!Fits(name)) name = "NAME";
  }
  taken.push_back(name);
  return name;
}

// Every set, each under its published name or the shorter form of it.
std::vector<ChosenSet> ChosenWhole(const std::vector<ElementSource>& sets) {
  std::vector<ChosenSet> chosen;
  std::vector<const ElementSource*> tooLong;
  for (const ElementSource& s : sets) {
    if (std::optional<ChosenSet> c = Shortened(s)) {
      chosen.push_back(*c);
      continue;
    }
    // A name that no file should hold is refused as the broken line it is.
    std::string cp437, problem;
    const Fit fit = Storable(NameOf(s), cp437, problem);
    const std::string field = std::holds_alternative<TwoLineSet>(s) ? "the name " : "OBJECT_NAME ";
    if (fit == Fit::BadText) throw ToolError(PlaceOf(s) + field + problem);
    if (fit == Fit::TooShort)
      throw ToolError(PlaceOf(s) + field + Quote(NameOf(s)) + " is shorter than 2 characters");
    tooLong.push_back(&s);
  }
  std::vector<std::string> taken;
  for (const ChosenSet& c : chosen) taken.push_back(c.name);
  // In the order of the files: each set that cannot be stored so, with the
  // --select item that takes it.
  std::vector<std::string> refused;
  for (size_t place = 0; place < sets.size(); ++place) {
    const ElementSource& s = sets[place];
    if (std::find(tooLong.begin(), tooLong.end(), &s) != tooLong.end()) {
      refused.push_back("  " + Described(s) +
                        " is longer than 13 characters and has no designation in parentheses that fits: --select " +
                        ShellWord(NameToOffer(s, SuggestedName(NameOf(s)), place, taken) + "=" + ItemFor(s)));
      continue;
    }
    const auto self = std::find_if(chosen.begin(), chosen.end(), [&s](const ChosenSet& c) { return c.set == &s; });
    if (self == chosen.end()) continue;
    const size_t alike = static_cast<size_t>(std::count_if(
        chosen.begin(), chosen.end(), [&self](const ChosenSet& c) { return c.name == self->name; }));
    if (alike < 2) continue;
    // One object published twice is taken from the later file by its name.
    const bool oneObject = std::all_of(chosen.begin(), chosen.end(), [&self](const ChosenSet& c) {
      return c.name != self->name || SameObject(*c.set, *self->set);
    });
    refused.push_back("  " + Described(s) + " is one of " + std::to_string(alike) + " sets stored as " +
                      Quote(self->name) + ": --select " +
                      ShellWord((oneObject ? self->name : NameToOffer(s, self->name, place, taken)) + "=" + ItemFor(s)));
  }
  if (!refused.empty()) {
    std::string text = std::to_string(refused.size()) +
                       (refused.size() == 1 ? " element set has no name of its own" : " element sets have no name of their own") +
                       " of at most 13 characters; choose the sets to write with --select, naming these as shown:";
    for (const std::string& r : refused) text += "\n" + r;
    throw ToolError(text);
  }
  return chosen;
}

}  // namespace

std::vector<ChosenSet> ChooseElementSets(const std::vector<ElementSource>& sets,
                                         const std::vector<std::string>& select) {
  return select.empty() ? ChosenWhole(sets) : ChosenBySelect(sets, select);
}

}  // namespace stationdata
