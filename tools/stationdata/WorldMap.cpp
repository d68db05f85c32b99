// The world map file from land polygons in TopoJSON: each map row is cut
// through the polygons near its latitude, the land between crossings becomes
// runs of pixel columns, and the runs are merged until they fit the
// programs' table.
#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <map>
#include <memory>
#include <tuple>


#include "Json.h"
#include "StationData.h"
#include "platform/pc/Text.h"

namespace stationdata {

namespace {

using Json = nlohmann::json;

// ---------------------------------------------------------------- topology to rings

struct Point { double lon, lat; };
using Ring = std::vector<Point>;

struct Topology {
  std::vector<std::vector<Point>> arcs;  // absolute degrees
};

[[noreturn]] void NotTopoJson(const std::string& file, const std::string& what) {
  throw ToolError(file + ": not TopoJSON: " + what);
}

enum class Kind { Number, String, Array, Object };

bool IsKind(const Json& j, Kind kind) {
  switch (kind) {
    case Kind::Number: return j.is_number();
    case Kind::String: return j.is_string();
    case Kind::Array: return j.is_array();
    case Kind::Object: return j.is_object();
  }
  return false;
}

// A member, or null when the value is no object or has none of that name.
const Json* Member(const Json& object, const char* name) {
  if (!object.is_object()) return nullptr;
  auto it = object.find(name);
  return it == object.end() ? nullptr : &*it;
}

// A member that must be there with the kind the reader needs.
const Json& Required(const Json& object, const char* name, Kind kind, const std::string& file,
                     const std::string& where) {
  static const char* const kKinds[] = {"a number", "a string", "an array", "an object"};
  const Json* m = Member(object, name);
  if (!m) NotTopoJson(file, where + " has no \"" + name + "\"");
  if (!IsKind(*m, kind)) NotTopoJson(file, where + "." + name + " is not " + kKinds[static_cast<int>(kind)]);
  return *m;
}

// Two numbers of a position, scale or translate.
std::pair<double, double> Pair(const Json& a, const std::string& file, const std::string& where) {
  if (!a.is_array() || a.size() < 2 || !a[0].is_number() || !a[1].is_number())
    NotTopoJson(file, where + " is not two numbers");
  return {a[0].get<double>(), a[1].get<double>()};
}

// Degrees of a position: beyond these a file is in another unit or broken.
constexpr double kLongitudeBound = 540, kLatitudeBound = 90.001;

Topology ReadArcs(const Json& doc, const std::string& file) {
  const Json& arcs = Required(doc, "arcs", Kind::Array, file, "the topology");
  double sx = 1, sy = 1, tx = 0, ty = 0;
  bool quantised = false;
  if (Member(doc, "transform")) {
    const Json& tr = Required(doc, "transform", Kind::Object, file, "the topology");
    std::tie(sx, sy) = Pair(Required(tr, "scale", Kind::Array, file, "transform"), file, "transform.scale");
    std::tie(tx, ty) = Pair(Required(tr, "translate", Kind::Array, file, "transform"), file, "transform.translate");
    // A scale of 0 puts all land on one point; beyond a degree per step
    // or a translation off the globe, the file is not in degrees.
    if (sx == 0 || sy == 0 || std::fabs(sx) > 360 || std::fabs(sy) > 180 || std::fabs(tx) > kLongitudeBound ||
        std::fabs(ty) > kLatitudeBound)
      throw ToolError(file + ": the transform (scale " + Number(sx) + " " + Number(sy) + ", translate " + Number(tx) + " " +
                      Number(ty) + ") does not give degrees on the globe");
    quantised = true;
  }
  Topology t;
  for (size_t a = 0; a < arcs.size(); ++a) {
    const std::string where = "arcs[" + std::to_string(a) + "]";
    const Json& arc = arcs[a];
    if (!arc.is_array()) NotTopoJson(file, where + " is not an array of positions");
    std::vector<Point> pts;
    double x = 0, y = 0;
    for (size_t k = 0; k < arc.size(); ++k) {
      const std::string at = where + "[" + std::to_string(k) + "]";
      auto [px, py] = Pair(arc[k], file, at);
      Point pt;
      if (quantised) {
        x += px, y += py;
        pt = {x * sx + tx, y * sy + ty};
      } else {
        pt = {px, py};
      }
      if (!(std::fabs(pt.lon) <= kLongitudeBound) || !(std::fabs(pt.lat) <= kLatitudeBound))
        throw ToolError(file + ": " + at + " lies at longitude " + Number(pt.lon) + ", latitude " + Number(pt.lat) + ", beyond the globe's degrees");
      pts.push_back(pt);
    }
    t.arcs.push_back(std::move(pts));
  }
  return t;
}

// A ring that crosses the 180th meridian jumps by 360 degrees there (and the
// quantised 180 E may come back as 180 W): each step is taken the short way
// round, and the whole ring is then moved by 360 so that its middle lies
// between 180 W and 180 E, where its holes are.
void Unwrap(Ring& ring) {
  for (size_t i = 1; i < ring.size(); ++i) {
    double step = std::fmod(ring[i].lon - ring[i - 1].lon, 360.0);
    if (step > 180) step -= 360;
    if (step < -180) step += 360;
    ring[i].lon = ring[i - 1].lon + step;
  }
  if (ring.empty()) return;
  double lo = ring[0].lon, hi = ring[0].lon;
  for (const Point& p : ring) lo = std::min(lo, p.lon), hi = std::max(hi, p.lon);
  double shift = -360 * std::round((lo + hi) / 2 / 360);
  for (Point& p : ring) p.lon += shift;
}

Ring RingOf(const Topology& t, const Json& indices, const std::string& file, const std::string& where) {
  if (!indices.is_array()) NotTopoJson(file, where + " is not an array of arc numbers");
  Ring ring;
  for (const Json& ix : indices) {
    // A whole number within the arcs (~i stands for arc i reversed).
    const double n = ix.is_number() ? ix.get<double>() : 0.0;
    const double count = static_cast<double>(t.arcs.size());
    if (!ix.is_number() || n != std::floor(n) || n >= count || n < -count)
      NotTopoJson(file, where + " refers to arc " + Number(n) + ", which does not exist");
    const long i = static_cast<long>(n);
    bool reversed = i < 0;
    size_t a = static_cast<size_t>(reversed ? ~i : i);
    const std::vector<Point>& arc = t.arcs[a];
    // Consecutive arcs share their joining point.
    const size_t skip = ring.empty() || arc.empty() ? 0 : 1;
    if (reversed) ring.insert(ring.end(), arc.rbegin() + static_cast<long>(skip), arc.rend());
    else ring.insert(ring.end(), arc.begin() + static_cast<long>(skip), arc.end());
  }
  Unwrap(ring);
  return ring;
}

// Collections inside collections are followed to a bounded depth, so that a
// broken file cannot take the stack.
constexpr int kCollectionDepth = 64;

void CollectRings(const Topology& t, const Json& g, const std::string& file, const std::string& where,
                  std::vector<Ring>& rings, int depth = 0) {
  if (!g.is_object()) NotTopoJson(file, where + " is not a geometry object");
  const Json* type = Member(g, "type");
  if (!type) return;
  if (!type->is_string()) NotTopoJson(file, where + ".type is not a string");
  const std::string& kind = type->get_ref<const std::string&>();
  if (kind == "GeometryCollection") {
    if (depth >= kCollectionDepth) NotTopoJson(file, where + ": geometry collections nested too deeply");
    const Json& gs = Required(g, "geometries", Kind::Array, file, where);
    for (size_t i = 0; i < gs.size(); ++i)
      CollectRings(t, gs[i], file, where + ".geometries[" + std::to_string(i) + "]", rings, depth + 1);
  } else if (kind == "Polygon") {
    const Json& arcs = Required(g, "arcs", Kind::Array, file, where + " (a Polygon)");
    for (size_t r = 0; r < arcs.size(); ++r)
      rings.push_back(RingOf(t, arcs[r], file, where + ".arcs[" + std::to_string(r) + "]"));
  } else if (kind == "MultiPolygon") {
    const Json& arcs = Required(g, "arcs", Kind::Array, file, where + " (a MultiPolygon)");
    for (size_t p = 0; p < arcs.size(); ++p) {
      const std::string at = where + ".arcs[" + std::to_string(p) + "]";
      if (!arcs[p].is_array()) NotTopoJson(file, at + " is not an array of rings");
      for (size_t r = 0; r < arcs[p].size(); ++r)
        rings.push_back(RingOf(t, arcs[p][r], file, at + "[" + std::to_string(r) + "]"));
    }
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
  const Json doc = ParseJsonDocument(topoJson, fileName, "TopoJSON");
  const Json* type = Member(doc, "type");
  const Json* objects = Member(doc, "objects");
  if (!type || !type->is_string() || *type != "Topology" || !objects ||
      !objects->is_object() || objects->empty())
    throw ToolError(fileName + ": not TopoJSON: no Topology with objects");
  std::string landName = "land";
  const Json* land = Member(*objects, "land");
  if (!land) landName = text::Excerpt(objects->begin().key()), land = &objects->begin().value();
  Topology topo = ReadArcs(doc, fileName);
  std::vector<Ring> rings;
  CollectRings(topo, *land, fileName, "objects." + landName, rings);
  if (rings.empty()) throw ToolError(fileName + ": no polygons in the land object");

  // A row stands for a band one degree high: a column is land when land
  // lies under it at the band's middle or 0.4 degrees above or below, so
  // that coasts and islands near the edge of a band are not lost.
  std::vector<MapRun> runs;
  for (int row = kMapFirstRow; row <= kMapLastRow; ++row) {
    std::vector<MapRun> pieces;
    for (double offset : {0.4, 0.0, -0.4}) {
      std::vector<double> xs = Crossings(rings, 100.0 - row + offset);
      for (size_t i = 0; i + 1 < xs.size(); i += 2) {
        // Land beyond 180 E or W is drawn at the other edge of the map.
        double a = xs[i], b = xs[i + 1];
        if (a < -180) pieces.push_back({row, Column(std::max(a, -540.0) + 360), Column(std::min(b, -180.0) + 360)});
        if (b > 180) pieces.push_back({row, Column(std::max(a, 180.0) - 360), Column(std::min(b, 540.0) - 360)});
        if (b >= -180 && a <= 180) pieces.push_back({row, Column(std::max(a, -180.0)), Column(std::min(b, 180.0))});
      }
    }
    std::sort(pieces.begin(), pieces.end(), [](const MapRun& a, const MapRun& b) { return a.startX < b.startX; });
    std::vector<MapRun> inRow;
    for (const MapRun& r : pieces) {
      if (!inRow.empty() && r.startX <= inRow.back().endX + 1) inRow.back().endX = std::max(inRow.back().endX, r.endX);
      else inRow.push_back(r);
    }
    runs.insert(runs.end(), inRow.begin(), inRow.end());
  }
  if (runs.empty())
    throw ToolError(fileName + ": the polygons of objects." + landName +
                    " cover no pixel of the map between 75 N and 75 S (is the transform right?)");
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
