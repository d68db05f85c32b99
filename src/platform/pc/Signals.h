// Every terminating signal from outside (Ctrl-C, Ctrl-\, SIGTERM, SIGHUP,
// SIGUSR1, timers...) ends the run through its normal exit path, which
// restores the terminal; a crash signal restores the terminal before the
// process dies.
#pragma once

namespace platform {

void InstallSignalHandlers();
int PendingSignal();  // 0 when none arrived
void ClearPendingSignal();
// Whether a terminating signal has arrived in this process, also once it has
// been taken: the end of the run then waits for no device.
bool EndSignalArrived();
// Called from a crash-signal handler before the default action (restore the terminal).
void SetEmergencyRestore(void (*restore)());

}  // namespace platform
