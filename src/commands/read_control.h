// The Read command: the formatted descriptions, one spell at a time, from the
// highlighted spell on.
#pragma once

#include "catalogue/spell_list.h"
#include "ui/menu_bar.h"
#include "ui/tag_list.h"

namespace grimwell {

inline constexpr const char* kReadMenuText =
    "             ~Next spell          Next ~tagged spell          ~Back";

void readControl(TagList& mainWindow, SpellList& catalogue, MenuBar& menuBar, bool& failed);

}  // namespace grimwell
