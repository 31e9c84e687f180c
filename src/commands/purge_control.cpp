#include "commands/purge_control.h"

#include "commands/catalogue_check.h"
#include "ui/boxes.h"
#include "ui/event_loop.h"

namespace grimwell {

bool PurgeControl(Session& session) {
  TagList& main_window = session.main_window;
  SpellList& catalogue = session.catalogue;
  if (!CatalogueHasSpells(catalogue)) return true;
  const Reply reply = ConfirmBox("You will lose some spells! Sure?");
  if (reply != Reply::kYes) return reply == Reply::kNo;

  catalogue.GoFirst();
  catalogue.DeleteWhereTag(0);
  if (catalogue.TakeStatus() != ListStatus::kOk) return false;

  if (catalogue.GetCount() == 0) {
    // The window must not keep a node that is gone: attaching the empty
    // list again leaves it with none.
    main_window.SetList(&catalogue);
    main_window.TakeStatus();
    DeactivateView(main_window);
    MessageBox("You erase the whole list!");
    return true;
  }
  main_window.SetList(&catalogue);
  for (catalogue.GoFirst(); !catalogue.AtEnd(); catalogue.GoNext()) catalogue.ClearTag();
  main_window.Draw();
  return true;
}

}  // namespace grimwell
