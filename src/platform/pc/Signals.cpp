// Signal flags and the crash-time terminal restore.
#include "platform/pc/Signals.h"

#include <csignal>
#include <initializer_list>

namespace platform {
namespace {
volatile std::sig_atomic_t gPending = 0;
volatile std::sig_atomic_t gArrived = 0;
void (*gRestore)() = nullptr;

void OnEndSignal(int sig) {
  gPending = sig;
  gArrived = 1;
}

void OnCrash(int sig) {
  if (gRestore) gRestore();
  std::signal(sig, SIG_DFL);
  std::raise(sig);
}
}  // namespace

void InstallSignalHandlers() {
  // Every signal whose default action ends the process and that can come from
  // outside the program (Ctrl-C and Ctrl-\, kill, timers, resource limits)
  // ends the run with exit code 128 + its number.
  struct sigaction sa {};
  sa.sa_handler = OnEndSignal;
  sigemptyset(&sa.sa_mask);
  for (int s : {SIGINT, SIGTERM, SIGHUP, SIGQUIT, SIGUSR1, SIGUSR2, SIGALRM, SIGVTALRM, SIGPROF, SIGXCPU, SIGXFSZ,
                SIGIO, SIGPWR, SIGSTKFLT})
    sigaction(s, &sa, nullptr);
  for (int s = SIGRTMIN; s <= SIGRTMAX; ++s) sigaction(s, &sa, nullptr);
  // A write to a closed pipe or socket fails with its error, which the
  // writer reports, instead of ending the run with the terminal unrestored.
  struct sigaction ignore {};
  ignore.sa_handler = SIG_IGN;
  sigemptyset(&ignore.sa_mask);
  sigaction(SIGPIPE, &ignore, nullptr);
  struct sigaction crash {};
  crash.sa_handler = OnCrash;
  sigemptyset(&crash.sa_mask);
  for (int s : {SIGSEGV, SIGBUS, SIGFPE, SIGILL, SIGABRT, SIGSYS, SIGTRAP}) sigaction(s, &crash, nullptr);
}

int PendingSignal() { return gPending; }
void ClearPendingSignal() { gPending = 0; }
bool EndSignalArrived() { return gArrived != 0; }
void SetEmergencyRestore(void (*restore)()) { gRestore = restore; }

}  // namespace platform
