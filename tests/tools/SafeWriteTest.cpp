// Station files replaced safely: the temporary file is the run's own (a link
// planted where it might go, or at the target, changes nothing else), and two
// runs writing one directory at once leave the files of one of them, each
// run's report true.
#include <gtest/gtest.h>

#include <spawn.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <fcntl.h>

#include <thread>

#include "ToolFixtures.h"

extern char** environ;

using namespace tool_tests;

namespace {

const std::string kTool = std::string(STATION_BINARY_DIR) + "/tools/stationdata/stationdata";

bool IsLink(const std::string& path) {
  struct stat st;
  return lstat(path.c_str(), &st) == 0 && S_ISLNK(st.st_mode);
}

// The tool as a process of its own; its standard error goes to errFile.
pid_t Start(const std::vector<std::string>& args, const std::string& errFile) {
  std::vector<std::string> all = {kTool};
  all.insert(all.end(), args.begin(), args.end());
  std::vector<char*> argv;
  for (std::string& a : all) argv.push_back(a.data());
  argv.push_back(nullptr);
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
  posix_spawn_file_actions_addopen(&actions, 2, errFile.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
  pid_t pid = -1;
  EXPECT_EQ(posix_spawn(&pid, kTool.c_str(), &actions, nullptr, argv.data(), environ), 0);
  posix_spawn_file_actions_destroy(&actions);
  return pid;
}

int Wait(pid_t pid) {
  int status = 0;
  waitpid(pid, &status, 0);
  return WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
}

std::string ReadText(const std::string& path) {
  std::vector<uint8_t> b = ReadBytes(path);
  return std::string(b.begin(), b.end());
}

// What the tool writes from an element file, written alone.
std::vector<uint8_t> Alone(const std::string& input) {
  std::string dir = testing_support::MakeTempDir("alone");
  EXPECT_EQ(RunCli({"tle", input, "--out", dir}).code, 0);
  return ReadBytes(dir + "/RADAT.SAT");
}

// A 20-degree square of land around (0, 0).
const char* const kLand = R"({"type":"Topology","transform":{"scale":[1,1],"translate":[-180,-90]},
  "objects":{"land":{"type":"Polygon","arcs":[[0]]}},"arcs":[[[170,80],[20,0],[0,20],[-20,0],[0,-20]]]})";

TEST(SafeWrite, PlantedLinksAreNotFollowed) {
  const std::string sets = ExampleStation() + "/amateur.tle";
  const std::vector<uint8_t> old = {1, 2, 3};
  struct Case {
    const char* link;    // planted in the station directory
    const char* target;  // what it points to: a station file, or a file outside
    std::vector<std::string> args;
    const char* written;  // the file the run writes
  } cases[] = {
      {".RADAT.SAT.new", "STNSETUP.DTA", {"tle", sets}, "RADAT.SAT"},
      {"RADAT.SAT", "STNSETUP.DTA", {"tle", sets}, "RADAT.SAT"},
      {".STNSETUP.DTA.new", "/victim", {"build", ExampleStation() + "/station.ini"}, "STNSETUP.DTA"},
      {".KARPISTE.DTA.new", "/victim", {"map", "land.json"}, "KARPISTE.DTA"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.link);
    const std::string dir = testing_support::MakeTempDir("planted"), outside = testing_support::MakeTempDir("outside");
    testing_support::WriteFile(dir, "STNSETUP.DTA", old);
    testing_support::WriteFile(outside, "victim", old);
    const std::string target = c.target[0] == '/' ? outside + c.target : std::string(c.target);
    ASSERT_EQ(symlink(target.c_str(), (dir + "/" + c.link).c_str()), 0);
    std::vector<std::string> args = c.args;
    if (args[0] == "map") {
      args[1] = outside + "/land.json";
      WriteText(args[1], kLand);
    }
    args.insert(args.end(), {"--out", args[0] == "map" ? dir + "/" + c.written : dir});
    CliResult r = RunCli(args);
    ASSERT_EQ(r.code, 0) << r.err;
    if (std::string(c.written) != "STNSETUP.DTA") {
      EXPECT_EQ(ReadBytes(dir + "/STNSETUP.DTA"), old);
    }
    EXPECT_EQ(ReadBytes(outside + "/victim"), old);
    EXPECT_FALSE(IsLink(dir + "/" + c.written)) << "the target is a file of its own now";
    EXPECT_GT(ReadBytes(dir + "/" + c.written).size(), 3u);
    if (std::string(c.link) != c.written) {
      EXPECT_TRUE(IsLink(dir + "/" + c.link)) << "the planted link stays as it was";
    }
  }
}

// Two runs with different sets at once, many times over: each says it wrote
// RADAT.SAT, the file holds the sets of one of them whole, and no temporary
// file stays.
TEST(SafeWrite, ConcurrentWritersLeaveOneRunsFile) {
  const std::string work = testing_support::MakeTempDir("writers");
  const std::string all = ExampleStation() + "/amateur.tle", few = work + "/few.tle";
  std::string text = ReadText(all);
  size_t cut = 0;
  for (int line = 0; line < 6; ++line) cut = text.find('\n', cut) + 1;
  WriteText(few, text.substr(0, cut));
  const std::vector<uint8_t> allBytes = Alone(all), fewBytes = Alone(few);
  ASSERT_NE(allBytes, fewBytes);
  const std::string dir = work + "/station";
  mkdir(dir.c_str(), 0755);
  for (int round = 0; round < 150; ++round) {
    SCOPED_TRACE(round);
    const pid_t a = Start({"tle", all, "--out", dir}, work + "/a.err");
    const pid_t b = Start({"tle", few, "--out", dir}, work + "/b.err");
    EXPECT_EQ(Wait(a), 0) << ReadText(work + "/a.err");
    EXPECT_EQ(Wait(b), 0) << ReadText(work + "/b.err");
    const std::vector<uint8_t> written = ReadBytes(dir + "/RADAT.SAT");
    EXPECT_TRUE(written == allBytes || written == fewBytes);
    EXPECT_EQ(Entries(dir), std::set<std::string>{"RADAT.SAT"});
    if (HasFailure()) break;
  }
}

// A writer that finds the directory locked waits for it; one that waits in
// vain is refused in one line and writes nothing.
TEST(SafeWrite, ALockedDirectoryIsWaitedForOrRefused) {
  const std::string dir = testing_support::MakeTempDir("locked");
  const std::vector<uint8_t> old = {7};
  testing_support::WriteFile(dir, "RADAT.SAT", old);
  const int held = open(dir.c_str(), O_RDONLY | O_DIRECTORY);
  ASSERT_EQ(flock(held, LOCK_EX), 0);
  const auto rename = [](const std::string& from, const std::string& to) {
    return std::rename(from.c_str(), to.c_str());
  };
  try {
    stationdata::WriteFilesAtomically(dir, {{"RADAT.SAT", {1, 2}}}, rename, 200);
    ADD_FAILURE() << "written while another run held the directory";
  } catch (const stationdata::ToolError& e) {
    EXPECT_EQ(std::string(e.what()),
              dir + ": another stationdata run has been writing to this directory for 0 s; nothing written");
  }
  EXPECT_EQ(ReadBytes(dir + "/RADAT.SAT"), old);
  EXPECT_EQ(Entries(dir), std::set<std::string>{"RADAT.SAT"});
  std::thread release([held] {
    std::this_thread::sleep_for(std::chrono::milliseconds(300));
    close(held);
  });
  stationdata::WriteFilesAtomically(dir, {{"RADAT.SAT", {1, 2}}}, rename, 5000);
  release.join();
  EXPECT_EQ(ReadBytes(dir + "/RADAT.SAT"), (std::vector<uint8_t>{1, 2}));
}

// The reason of a refused write is the one the system gave.
TEST(SafeWrite, ARefusedWriteSaysWhy) {
  const std::string dir = testing_support::MakeTempDir("refused");
  CliResult r = RunCli({"tle", ExampleStation() + "/amateur.tle", "--out", dir + "/missing"});
  EXPECT_EQ(r.code, 1);
  EXPECT_EQ(r.err, "stationdata: " + dir + "/missing: cannot be opened as a directory (No such file or directory); "
                   "nothing written\n");
  if (geteuid() == 0) return;  // permissions do not hold for root
  chmod(dir.c_str(), 0555);
  r = RunCli({"tle", ExampleStation() + "/amateur.tle", "--out", dir});
  chmod(dir.c_str(), 0755);
  EXPECT_EQ(r.err, "stationdata: " + dir + "/RADAT.SAT: cannot be written (Permission denied); nothing written\n");
}

}  // namespace
