// The Purge command: reduces the catalogue in memory to the tagged spells.
// Every untagged spell is removed and the spells that remain lose their
// tags, ready for the next selection. Index files change only when saved.
#pragma once

#include "catalogue/spell_list.h"
#include "commands/session.h"
#include "ui/menu_bar.h"
#include "ui/tag_list.h"

namespace grimwell {

// Asks first; on yes deletes the untagged spells, keeping the order of the
// others. With nothing tagged the catalogue ends empty, the main window is
// taken off the screen and "You erase the whole list!" tells so afterwards.
// The menu bar is not used. False when the question cannot be shown or the
// list reports a status.
[[nodiscard]] bool PurgeControl(Session& session);

}  // namespace grimwell
