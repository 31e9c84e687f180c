// The signals a terminal program must answer. Handlers only count, set
// flags and write a byte to a self-pipe that wakes the main flow, which then
// acts: a break, a resize, a stop, a continue, or the end of the run. The
// exceptions end the process from the handler itself, after writing a fixed
// restore string and putting the terminal modes back:
//   - a fatal signal (SIGSEGV, SIGABRT...), which then takes its course;
//   - SIGTERM or SIGHUP that comes while the main flow is busy (a load, a
//     sort, a Write of a million spells, a printer that takes its time)
//     rather than waiting on the self-pipe: the process ends at once with
//     128 + the signal, as the main flow would have ended it, and the spooler
//     job it was feeding (if any) is ended with it.
#pragma once

#include <sys/types.h>
#include <termios.h>

#include <string>

namespace grimwell::platform {

namespace terminal_signals {

// Installs the handlers and the self-pipe; false (with a reason) on failure.
// Installing twice is harmless.
bool Install(std::string& error);
// Puts back the handlers found at Install and closes the self-pipe.
void Uninstall();
bool Installed();

// The read end of the self-pipe, readable whenever a signal has arrived
// since the last Drain; -1 when not installed.
int WakeFd();
// Empties the self-pipe and clears Pending.
void Drain();
// Whether a signal other than SIGIO has arrived since the last Drain: a
// test of a flag, with no system call.
bool Pending();

// Whether SIGIO has come since last asked (cleared by the call): a terminal
// whose input raises it (O_ASYNC) has received bytes meanwhile.
bool TakeInput();

// What has arrived since last asked; each call clears what it reports.
int TakeInterrupts();  // SIGINT count
bool TakeResize();     // SIGWINCH
bool TakeStop();       // SIGTSTP
bool TakeContinue();   // SIGCONT
int TakeEnd();         // SIGTERM or SIGHUP: the signal number, else 0

// Stops the process as SIGTSTP would by default; returns once continued
// (at once where job control cannot stop it).
void StopSelf();

// What a fatal signal's handler writes to out_fd and the modes it sets on
// tty_fd. The string is copied; it must be short (at most 1 KiB). While it is
// armed, SIGTERM and SIGHUP outside a wait end the process from the handler.
void ArmFatalRestore(int out_fd, const std::string& bytes, int tty_fd, const termios& modes);
void DisarmFatalRestore();

// Whether the main flow is in a wait that watches WakeFd and acts on an end
// as soon as it wakes; outside such a wait it counts as busy.
void SetWaiting(bool waiting);

// A child process that ends with the program when a signal ends it (a
// spooler job half sent is cancelled, not printed); 0 for none. The handler
// ends it itself; the main flow calls EndChild.
void SetChildToEnd(pid_t pid);
void EndChild();

}  // namespace terminal_signals

}  // namespace grimwell::platform
