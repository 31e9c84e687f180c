// The File command: load an index into the catalogue, save the catalogue to
// an index, show the credits.
#pragma once

#include <string_view>

#include "base/short_string.h"
#include "catalogue/spell_list.h"
#include "config/settings.h"
#include "ui/menu_bar.h"
#include "ui/tag_list.h"

namespace grimwell {

enum class FileCommand { kLoadIndex, kSaveIndex, kCredits, kBack };

inline constexpr Menu<FileCommand, 4> kFileMenu{
    .title = {},
    .items = {{
        {{17, "Load index"}, 'L', FileCommand::kLoadIndex},
        {{31, "Save index"}, 'S', FileCommand::kSaveIndex},
        {{45, "Credits"}, 'C', FileCommand::kCredits},
        {{56, "Back"}, 'B', FileCommand::kBack},
    }},
};

// Load and Save ask for the index's name; one without a directory is taken
// in indexDir (SPELL.INI's INDEX). Credits ends with the screen set up again
// with the settings' font.
void fileControl(TagList& mainWindow, SpellList& catalogue, MenuBar& menuBar,
                 const Settings& settings, bool& failed);
void loadIndexControl(TagList& mainWindow, SpellList& catalogue, std::string_view indexDir,
                      bool& failed);
void saveIndexControl(SpellList& catalogue, std::string_view indexDir, bool& failed);

// Completes a typed index name: ".IDX" when it holds no dot, then indexDir in
// front when it names no directory (holds no "\" or "/").
ShortString CompleteIndexName(const ShortString& typed, std::string_view indexDir);

}  // namespace grimwell
