#include "platform/break_keys.h"

namespace grimwell::platform {
namespace {

BreakHandlerFn g_handler = nullptr;
bool g_running = false;
int g_pending = 0;

}  // namespace

void SetBreakHandler(BreakHandlerFn handler) {
  g_handler = handler;
}

BreakHandlerFn GetBreakHandler() {
  return g_handler;
}

void CallBreakHandler() {
  if (g_running) {  // a break while the handler runs: run again afterwards
    ++g_pending;
    return;
  }
  g_running = true;
  int runs = 1;
  while (runs > 0) {
    if (g_handler != nullptr) g_handler();
    --runs;
    runs += g_pending;
    g_pending = 0;
  }
  g_running = false;
}

}  // namespace grimwell::platform
