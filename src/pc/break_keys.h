// The break keys. Ctrl-C typed at the terminal (and SIGINT sent from
// outside) do not end the program: they call the break handler that the
// shell registers, in the main flow, never from inside a signal handler.
#pragma once

namespace grimwell::pc {

using BreakHandlerFn = void (*)();

// Registers the routine the break keys call; nullptr (the default) makes a
// break do nothing.
void SetBreakHandler(BreakHandlerFn handler);
BreakHandlerFn GetBreakHandler();

// Runs the registered handler once, if there is one. Backends call it when
// they see a break; a break that arrives while the handler runs is not
// nested but runs after it.
void CallBreakHandler();

}  // namespace grimwell::pc
