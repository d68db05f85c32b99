// Signal flags and the crash-time terminal restore.
#include "platform/Signals.h"

#include <csignal>
#include <initializer_list>

namespace platform {
namespace {
// Turns end signals into a flag the program polls, and lets crash signals run a restore function
// before the process dies. Only the latest end signal is kept.
volatile std::sig_atomic_t gPending = 0;
void (*gRestore)() = nullptr;

void OnEndSignal(int sig) { gPending = sig; }

void OnCrash(int sig) {
  if (gRestore) gRestore();
  // The default action must be back before the raise, or this handler would run again instead of
  // ending the process.
  std::signal(sig, SIG_DFL);
  std::raise(sig);
}
}  // namespace

void InstallSignalHandlers() {
  struct sigaction sa {};
  sa.sa_handler = OnEndSignal;
  sigemptyset(&sa.sa_mask);
  sigaction(SIGINT, &sa, nullptr);
  sigaction(SIGTERM, &sa, nullptr);
  sigaction(SIGHUP, &sa, nullptr);
  struct sigaction crash {};
  crash.sa_handler = OnCrash;
  sigemptyset(&crash.sa_mask);
  for (int s : {SIGSEGV, SIGBUS, SIGFPE, SIGILL, SIGABRT}) sigaction(s, &crash, nullptr);
}

int PendingSignal() { return gPending; }
void ClearPendingSignal() { gPending = 0; }
void SetEmergencyRestore(void (*restore)()) { gRestore = restore; }

}  // namespace platform
