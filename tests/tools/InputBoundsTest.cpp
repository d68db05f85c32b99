// The tool's memory stays within bounds whatever its inputs: a file read
// whole is refused beyond its size before it is read, files of lines are read
// a line at a time within a line length, the sets kept within a count, and a
// failure to get memory is one line naming the file.
#include <gtest/gtest.h>

#include <spawn.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <fcntl.h>

#include "ToolFixtures.h"

extern char** environ;

using namespace tool_tests;

namespace {

// A file of `size` bytes that starts with `start` (the rest a hole, so that
// it costs no disk).
std::string Sparse(const std::string& dir, const std::string& name, const std::string& start, off_t size) {
  const std::string path = dir + "/" + name;
  WriteText(path, start);
  EXPECT_EQ(truncate(path.c_str(), size), 0);
  return path;
}

TEST(InputBounds, WhatWouldTakeTooMuchMemoryIsRefusedInOneLine) {
  const std::string dir = testing_support::MakeTempDir("bounds");
  const off_t over = static_cast<off_t>(stationdata::kMaxWholeFileBytes) + 1;
  std::string longLine = "ISS " + std::string(stationdata::kMaxLineBytes, 'x') + "\n";
  std::string lines;  // a quoted value of three lines, each within the bound
  for (int i = 0; i < 3; ++i) lines += std::string(stationdata::kMaxLineBytes / 2, 'y') + "\n";
  const std::string set = ExampleStation() + "/amateur.tle";
  std::string manySets;
  {
    const std::vector<uint8_t> one = ReadBytes(set);
    const std::string text(one.begin(), one.end());
    const std::string iss = text.substr(text.find("ISS\n"), 3 + 2 * 70 + 1);
    for (size_t i = 0; i <= stationdata::kMaxElementSets; ++i) manySets += iss;
  }
  WriteText(dir + "/long.tle", longLine);
  WriteText(dir + "/long.csv", "OBJECT_NAME,EPOCH\n\"" + lines + "\",x\n");
  WriteText(dir + "/many.tle", manySets);
  // As many sets as fit but a few, in one file; the example's ten after them.
  const size_t setBytes = manySets.size() / (stationdata::kMaxElementSets + 1);
  WriteText(dir + "/most.tle", manySets.substr(0, setBytes * (stationdata::kMaxElementSets - 5)));
  const std::string tooLarge = ": larger than 64 MB, more than a file of this kind holds; not read";
  const std::string tooMany = ": more than 100000 element sets, more than any catalogue holds; not read";
  struct Case {
    std::vector<std::string> args;
    std::string message;  // after "stationdata: "
  } cases[] = {
      {{"tle", Sparse(dir, "big.json", "[", over)}, dir + "/big.json" + tooLarge},
      {{"tle", Sparse(dir, "big.xml", "<ndm>", over)}, dir + "/big.xml" + tooLarge},
      {{"map", Sparse(dir, "land.json", "{", over)}, dir + "/land.json" + tooLarge},
      {{"build", Sparse(dir, "station.ini", "[setup]\n", over)}, dir + "/station.ini" + tooLarge},
      {{"tle", dir + "/long.tle"}, dir + "/long.tle:1: a line longer than 65536 bytes, which no file of element sets has"},
      {{"tle", dir + "/long.csv"}, dir + "/long.csv:2: a record longer than 65536 bytes, which no file of element sets has"},
      {{"tle", dir + "/many.tle"}, dir + "/many.tle" + tooMany},
      {{"tle", dir + "/most.tle", set}, set + tooMany},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.message);
    std::vector<std::string> args = c.args;
    args.insert(args.end(), {"--out", dir});
    CliResult r = RunCli(args);
    EXPECT_EQ(r.code, 1);
    EXPECT_EQ(r.err, "stationdata: " + c.message + "\n");
    EXPECT_FALSE(Entries(dir).count("RADAT.SAT"));
  }
}

// The tool itself under a memory limit it cannot read a document within.
TEST(InputBounds, AFailureToGetMemoryNamesTheFile) {
#if defined(__SANITIZE_ADDRESS__)
  GTEST_SKIP() << "the address sanitiser cannot run under a memory limit";
#endif
  const std::string dir = testing_support::MakeTempDir("memory");
  const std::vector<uint8_t> example = ReadBytes(ExampleStation() + "/amateur.json");
  const std::string sets(example.begin() + 1, example.end() - 2);  // the objects of the array
  std::string text = "[";
  while (text.size() < (size_t{40} << 20)) text += sets + ",\n";
  text += sets + "]";
  WriteText(dir + "/sets.json", text);
  text.clear();
  text.shrink_to_fit();
  const std::string tool = std::string(STATION_BINARY_DIR) + "/tools/stationdata/stationdata";
  const pid_t child = fork();
  if (child == 0) {
    const int err = open((dir + "/err").c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    dup2(err, 2);
    const rlimit memory{size_t{200} << 20, size_t{200} << 20};
    setrlimit(RLIMIT_AS, &memory);
    execl(tool.c_str(), "stationdata", "tle", (dir + "/sets.json").c_str(), "--out", dir.c_str(),
          static_cast<char*>(nullptr));
    _exit(127);
  }
  int status = 0;
  ASSERT_EQ(waitpid(child, &status, 0), child);
  const std::vector<uint8_t> err = ReadBytes(dir + "/err");
  EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 1) << status;
  EXPECT_EQ(std::string(err.begin(), err.end()), "stationdata: " + dir + "/sets.json: not enough memory to read it\n");
  EXPECT_FALSE(Entries(dir).count("RADAT.SAT"));
}

}  // namespace
