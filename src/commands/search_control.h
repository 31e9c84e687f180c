// The Search command: moves the main window to the next spell whose name
// contains a text typed by the user. The text stays in force for the whole
// run, so "~Next match" finds the following occurrences one after another.
// Search changes no tag, name or order.
#pragma once

#include "base/short_string.h"
#include "catalogue/spell_list.h"
#include "commands/session.h"
#include "ui/menu_bar.h"
#include "ui/tag_list.h"

namespace grimwell {

enum class SearchCommand { kTypeNewName, kNextMatch, kBack };

inline constexpr Menu<SearchCommand, 3> kSearchMenu{
    .title = {},
    .items = {{
        {{18, "Type new name"}, 'T', SearchCommand::kTypeNewName},
        {{37, "Next match"}, 'N', SearchCommand::kNextMatch},
        {{55, "Back"}, 'B', SearchCommand::kBack},
    }},
};

// Runs the submenu until "Back" is chosen (true) or a step fails (false).
// The session's search text stays in force for the whole run; it changes
// only through the pattern prompt.
[[nodiscard]] bool SearchControl(Session& session);

// Prompts for a new search text (what is typed is upper-cased; Esc keeps the
// old one) and, on Enter, looks for it with FindNext. False when the prompt
// cannot be shown or FindNext fails.
[[nodiscard]] bool AskPattern(TagList& main_window, SpellList& catalogue, SearchText& pattern);

// Looks for the first spell after the highlighted one whose upper-cased name
// contains the pattern. A hit goes to the first row of the main window with
// the highlight on it; without one, "Search string not found" and the window
// stays as it was. False when the catalogue or the main window reports a
// status.
[[nodiscard]] bool FindNext(TagList& main_window, SpellList& catalogue, const SearchText& pattern);

}  // namespace grimwell
