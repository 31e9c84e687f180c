// The run-time's ends: exit actions that run on every end of the program, and
// the report of a fatal run-time error.
#pragma once

#include <functional>

namespace grimwell::platform {

// Registers an action that runs, last registered first, whenever the program
// ends through Terminate or RunError.
void AddExitAction(std::function<void()> action);

// Runs the exit actions and ends the process with the given code.
[[noreturn]] void Terminate(int code);

// Ends the program with a fatal run-time error: the display is restored,
// "Runtime error N" goes to standard error and the process ends with code
// N.
[[noreturn]] void RunError(int code);

}  // namespace grimwell::platform
