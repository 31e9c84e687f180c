#include "shell/break_hook.h"

#include "platform/break_keys.h"
#include "platform/run_time.h"
#include "ui/screen.h"

namespace grimwell {
namespace {

platform::BreakHandlerFn g_saved_handler = nullptr;
bool g_hooked = false;
bool g_exit_action_added = false;

}  // namespace

void BreakHandler() {
  Beep();
}

void StartBreakHook() {
  g_saved_handler = platform::GetBreakHandler();
  g_hooked = true;
  if (!g_exit_action_added) {
    g_exit_action_added = true;
    platform::AddExitAction([] { StopBreakHook(); });
  }
}

void AttachBreakHandler() {
  platform::SetBreakHandler(&BreakHandler);
}

void StopBreakHook() {
  if (!g_hooked) return;
  platform::SetBreakHandler(g_saved_handler);
  g_hooked = false;
}

}  // namespace grimwell
