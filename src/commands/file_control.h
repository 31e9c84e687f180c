// The File command: load an index into the catalogue, save the catalogue to
// an index, show the credits.
#pragma once

#include "base/short_string.h"
#include "catalogue/spell_list.h"
#include "ui/menu_bar.h"
#include "ui/tag_list.h"

namespace grimwell {

inline constexpr const char* kFileMenuText =
    "                 ~Load index    ~Save index    ~Credits    ~Back";

void fileControl(TagList& mainWindow, SpellList& catalogue, MenuBar& menuBar, bool& failed);
void loadIndexControl(TagList& mainWindow, SpellList& catalogue, bool& failed);
void saveIndexControl(SpellList& catalogue, bool& failed);

// Completes a typed index name: ".IDX" when it holds no dot, then IndexDir in
// front when it names no directory (holds no "\" or "/").
ShortString CompleteIndexName(const ShortString& typed);

}  // namespace grimwell
