#pragma once

// Ctrl+C (SIGINT) and SIGTERM only raise a flag, which the count sees at its
// next progress answer or cancel poll, so it stops between files and nothing
// is left half-written. System calls are restarted, so a file being read when
// the signal arrives is still counted correctly. A second signal ends the
// process at once (the way out of anything that blocks). A signal that was
// ignored when the process started stays ignored.
void InstallInterruptHandlers();
// The signal that asked to stop, or 0.
int InterruptSignal();
