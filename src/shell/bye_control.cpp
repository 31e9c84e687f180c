#include "shell/bye_control.h"

#include "ui/boxes.h"

namespace grimwell {

void ByeControl(SpellList& catalogue, bool& quit, bool& failed) {
  failed = false;
  if (catalogue.GetCount() == 0) {
    quit = true;
    return;
  }
  const Reply reply = ConfirmBox("Quit program?");
  failed = reply == Reply::kNotShown;
  if (!failed) quit = reply == Reply::kYes;
}

}  // namespace grimwell
