// The world map from land polygons, and the committed map file.
#include <gtest/gtest.h>

#include <iostream>

#include "ToolFixtures.h"

using namespace tool_tests;
using LandRun = stationdata::MapRun;

namespace {

// A quantised topology: a 20-degree square around (0, 0) with a lake
// (10 by 4 degrees, its arc used reversed), and a 1 by 2 degree island at
// 100 E, 30-32 N in a second geometry.
const char* const kTopology = R"({"type":"Topology",
  "transform":{"scale":[1,1],"translate":[-180,-90]},
  "objects":{"land":{"type":"GeometryCollection","geometries":[
    {"type":"MultiPolygon","arcs":[[[0],[-2]]]},
    {"type":"Polygon","arcs":[[2]]}]}},
  "arcs":[[[170,80],[20,0],[0,20],[-20,0],[0,-20]],
          [[175,88],[10,0],[0,4],[-10,0],[0,-4]],
          [[280,120],[1,0],[0,2],[-1,0],[0,-2]]]})";

// A row is land where land lies under it at its latitude or 0.4 degrees above
// or below: the square (10 N to 10 S, bottom edge included) covers rows 90
// to 110, the lake (2 N to 2 S) opens only rows 99 to 101, the island
// (30 N to 32 N) rows 68 to 70.
TEST(WorldMap, PolygonsBecomeRunsRowByRow) {
  std::vector<LandRun> expected;
  for (int row = 68; row <= 70; ++row) expected.push_back({row, 480, 482});  // 100 E to 101 E: 480 to 481.6
  for (int row = 90; row <= 110; ++row) {
    if (row >= 99 && row <= 101) {
      expected.push_back({row, 304, 312});
      expected.push_back({row, 328, 336});
    } else {
      expected.push_back({row, 304, 336});
    }
  }
  EXPECT_EQ(stationdata::RasteriseLand(kTopology, "land.json"), expected);
}

// An island across the 180th meridian, in plain degrees, with 180 E written
// as 180 W as quantised sources do: it is drawn at both edges of the map.
TEST(WorldMap, LandAcrossTheDateLineIsDrawnAtBothEdges) {
  const char* topology = R"({"type":"Topology","objects":{"land":{"type":"Polygon","arcs":[[0]]}},
    "arcs":[[[179,-17],[-180,-17],[-179,-17],[-179,-15],[-180,-15],[179,-15],[179,-17]]]})";
  std::vector<LandRun> expected;
  for (int row = 115; row <= 117; ++row) {
    expected.push_back({row, 32, 34});
    expected.push_back({row, 606, 608});
  }
  EXPECT_EQ(stationdata::RasteriseLand(topology, "land.json"), expected);
}

TEST(WorldMap, FittingChangesTheFewestPixels) {
  struct Case {
    const char* why;
    std::vector<LandRun> runs;
    size_t maxRuns;
    std::vector<LandRun> expected;
  } cases[] = {
      {"already fits", {{30, 100, 200}, {30, 210, 300}}, 2, {{30, 100, 200}, {30, 210, 300}}},
      {"a 2-pixel strait is closed before a 5-pixel island is dropped",
       {{30, 100, 200}, {30, 203, 300}, {40, 400, 404}}, 2, {{30, 100, 300}, {40, 400, 404}}},
      {"a 1-pixel island is dropped before a 3-pixel strait is closed",
       {{30, 100, 200}, {30, 204, 300}, {40, 400, 400}}, 2, {{30, 100, 200}, {30, 204, 300}}},
      {"runs of different rows are never joined", {{30, 100, 200}, {31, 201, 300}}, 1, {{30, 100, 200}}},
      {"unsorted input comes out in row order", {{50, 10, 20}, {40, 10, 20}}, 5, {{40, 10, 20}, {50, 10, 20}}},
  };
  for (const Case& c : cases) EXPECT_EQ(stationdata::FitRuns(c.runs, c.maxRuns), c.expected) << c.why;
}

// The committed map fits the programs' table and shows the world.
TEST(WorldMap, CommittedMapFitsAndShowsTheContinents) {
  std::vector<uint8_t> bytes = ReadBytes(ExampleStation() + "/KARPISTE.DTA");
  std::vector<LandRun> runs = stationdata::MapRunsFromFile(bytes, "KARPISTE.DTA");
  EXPECT_LE(runs.size() + 1, static_cast<size_t>(stationdata::kMapTableEntries));
  EXPECT_EQ(bytes.size(), (runs.size() + 1) * 8);
  for (const LandRun& r : runs) {
    EXPECT_GE(r.row, 25);
    EXPECT_LE(r.row, 175);
    EXPECT_LE(32, r.startX);
    EXPECT_LE(r.startX, r.endX);
    EXPECT_LE(r.endX, 608);
  }
  std::cout << stationdata::AsciiMap(runs);
  struct Place {
    const char* name;
    double lat, lon;
    bool land;
  } places[] = {
      {"Helsinki", 60.17, 24.94, true},        {"Sahara", 23, 13, true},
      {"Siberia", 62, 100, true},              {"Brazil", -10, -50, true},
      {"Australia", -25, 134, true},           {"North America", 45, -100, true},
      {"middle of the Atlantic", 30, -40, false}, {"Pacific", 0, -150, false},
      {"Indian Ocean", -20, 80, false},        {"Baltic Sea", 58, 20, false},
  };
  for (const Place& p : places) EXPECT_EQ(stationdata::IsLand(runs, p.lat, p.lon), p.land) << p.name;
}

}  // namespace

namespace {

// Broken topologies are refused with a message naming the object, in bounded
// time: no member is used unchecked, no coordinate is wrapped by a loop.
TEST(WorldMap, BrokenTopologiesAreRefusedByName) {
  auto topology = [](const std::string& land, const std::string& arcs, const std::string& transform = "") {
    return R"({"type":"Topology",)" + transform + R"("objects":{"land":)" + land + R"(},"arcs":)" + arcs + "}";
  };
  const std::string square = "[[[0,0],[10,0],[10,10],[0,10],[0,0]]]";
  const std::string polygon = R"({"type":"Polygon","arcs":[[0]]})";
  auto nested = [&](int depth) {
    std::string g = polygon;
    for (int i = 0; i < depth; ++i) g = R"({"type":"GeometryCollection","geometries":[)" + g + "]}";
    return g;
  };
  struct Case {
    std::string json;
    std::string message;  // after the file name
  } cases[] = {
      {topology(R"({"type":"Polygon"})", square), "not TopoJSON: objects.land (a Polygon) has no \"arcs\""},
      {topology(R"({"type":"MultiPolygon"})", square), "not TopoJSON: objects.land (a MultiPolygon) has no \"arcs\""},
      {topology(R"({"type":"GeometryCollection","geometries":[{"type":"Polygon","arcs":3}]})", square),
       "not TopoJSON: objects.land.geometries[0] (a Polygon).arcs is not an array"},
      {topology(R"({"type":"MultiPolygon","arcs":[0]})", square), "not TopoJSON: objects.land.arcs[0] is not an array of rings"},
      {topology(R"({"type":"GeometryCollection"})", square), "not TopoJSON: objects.land has no \"geometries\""},
      {topology(R"({"type":7})", square), "not TopoJSON: objects.land.type is not a string"},
      {topology(polygon, "{}"), "not TopoJSON: the topology.arcs is not an array"},
      {topology(polygon, "[[[0,0],\"x\"]]"), "not TopoJSON: arcs[0][1] is not two numbers"},
      {topology(polygon, std::string(200000, '[') + std::string(200000, ']')), "not TopoJSON: arcs[0][0] is not two numbers"},
      {topology(R"({"type":"Polygon","arcs":[[1e300]]})", square),
       "not TopoJSON: objects.land.arcs[0] refers to arc 1e+300, which does not exist"},
      {topology(R"({"type":"Polygon","arcs":[[0.5]]})", square),
       "not TopoJSON: objects.land.arcs[0] refers to arc 0.5, which does not exist"},
      {topology(polygon, "[[[0,0],[1e20,0],[0,10],[0,0]]]"),
       "arcs[0][1] lies at longitude 1e+20, latitude 0, beyond the globe's degrees"},
      {topology(polygon, "[[[0,0],[1e999,0],[0,10],[0,0]]]"), "1: not TopoJSON: number overflow parsing '1e999'"},
      {topology(nested(100), square),
       "not TopoJSON: objects.land" + [] {
         std::string at;
         for (int i = 0; i < 64; ++i) at += ".geometries[0]";
         return at;
       }() + ": geometry collections nested too deeply"},
      {topology(polygon, square, R"("transform":{"scale":[0,0],"translate":[0,0]},)"),
       "the transform (scale 0 0, translate 0 0) does not give degrees on the globe"},
      {topology(polygon, "[[[0,80],[10,80],[10,89],[0,89],[0,80]]]"),
       "the polygons of objects.land cover no pixel of the map between 75 N and 75 S (is the transform right?)"},
  };
  for (const Case& c : cases) {
    std::string error = "(accepted)";
    try {
      stationdata::RasteriseLand(c.json, "land.json");
    } catch (const stationdata::ToolError& e) {
      error = e.what();
    }
    const std::string sep = c.message[0] == '1' ? ":" : ": ";
    EXPECT_EQ(error, "land.json" + sep + c.message) << c.json;
  }
}

}  // namespace
