// The world map file from land polygons in TopoJSON: each map row is cut
// through the polygons at its latitude, the land between crossings becomes
// runs of pixel columns, and the runs are merged until they fit the
// programs' table.
#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <map>
#include <memory>

#include "StationData.h"

namespace stationdata {

namespace {

// ---------------------------------------------------------------- a small JSON reader

struct Json {
  enum Kind { Null, Bool, Number, String, Array, Object } kind = Null;
  double number = 0;
  std::string string;
  std::vector<Json> items;
  std::map<std::string, Json> members;
  const Json* Member(const std::string& k) const {
    auto it = members.find(k);
    return it == members.end() ? nullptr : &it->second;
  }
};

class JsonReader {
 public:
  JsonReader(std::string_view t, const std::string& file) : t_(t), file_(file) {}
  Json Document() {
    Json v = Value();
    Blanks();
    if (i_ != t_.size()) Fail("text after the end of the document");
    return v;
  }

 private:
  [[noreturn]] void Fail(const std::string& what) {
    int line = 1 + static_cast<int>(std::count(t_.begin(), t_.begin() + static_cast<long>(std::min(i_, t_.size())), '\n'));
    throw ToolError(file_ + ":" + std::to_string(line) + ": not TopoJSON: " + what);
  }
  void Blanks() {
    while (i_ < t_.size() && (t_[i_] == ' ' || t_[i_] == '\n' || t_[i_] == '\r' || t_[i_] == '\t')) ++i_;
  }
  bool Take(char c) {
    Blanks();
    if (i_ < t_.size() && t_[i_] == c) { ++i_; return true; }
    return false;
  }
  Json Value() {
    if (++depth_ > 64) Fail("nested too deeply");
    Blanks();
    if (i_ >= t_.size()) Fail("the document ends early");
    Json v;
    char c = t_[i_];
    if (c == '{') {
      v.kind = Json::Object;
      ++i_;
      if (!Take('}')) {
        do {
          Blanks();
          if (i_ >= t_.size() || t_[i_] != '"') Fail("expected a member name");
          std::string k = Str();
          if (!Take(':')) Fail("expected ':'");
          v.members[k] = Value();
        } while (Take(','));
        if (!Take('}')) Fail("expected '}'");
      }
    } else if (c == '[') {
      v.kind = Json::Array;
      ++i_;
      if (!Take(']')) {
        do v.items.push_back(Value());
        while (Take(','));
        if (!Take(']')) Fail("expected ']'");
      }
    } else if (c == '"') {
      v.kind = Json::String;
      v.string = Str();
    } else if (t_.substr(i_, 4) == "true" || t_.substr(i_, 5) == "false") {
      v.kind = Json::Bool;
      v.number = c == 't';
      i_ += c == 't' ? 4 : 5;
    } else if (t_.substr(i_, 4) == "null") {
      i_ += 4;
    } else {
      std::string num;
      while (i_ < t_.size() && std::string_view("+-0123456789.eE").find(t_[i_]) != std::string_view::npos) num += t_[i_++];
      char* end = nullptr;
      v.kind = Json::Number;
      v.number = num.empty() ? 0 : std::strtod(num.c_str(), &end);
      if (num.empty() || *end != '\0') Fail("unexpected character '" + std::string(1, c) + "'");
    }
    --depth_;
    return v;
  }
  std::string Str() {
    std::string s;
    ++i_;
    while (i_ < t_.size() && t_[i_] != '"') {
      if (t_[i_] == '\\') {
        ++i_;
        if (i_ >= t_.size()) break;
        if (t_[i_] == 'u') { s += '?'; i_ += 4; }
        else s += t_[i_] == 'n' ? '\n' : t_[i_] == 't' ? '\t' : t_[i_];
        ++i_;
      } else {
        s += t_[i_++];
      }
    }
    if (i_ >= t_.size()) Fail("a string does not end");
    ++i_;
    return s;
  }
  std::string_view t_;
  const std::string& file_;
  size_t i_ = 0;
  int depth_ = 0;
};

// ---------------------------------------------------------------- topology to rings

struct Point { double lon, lat; };
using Ring = std::vector<Point>;

struct Topology {
  std::vector<std::vector<Point>> arcs;  // absolute degrees
};

Topology ReadArcs(const Json& doc, const std::string& file) {
  const Json* arcs = doc.Member("arcs");
  if (!arcs || arcs->kind != Json::Array) throw ToolError(file + ": not TopoJSON: no \"arcs\"");
  double sx = 1, sy = 1, tx = 0, ty = 0;
  bool quantised = false;
  if (const Json* tr = doc.Member("transform")) {
    const Json* sc = tr->Member("scale");
    const Json* tl = tr->Member("translate");
    if (!sc || !tl || sc->items.size() != 2 || tl->items.size() != 2)
      throw ToolError(file + ": not TopoJSON: a transform without scale and translate");
    sx = sc->items[0].number, sy = sc->items[1].number, tx = tl->items[0].number, ty = tl->items[1].number;
    quantised = true;
  }
  Topology t;
  for (const Json& arc : arcs->items) {
    std::vector<Point> pts;
    double x = 0, y = 0;
    for (const Json& p : arc.items) {
      if (p.items.size() < 2) throw ToolError(file + ": not TopoJSON: an arc position without two numbers");
      if (quantised) {
        x += p.items[0].number, y += p.items[1].number;
        pts.push_back({x * sx + tx, y * sy + ty});
      } else {
        pts.push_back({p.items[0].number, p.items[1].number});
      }
    }
    t.arcs.push_back(std::move(pts));
  }
  return t;
}

Ring RingOf(const Topology& t, const Json& indices, const std::string& file) {
  Ring ring;
  for (const Json& ix : indices.items) {
    long i = static_cast<long>(ix.number);
    bool reversed = i < 0;
    size_t a = static_cast<size_t>(reversed ? ~i : i);
    if (a >= t.arcs.size()) throw ToolError(file + ": not TopoJSON: arc " + std::to_string(i) + " does not exist");
    std::vector<Point> pts = t.arcs[a];
    if (reversed) std::reverse(pts.begin(), pts.end());
    // Consecutive arcs share their joining point.
    ring.insert(ring.end(), pts.begin() + (ring.empty() ? 0 : 1), pts.end());
  }
  return ring;
}

void CollectRings(const Topology& t, const Json& g, const std::string& file, std::vector<Ring>& rings) {
  const Json* type = g.Member("type");
  if (!type) return;
  if (type->string == "GeometryCollection") {
    if (const Json* gs = g.Member("geometries"))
      for (const Json& x : gs->items) CollectRings(t, x, file, rings);
  } else if (type->string == "Polygon") {
    for (const Json& r : g.Member("arcs")->items) rings.push_back(RingOf(t, r, file));
  } else if (type->string == "MultiPolygon") {
    for (const Json& poly : g.Member("arcs")->items)
      for (const Json& r : poly.items) rings.push_back(RingOf(t, r, file));
  }
}

// Longitudes where the rings cross a latitude; land lies between odd and even crossings.
std::vector<double> Crossings(const std::vector<Ring>& rings, double lat) {
  std::vector<double> xs;
  for (const Ring& ring : rings) {
    for (size_t i = 0; ring.size() > 1 && i < ring.size(); ++i) {
      const Point& a = ring[i];
      const Point& b = ring[(i + 1) % ring.size()];
      // Half-open in latitude so that a vertex on the line counts once.
      if ((a.lat <= lat) == (b.lat <= lat)) continue;
      xs.push_back(a.lon + (lat - a.lat) * (b.lon - a.lon) / (b.lat - a.lat));
    }
  }
  std::sort(xs.begin(), xs.end());
  return xs;
}

int Column(double lon) {
  int x = static_cast<int>(std::lround(320 + 1.6 * lon));
  return std::clamp(x, 32, 608);
}

}  // namespace

std::vector<MapRun> RasteriseLand(std::string_view topoJson, const std::string& fileName) {
  Json doc = JsonReader(topoJson, fileName).Document();
  const Json* type = doc.Member("type");
  const Json* objects = doc.Member("objects");
  if (!type || type->string != "Topology" || !objects || objects->members.empty())
    throw ToolError(fileName + ": not TopoJSON: no Topology with objects");
  const Json* land = objects->Member("land");
  if (!land) land = &objects->members.begin()->second;
  Topology topo = ReadArcs(doc, fileName);
  std::vector<Ring> rings;
  CollectRings(topo, *land, fileName, rings);
  if (rings.empty()) throw ToolError(fileName + ": no polygons in the land object");

  std::vector<MapRun> runs;
  for (int row = kMapFirstRow; row <= kMapLastRow; ++row) {
    std::vector<double> xs = Crossings(rings, 100.0 - row);
    std::vector<MapRun> inRow;
    for (size_t i = 0; i + 1 < xs.size(); i += 2) {
      MapRun r{row, Column(xs[i]), Column(xs[i + 1])};
      if (!inRow.empty() && r.startX <= inRow.back().endX + 1) inRow.back().endX = std::max(inRow.back().endX, r.endX);
      else inRow.push_back(r);
    }
    runs.insert(runs.end(), inRow.begin(), inRow.end());
  }
  return runs;
}

std::vector<MapRun> FitRuns(std::vector<MapRun> runs, size_t maxRuns) {
  std::sort(runs.begin(), runs.end(), [](const MapRun& a, const MapRun& b) {
    return a.row != b.row ? a.row < b.row : a.startX < b.startX;
  });
  while (runs.size() > maxRuns) {
    // The cheapest change in pixels: fill the narrowest gap of a row, or drop the smallest run.
    size_t best = 0;
    int bestCost = 1 << 30;
    bool merge = false;
    for (size_t i = 0; i < runs.size(); ++i) {
      int drop = runs[i].endX - runs[i].startX + 1;
      if (drop < bestCost) bestCost = drop, best = i, merge = false;
      if (i + 1 < runs.size() && runs[i + 1].row == runs[i].row) {
        int gap = runs[i + 1].startX - runs[i].endX - 1;
        if (gap <= bestCost) bestCost = gap, best = i, merge = true;
      }
    }
    if (merge) {
      runs[best].endX = runs[best + 1].endX;
      runs.erase(runs.begin() + static_cast<long>(best) + 1);
    } else {
      runs.erase(runs.begin() + static_cast<long>(best));
    }
  }
  return runs;
}

std::vector<uint8_t> MapFileBytes(const std::vector<MapRun>& runs) {
  std::vector<uint8_t> b;
  auto put = [&b](int v) {
    b.push_back(static_cast<uint8_t>(v & 0xFF));
    b.push_back(static_cast<uint8_t>((v >> 8) & 0xFF));
  };
  for (const MapRun& r : runs) {
    put(0);
    put(r.row);
    put(r.startX);
    put(r.endX);
  }
  for (int i = 0; i < 4; ++i) put(0);
  return b;
}

std::vector<MapRun> MapRunsFromFile(const std::vector<uint8_t>& b, const std::string& fileName) {
  std::vector<MapRun> runs;
  auto get = [&b](size_t at) { return static_cast<int16_t>(b[at] | b[at + 1] << 8); };
  for (size_t i = 0; i + 8 <= b.size(); i += 8) {
    if (get(i + 2) == 0) return runs;
    runs.push_back({get(i + 2), get(i + 4), get(i + 6)});
  }
  throw ToolError(fileName + ": no end record (a run with row 0)");
}

bool IsLand(const std::vector<MapRun>& runs, double lat, double lon) {
  int row = static_cast<int>(std::lround(100 - lat));
  int x = static_cast<int>(std::lround(320 + 1.6 * lon));
  return std::any_of(runs.begin(), runs.end(),
                     [&](const MapRun& r) { return r.row == row && r.startX <= x && x <= r.endX; });
}

std::string AsciiMap(const std::vector<MapRun>& runs) {
  std::string out;
  for (int row = kMapFirstRow; row <= kMapLastRow; row += 2) {
    std::string line(145, '.');
    for (const MapRun& r : runs)
      if (r.row == row)
        for (int x = r.startX; x <= r.endX; ++x)
          if (x >= 32 && x <= 608) line[(x - 32) / 4] = '#';
    out += line + "\n";
  }
  return out;
}

}  // namespace stationdata
