#include "shell/bye_control.h"

#include "ui/boxes.h"

namespace grimwell {

void ByeControl(SpellList& catalogue, bool& quit, bool& failed) {
  failed = false;
  if (catalogue.GetCount() == 0) {
    quit = true;
    return;
  }
  bool yes = false;
  ConfirmBox("Quit program?", yes, failed);
  if (!failed) quit = yes;
}

}  // namespace grimwell
