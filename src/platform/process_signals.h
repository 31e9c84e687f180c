// The process's signals, in one place: no other code of the program sets a
// signal's action. Handlers only count, set flags and write a byte to a
// self-pipe that wakes the main flow, which then acts: a break, a resize, a
// stop, a continue, or the end of the run. The exceptions end the process
// from the handler itself:
//   - a fatal signal (SIGSEGV, SIGABRT...): the end actions run, then the
//     signal takes its course as it would have without us (the default, or
//     a sanitizer's report);
//   - SIGTERM or SIGHUP that comes while the main flow is busy (a load, a
//     sort, a save, a Write of a million spells, a printer that takes its
//     time) rather than in a wait that watches WakeFd: the end actions run
//     and the process ends at once with 128 + the signal, as the main flow
//     would have ended it.
// SIGPIPE is caught and does nothing, so a write to a pipe or a FIFO whose
// reader has gone fails with EPIPE instead of ending the program.
//
// The parts that need something done when the process ends register an end
// action (AddEndAction): put the terminal back, remove a temporary file, end
// a spooler job. Registering does not install anything; the end actions run
// on every end, a signal's or Terminate's (run_time.h).
//
// The handlers may run on any thread (SDL starts threads of its own), so
// what they share with the main flow is atomic.
#pragma once

#include <string>

namespace grimwell::platform::process_signals {

// What the handlers do with the signals that end a process.
enum class Mode {
  // The main program: everything above.
  kProgram,
  // A tool, which has no break key, no screen and no job control of its
  // own: SIGINT, SIGTERM, SIGHUP and SIGPIPE (its output's reader gone) end
  // the process from the handler, the end actions run first, with 128 + the
  // signal; the fatal signals as in the program; no other signal is caught.
  kTool,
};

// Installs the handlers and the self-pipe; false (with a reason) on failure.
// Each part that needs the handlers installs them and uninstalls them when
// done: the first Install sets them, in its mode (a later one's is not
// looked at), the last Uninstall puts back what was there before, for each
// signal whose action is still ours (a handler set over ours since is left
// as it is).
bool Install(std::string& error, Mode mode = Mode::kProgram);
void Uninstall();
bool Installed();

// Returns the read end of the self-pipe, readable whenever a signal has
// arrived since the last Drain; -1 when not installed.
int WakeFd();
// Empties the self-pipe and clears Pending.
void Drain();
// Reports whether a signal other than SIGIO and SIGPIPE has arrived since
// the last Drain: a test of a flag, with no system call.
bool Pending();

// Reports whether SIGIO has come since last asked (cleared by the call): a
// terminal whose input raises it (O_ASYNC) has received bytes meanwhile.
bool TakeInput();

// These report what has arrived since last asked; each call clears what it
// reports.
int TakeInterrupts();  // SIGINT count
bool TakeResize();     // SIGWINCH
bool TakeStop();       // SIGTSTP
bool TakeContinue();   // SIGCONT
int TakeEnd();         // SIGTERM or SIGHUP: the signal number, else 0

// Stops the process as SIGTSTP would by default; returns once continued
// (at once where job control cannot stop it).
void StopSelf();

// Says whether the main flow is in a wait that watches WakeFd and acts on
// an end as soon as it wakes; outside such a wait it counts as busy.
void SetWaiting(bool waiting);

// Something to do when the process ends. It runs in a signal handler, on
// any thread, so it may only do what is safe there (write, tcsetattr,
// unlink, kill) and must be idempotent: it can run more than once.
using EndAction = void (*)();

// Registers an action for every end of the process; an action registered
// already is not added again. False when the table is full (there is room
// for every part of the program).
bool AddEndAction(EndAction action);

// Runs every end action, in the order they were registered.
void RunEndActions();

}  // namespace grimwell::platform::process_signals
