// The Mark command: sets, clears or switches the tag of every spell that fits
// one subject (a fragment of its name, a set of schools, a set of levels, its
// reversible flag, or every spell). Tags are the selection that the other
// commands work on.
#pragma once

#include <cstdint>
#include <optional>

#include "catalogue/spell_list.h"
#include "catalogue/spell_record.h"
#include "commands/session.h"
#include "ui/menu_bar.h"
#include "ui/tag_list.h"

namespace grimwell {

// What happens to the tag of a fitting spell.
enum class MarkAction : std::int16_t {
  kBack,    // none; the command ends
  kTag,     // tag := 1
  kUntag,   // tag := 0
  kSwitch,  // tag inverted
};

// Which spells fit.
enum class MarkSubject : std::int16_t { kName, kSchool, kLevel, kReversible, kAll, kBack };

// Bit n set: level n (0..10) was chosen.
using LevelSet = std::uint32_t;

inline constexpr Menu<MarkAction, 4> kMarkActionMenu{
    .title = {2, "ACTION :"},
    .items = {{
        {{21, "Tag"}, 'T', MarkAction::kTag},
        {{34, "Untag"}, 'U', MarkAction::kUntag},
        {{49, "Switch"}, 'S', MarkAction::kSwitch},
        {{65, "Back"}, 'B', MarkAction::kBack},
    }},
};
inline constexpr Menu<MarkSubject, 6> kMarkSubjectMenu{
    .title = {4, "SUBJECT :"},
    .items = {{
        {{18, "Name"}, 'N', MarkSubject::kName},
        {{26, "School"}, 'S', MarkSubject::kSchool},
        {{36, "Level"}, 'L', MarkSubject::kLevel},
        {{45, "Reversible"}, 'R', MarkSubject::kReversible},
        {{60, "All"}, 'A', MarkSubject::kAll},
        {{68, "Back"}, 'B', MarkSubject::kBack},
    }},
};

// Free memory (in total) that the school, level and reversible dialogs need.
inline constexpr std::int64_t kMarkDialogMemory = 146;

// Runs the Mark command: the action menu, then the subject menu, then the
// subject's walk over the catalogue; the main window is redrawn after every
// walk, failed or not. Returns false only for an unrecoverable state.
[[nodiscard]] bool MarkControl(Session& session);

// Applies the action to the spell under the list's cursor: false when the
// list has a status afterwards (which is read and so cleared).
[[nodiscard]] bool ActSpell(SpellList& catalogue, MarkAction action);

// The subjects' walks. Each walks the whole catalogue; tags changed before
// a walk stops stay changed. Each returns true when its walk got to the
// end; MarkName reports no failure (a corrupt record has said "Data
// corrupted!").
void MarkName(SpellList& catalogue, MarkAction action);
[[nodiscard]] bool MarkSchool(SpellList& catalogue, MarkAction action);
[[nodiscard]] bool MarkLevel(SpellList& catalogue, MarkAction action);
[[nodiscard]] bool MarkReversible(SpellList& catalogue, MarkAction action);
[[nodiscard]] bool SpMarkAll(SpellList& catalogue, MarkAction action);

// The dialogs, which return what the user chose. The schools and levels
// are tagged with Enter and the dialog left with Esc; the reversible
// question is answered with Enter on Yes or No (true for Yes). Each returns
// nothing when the dialog cannot be made (too little memory, a list that
// refuses an entry).
[[nodiscard]] std::optional<SchoolSet> SelectSchools();
[[nodiscard]] std::optional<LevelSet> SelectLevels();
[[nodiscard]] std::optional<bool> AskReversible();

}  // namespace grimwell
