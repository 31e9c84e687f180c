/*
 * Ends the process in a fixed order: exit actions, then the end actions shared with the signal
 * handlers, then the flush of stdout and the exit.
 */
#include "platform/run_time.h"

#include <cstdio>
#include <cstdlib>
#include <utility>
#include <vector>

#include "pc/machine.h"
#include "platform/process_signals.h"

namespace grimwell::platform {
namespace {

std::vector<std::function<void()>>& ExitActions() {
  static std::vector<std::function<void()>> actions;
  return actions;
}

void RunExitActions() {
  auto& actions = ExitActions();
  // Each action leaves the list before it runs, so one that calls Terminate itself goes on with
  // the rest and is not run twice.
  while (!actions.empty()) {
    auto action = std::move(actions.back());
    actions.pop_back();
    if (action) action();
  }
}

}  // namespace

void AddExitAction(std::function<void()> action) {
  ExitActions().push_back(std::move(action));
}

void Terminate(int code) {
  RunExitActions();
  process_signals::RunEndActions();
  std::fflush(stdout);
  std::exit(code);
}

void RunError(int code) {
  pc::TheBackend().Restore();
  std::fprintf(stderr, "Runtime error %d\n", code);
  std::fflush(stderr);
  Terminate(code);
}

}  // namespace grimwell::platform
