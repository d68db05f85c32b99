// What the loop benchmarks share: a program in a station built for it (the
// e2e station), on 21 January 2018 at 11:00 UTC, taken through the start by
// the typed answers up to the tracking loop. The station folder is gone
// again once the files are read.
#pragma once
#include <filesystem>
#include <memory>
#include <string>

#include "control/Start.h"
#include "e2e/StationFixture.h"

namespace bench {

inline std::unique_ptr<testing_support::Run> PreparedRun(const Variant& v, const char* keys, int paceMs) {
  const std::string dir = e2e::BuildStation(v);
  auto run = testing_support::MakeRunAt(v, dir, 2018, 1, 21, 11, 0, 0, paceMs);
  run->rig.keys->Type(keys);
  StartUpToTracking(*run->program);
  std::filesystem::remove_all(dir);
  return run;
}

}  // namespace bench
