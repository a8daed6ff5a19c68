#include "cli/interrupt.h"

#include <csignal>

#include "platform/file_replacer.h"

namespace {

volatile std::sig_atomic_t g_signal = 0;

extern "C" void OnInterrupt(int signal) {
  if (g_signal == 0) {
    g_signal = signal;
    return;
  }
  // The second signal ends the process, but leaves no temporary file of a
  // report being written behind. The signal is blocked while we run, so it
  // arrives again, with its default action, when we return.
  brindle::RemovePendingTemporaryFiles();
  std::signal(signal, SIG_DFL);
  std::raise(signal);
}

void Install(int signal) {
  struct sigaction previous {};
  if (sigaction(signal, nullptr, &previous) == 0 && previous.sa_handler == SIG_IGN) return;
  struct sigaction action {};
  action.sa_handler = &OnInterrupt;
  sigemptyset(&action.sa_mask);
  action.sa_flags = SA_RESTART;
  sigaction(signal, &action, nullptr);
}

}  // namespace

void InstallInterruptHandlers() {
  Install(SIGINT);
  Install(SIGTERM);
}

int InterruptSignal() { return g_signal; }
