// A fixed map-screen scene: the coarse world, a station in southern Finland,
// a satellite over the Mediterranean with its footprint, a ground track,
// and header texts. Drawn on a program whose map screen is up.
#pragma once

struct Program;

namespace testing_support {

void DrawDemoScene(Program& p);

}  // namespace testing_support
