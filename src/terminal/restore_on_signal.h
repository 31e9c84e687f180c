// What puts the terminal back when a signal ends the process from its
// handler (process_signals.h): a fixed string of bytes and the terminal's
// modes, copied in beforehand, so that the handler only writes and sets.
#pragma once

#include <termios.h>

#include <string>

namespace grimwell::platform {

// Sets what the end writes to out_fd and the modes it sets on tty_fd. The
// string is copied; it must be short (at most 1 KiB). Arming the first time
// registers the restore as an end action of the process.
void ArmRestoreOnSignal(int out_fd, const std::string& bytes, int tty_fd, const termios& modes);
// Turns the restore off: the terminal is put back already, or is not the
// program's any more.
void DisarmRestoreOnSignal();

}  // namespace grimwell::platform
