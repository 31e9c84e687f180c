// The Tools menu: the keyword grep, the spellbook generator and Sort.
#pragma once

#include "catalogue/spell_list.h"
#include "commands/session.h"
#include "config/settings.h"
#include "ui/menu_bar.h"
#include "ui/tag_list.h"

namespace grimwell {

enum class ToolsCommand { kGrep, kWriteBook, kSort, kBack };

inline constexpr Menu<ToolsCommand, 4> kToolsMenu{
    .title = {},
    .items = {{
        {{20, "Grep"}, 'G', ToolsCommand::kGrep},
        {{29, "Write book"}, 'W', ToolsCommand::kWriteBook},
        {{44, "Sort"}, 'S', ToolsCommand::kSort},
        {{53, "Back"}, 'B', ToolsCommand::kBack},
    }},
};

// Puts the Tools submenu on the bar, runs the chosen tool once ("Back" runs
// none) and draws the main window again; false when the tool failed.
[[nodiscard]] bool ToolsControl(Session& session);

}  // namespace grimwell
