// The Read command: the formatted descriptions, one spell at a time, from the
// highlighted spell on.
#pragma once

#include "catalogue/spell_list.h"
#include "commands/session.h"
#include "ui/menu_bar.h"
#include "ui/tag_list.h"

namespace grimwell {

enum class ReadCommand { kNextSpell, kNextTaggedSpell, kBack };

inline constexpr Menu<ReadCommand, 3> kReadMenu{
    .title = {},
    .items = {{
        {{13, "Next spell"}, 'N', ReadCommand::kNextSpell},
        {{33, "Next tagged spell"}, 't', ReadCommand::kNextTaggedSpell},
        {{60, "Back"}, 'B', ReadCommand::kBack},
    }},
};

// Shows the spells from the highlighted one on, one at a time, until "~Back"
// or the end; false when memory is short, the reader cannot be shown or the
// catalogue reports a status.
[[nodiscard]] bool ReadControl(Session& session);

}  // namespace grimwell
