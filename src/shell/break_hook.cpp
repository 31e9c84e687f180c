/*
 * Swaps the break-key handler for the length of the run; StartBreakHook has to come before
 * AttachBreakHandler, or the handler saved and later put back would be BreakHandler itself.
 */
#include "shell/break_hook.h"

#include "pc/break_keys.h"
#include "platform/run_time.h"
#include "ui/screen.h"

namespace grimwell {
namespace {

pc::BreakHandlerFn saved_handler = nullptr;
bool hooked = false;
bool exit_action_added = false;

}  // namespace

void BreakHandler() {
  Beep();
}

void StartBreakHook() {
  saved_handler = pc::GetBreakHandler();
  hooked = true;
  if (!exit_action_added) {
    exit_action_added = true;
    platform::AddExitAction([] { StopBreakHook(); });
  }
}

void AttachBreakHandler() {
  pc::SetBreakHandler(&BreakHandler);
}

void StopBreakHook() {
  // The exit action may still come after an explicit stop.
  if (!hooked) return;
  pc::SetBreakHandler(saved_handler);
  hooked = false;
}

}  // namespace grimwell
