// The File command: load an index into the catalogue, save the catalogue to
// an index, show the credits.
#pragma once

#include <string_view>

#include "base/short_string.h"
#include "catalogue/spell_list.h"
#include "commands/session.h"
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
// in index_dir (SPELL.INI's INDEX). Credits ends with the screen set up again
// with the settings' font. None of them fails: a box that cannot be shown
// ends Load or Save without a word, and a file that cannot be read or
// written is said.
void FileControl(Session& session);
void LoadIndexControl(TagList& main_window, SpellList& catalogue, std::string_view index_dir);
void SaveIndexControl(SpellList& catalogue, std::string_view index_dir);

// Completes a typed index name: ".IDX" when it holds no dot, then index_dir in
// front when it names no directory (holds no "\" or "/").
ShortString CompleteIndexName(const ShortString& typed, std::string_view index_dir);

}  // namespace grimwell
