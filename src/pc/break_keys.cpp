/*
 * Holds one break handler for the process and turns nested breaks into further runs of a loop.
 */
#include "pc/break_keys.h"

namespace grimwell::pc {
namespace {

BreakHandlerFn break_handler = nullptr;
bool handler_running = false;
int breaks_pending = 0;

}  // namespace

void SetBreakHandler(BreakHandlerFn handler) {
  break_handler = handler;
}

BreakHandlerFn GetBreakHandler() {
  return break_handler;
}

void CallBreakHandler() {
  if (handler_running) {  // a break while the handler runs: run again afterwards
    ++breaks_pending;
    return;
  }
  handler_running = true;
  int runs = 1;
  while (runs > 0) {
    if (break_handler != nullptr) break_handler();
    --runs;
    // Two breaks during the first run make runs 1 - 1 + 2 = 2, so the handler runs twice more.
    runs += breaks_pending;
    breaks_pending = 0;
  }
  handler_running = false;
}

}  // namespace grimwell::pc
