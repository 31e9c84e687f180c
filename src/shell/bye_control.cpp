/*
 * Skips the question for an empty catalogue, else passes on ConfirmBox's reply.
 */
#include "shell/bye_control.h"

#include "ui/boxes.h"

namespace grimwell {

Reply ByeControl(SpellList& catalogue) {
  if (catalogue.GetCount() == 0) return Reply::kYes;
  return ConfirmBox("Quit program?");
}

}  // namespace grimwell
