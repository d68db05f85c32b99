// The daemon link against the real dummy daemons on loopback: replies of set
// and read commands, a daemon that is not there, one that goes away and comes
// back, and the address option.
#include <gtest/gtest.h>

#include <chrono>
#include <thread>

#include "platform/devices/HamlibLink.h"
#include "support/Daemons.h"

using namespace testing_support;
using platform::DaemonAddress;
using platform::HamlibLink;

namespace {

// Polls until the reply has come, at most 3 s of real time.
bool AwaitReply(HamlibLink& link, std::vector<std::string>& lines) {
  for (int i = 0; i < 300; ++i) {
    if (link.TakeReply(lines)) return true;
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  }
  return false;
}

DaemonAddress Loopback(int port) { return DaemonAddress{"127.0.0.1", port}; }

TEST(HamlibLink, SetAndReadCommandsOfTheRotatorDaemon) {
  Daemon rotctld("rotctld");
  if (!rotctld.Running()) GTEST_SKIP() << "rotctld is not installed";
  HamlibLink link(Loopback(rotctld.Port()));
  ASSERT_TRUE(link.ConnectNow(2000));
  std::vector<std::string> lines;
  ASSERT_TRUE(link.Send("p", 2));
  EXPECT_FALSE(link.Send("p", 2)) << "a second command while one awaits its reply is not queued";
  ASSERT_TRUE(AwaitReply(link, lines));
  ASSERT_EQ(lines.size(), 2u);
  EXPECT_EQ(std::stod(lines[0]), 0.0);
  ASSERT_TRUE(link.Send("P 30 10", 1));
  ASSERT_TRUE(AwaitReply(link, lines));
  EXPECT_EQ(lines, std::vector<std::string>{"RPRT 0"});
  // An error reply ends the reply of a read command at its first line.
  ASSERT_TRUE(link.Send("P 10 95", 2));
  ASSERT_TRUE(AwaitReply(link, lines));
  EXPECT_EQ(lines, std::vector<std::string>{"RPRT -1"});
  EXPECT_TRUE(link.Connected());
}

TEST(HamlibLink, AbsentDaemonIsRetriedWithGrowingPausesAndFoundWhenItComes) {
  Daemon rigctld("rigctld");
  if (!rigctld.Running()) GTEST_SKIP() << "rigctld is not installed";
  rigctld.Stop();
  int64_t fakeNow = 0;
  HamlibLink link(Loopback(rigctld.Port()), [&] { return fakeNow; });
  link.Poll();
  EXPECT_FALSE(link.Connected());
  EXPECT_EQ(link.Failures(), 1);
  EXPECT_FALSE(link.LastError().empty());
  EXPECT_FALSE(link.Send("f", 1)) << "nothing is sent or queued while the daemon is away";
  // No new attempt before the pause is over; then the pause doubles.
  fakeNow += HamlibLink::kFirstRetryMs - 1;
  link.Poll();
  EXPECT_EQ(link.Failures(), 1);
  fakeNow += 1;
  link.Poll();
  EXPECT_EQ(link.Failures(), 2);
  fakeNow += HamlibLink::kFirstRetryMs;
  link.Poll();
  EXPECT_EQ(link.Failures(), 2);
  ASSERT_TRUE(rigctld.Start());
  fakeNow += HamlibLink::kFirstRetryMs;
  for (int i = 0; i < 100 && !link.Connected(); ++i) {
    link.Poll();
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  }
  ASSERT_TRUE(link.Connected());
  std::vector<std::string> lines;
  ASSERT_TRUE(link.Send("F 145955000", 1));
  ASSERT_TRUE(AwaitReply(link, lines));
  ASSERT_TRUE(link.Send("f", 1));
  ASSERT_TRUE(AwaitReply(link, lines));
  EXPECT_EQ(lines, std::vector<std::string>{"145955000"});
}

TEST(HamlibLink, DaemonGoneIsNoticedAtTheNextCommand) {
  Daemon rotctld("rotctld");
  if (!rotctld.Running()) GTEST_SKIP() << "rotctld is not installed";
  HamlibLink link(Loopback(rotctld.Port()));
  ASSERT_TRUE(link.ConnectNow(2000));
  rotctld.Stop();
  std::vector<std::string> lines;
  bool sent = link.Send("p", 2);
  for (int i = 0; i < 300 && link.Connected(); ++i) {
    link.Poll();
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  }
  EXPECT_FALSE(link.Connected()) << (sent ? "sent" : "not sent");
  EXPECT_FALSE(link.TakeReply(lines));
  EXPECT_EQ(link.Failures(), 1);
}

// A daemon that takes the connection and drops it at once, and one that
// floods its reply: neither counts as working, so the pauses before the new
// attempts grow from 1 s to 16 s (the link's clock stands still while a
// connection is up, so each gap is the pause alone).
TEST(HamlibLink, ADaemonThatDropsOrFloodsIsTriedAgainWithGrowingPauses) {
  for (FakeDaemon::Kind kind : {FakeDaemon::Kind::CloseAtOnce, FakeDaemon::Kind::Flood}) {
    const char* name = kind == FakeDaemon::Kind::Flood ? "flood" : "drop";
    FakeDaemon daemon(kind);
    int64_t fakeNow = 0;
    HamlibLink link(Loopback(daemon.Port()), [&] { return fakeNow; });
    std::vector<int64_t> failedAt;
    for (int spins = 0; failedAt.size() < 7 && spins < 20000; ++spins) {
      link.Poll();
      if (link.Failures() > static_cast<int>(failedAt.size())) failedAt.push_back(fakeNow);
      if (link.GetState() == HamlibLink::State::Waiting) {
        fakeNow += 10;
      } else {
        if (link.Connected() && kind == FakeDaemon::Kind::Flood) link.Send("p", 2);
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
      }
    }
    ASSERT_EQ(failedAt.size(), 7u) << name;
    std::vector<int64_t> gaps;
    for (size_t i = 1; i < failedAt.size(); ++i) gaps.push_back((failedAt[i] - failedAt[i - 1] + 50) / 100 * 100);
    EXPECT_EQ(gaps, (std::vector<int64_t>{1000, 2000, 4000, 8000, 16000, 16000})) << name;
    EXPECT_EQ(link.LastError(), kind == FakeDaemon::Kind::Flood ? "reply too long" : "connection closed by the daemon");
    EXPECT_GE(daemon.Connections(), 6) << name;
  }
}

// A host name is looked up again at each attempt: one that does not resolve
// is tried again (and fails again) without holding the caller.
TEST(HamlibLink, AHostIsLookedUpAgainAtEachAttempt) {
  int64_t fakeNow = 0;
  HamlibLink link(DaemonAddress{"no-such-host.invalid", 4533}, [&] { return fakeNow; });
  for (int attempt = 1; attempt <= 3; ++attempt) {
    for (int i = 0; i < 2000 && link.Failures() < attempt; ++i) {
      link.Poll();
      std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    ASSERT_EQ(link.Failures(), attempt);
    EXPECT_EQ(link.Lookups(), attempt);
    EXPECT_NE(link.LastError().find("unknown host"), std::string::npos) << link.LastError();
    fakeNow += HamlibLink::kLongestRetryMs;
  }
}

TEST(DaemonAddress, OptionText) {
  struct Case { const char* rest; bool ok; const char* host; int port; };
  const Case cases[] = {
      {"", true, "localhost", 4533},          {":station.local", true, "station.local", 4533},
      {":10.0.0.2:4600", true, "10.0.0.2", 4600}, {":[::1]:4600", true, "::1", 4600},
      {":[::1]", true, "::1", 4533},          {"::4600", true, "localhost", 4600},
      {":host:0", false, "", 0},              {":host:99999", false, "", 0},
      {":host:45x", false, "", 0},            {"x", false, "", 0},
      // Decimal digits only; an IPv6 address only in brackets; no blanks.
      {":127.0.0.1: 4533", false, "", 0},     {":127.0.0.1:+4533", false, "", 0},
      {":127.0.0.1:0x11b5", false, "", 0},    {":127.0.0.1:-1", false, "", 0},
      {"::::1", false, "", 0},                {":::1", false, "", 0},
      {":fe80::1:4533", false, "", 0},        {":[]:4533", false, "", 0},
      {":[::1]4533", false, "", 0},           {": localhost", false, "", 0},
  };
  for (const Case& c : cases) {
    DaemonAddress a;
    std::string error;
    bool ok = platform::ParseDaemonAddress(c.rest, 4533, a, error);
    EXPECT_EQ(ok, c.ok) << c.rest;
    if (ok && c.ok) {
      EXPECT_EQ(a.host, c.host) << c.rest;
      EXPECT_EQ(a.port, c.port) << c.rest;
    } else {
      EXPECT_FALSE(error.empty()) << c.rest;
    }
  }
  std::string error;
  DaemonAddress a;
  ASSERT_TRUE(platform::ParseDaemonAddress(":[::1]:4600", 4533, a, error));
  EXPECT_EQ(a.Text(), "[::1]:4600");
  ASSERT_FALSE(platform::ParseDaemonAddress(":::1", 4533, a, error));
  EXPECT_NE(error.find("brackets"), std::string::npos) << error;
}

}  // namespace
