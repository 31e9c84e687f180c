// A main view for the event loop's tests: a window at 18,5 - 62,22 that
// notes every event that reaches it and does nothing else.
#pragma once

#include <vector>

#include "ui/event.h"
#include "ui/window.h"

namespace grimwell::testing {

class SpyView : public Window {
 public:
  SpyView() : Window(18, 5, 62, 22) {}
  void HandleEvent(Event& ev) override { seen.push_back(ev); }
  std::vector<Event> seen;
};

}  // namespace grimwell::testing
