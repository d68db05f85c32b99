// Signals from outside end the run through its normal exit path (where the
// terminal is restored) with exit code 128 + the signal's number.
#include <gtest/gtest.h>

#include <csignal>

#include "platform/options/HeadlessRig.h"
#include "platform/pc/Signals.h"
#include "support/TestSupport.h"

namespace {

TEST(Signals, EveryTerminatingSignalEndsTheRunThroughItsExitPath) {
  platform::InstallSignalHandlers();
  auto rig = platform::MakeHeadless(".");
  for (int sig : {SIGINT, SIGTERM, SIGHUP, SIGQUIT, SIGUSR1, SIGUSR2, SIGALRM, SIGVTALRM, SIGXCPU, SIGRTMIN + 1}) {
    std::raise(sig);
    EXPECT_EQ(testing_support::ExitOf([&] { rig.platform->Delay(10); }), 128 + sig) << "signal " << sig;
  }
  // A write to a closed pipe is an error of that write, not the end of the run.
  std::raise(SIGPIPE);
  EXPECT_EQ(testing_support::ExitOf([&] { rig.platform->Delay(10); }), -1);
}

}  // namespace
