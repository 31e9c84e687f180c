// The program's frame: start-up in its fixed order, the three objects of the
// run (the catalogue, the main window and the menu bar), the main menu loop
// and its dispatch, and the orderly and abnormal ends.
#pragma once

namespace grimwell {

// The main menu line.
inline constexpr const char* kMainMenuText =
    "   ~File      ~Mark      ~Search    ~Read     ~Write     ~Purge     ~Tools     ~Bye";

// Runs the whole program on the installed backend and returns its exit code
// (0 on the orderly and on the abnormal end). Every run starts from the
// defaults: the settings are read again and the run-long state is fresh.
int RunGrimwell();

}  // namespace grimwell
