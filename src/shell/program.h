// The program's frame: start-up in its fixed order, the three objects of the
// run (the catalogue, the main window and the menu bar), the main menu loop
// and its dispatch, and the orderly and abnormal ends.
#pragma once

namespace grimwell {

class SpellList;
class TagList;

// The run as a check from outside the main flow sees it (a test that drives
// the whole program looks at it after every key): the three objects' two
// views of the catalogue, and whether the main menu is the one waiting.
// Null and false while no run is going on.
struct RunState {
  SpellList* catalogue = nullptr;
  TagList* main_window = nullptr;
  bool at_main_menu = false;
};

// Runs the whole program on the installed backend and returns its exit code
// (0 on the orderly end, 1 on the abnormal end). Every run starts from the
// defaults: the settings are read again and the run-long state is fresh.
// A state given is kept up to date while the run goes on and is cleared
// when it ends, however it ends.
int RunGrimwell(RunState* state = nullptr);

}  // namespace grimwell
