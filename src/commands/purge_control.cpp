#include "commands/purge_control.h"

#include "commands/catalogue_check.h"
#include "ui/boxes.h"
#include "ui/event_loop.h"

namespace grimwell {

void PurgeControl(TagList& main_window, SpellList& catalogue, MenuBar& /*menuBar*/, bool& failed) {
  failed = false;
  if (!CatalogueHasSpells(catalogue)) return;
  const Reply reply = ConfirmBox("You will lose some spells! Sure?");
  failed = reply == Reply::kNotShown;
  if (reply != Reply::kYes) return;

  catalogue.GoFirst();
  catalogue.DeleteWhereTag(0);
  failed = catalogue.ReadStatus() != 0;
  if (failed) return;

  if (catalogue.GetCount() == 0) {
    // The window must not keep a node that is gone: attaching the empty
    // list again leaves it with none.
    main_window.SetList(&catalogue);
    main_window.TakeStatus();
    DeactivateView(main_window);
    MessageBox("You erase the whole list!");
    return;
  }
  main_window.SetList(&catalogue);
  for (catalogue.GoFirst(); !catalogue.AtEnd(); catalogue.GoNext()) catalogue.ClearTag();
  main_window.Draw();
}

}  // namespace grimwell
