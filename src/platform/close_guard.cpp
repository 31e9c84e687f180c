/*
 * Decides whether the window may close and, if so, runs the installed action or the default
 * ending.
 */
#include "platform/close_guard.h"

#include <utility>

#include "pc/backend.h"
#include "pc/machine.h"
#include "platform/run_time.h"

namespace grimwell::platform {
namespace {

CloseGuard close_guard = nullptr;
CloseAction close_action = nullptr;

void DefaultCloseAction() {
  pc::Display& display = pc::TheDisplay();
  display.SetTextAttr(pc::kPlainTextAttr);
  // SetMode does not touch the current text attribute, hence the separate call before it.
  display.SetMode(pc::VideoMode::kText80x25);
  static constexpr pc::Tone kBeep[] = {{1000, 25}, {2500, 15}, {1000, 25}};
  pc::Sound(kBeep);
  Terminate(0);
}

}  // namespace

void SetCloseGuard(CloseGuard guard) {
  close_guard = std::move(guard);
}

bool CloseAllowed() {
  // The guard is tested first because calling an empty std::function throws.
  return !close_guard || close_guard();
}

void SetCloseAction(CloseAction action) {
  close_action = action;
}

bool RequestClose() {
  if (!CloseAllowed()) return false;
  if (close_action != nullptr) {
    close_action();
  } else {
    DefaultCloseAction();
  }
  return true;
}

}  // namespace grimwell::platform
