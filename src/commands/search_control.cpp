/*
 * Finds spells by a piece of their name and moves the highlight to the hit. The menu comes back
 * after each search until Back is chosen or a step returns false. The pattern lives in the
 * session, so a later Next match, even in a new run of the command, reuses the last one typed.
 */
#include "commands/search_control.h"

#include <optional>
#include <string_view>

#include "base/text_utils.h"
#include "commands/catalogue_check.h"
#include "pc/keys.h"
#include "ui/boxes.h"
#include "ui/event_loop.h"

namespace grimwell {
namespace {

constexpr std::int16_t kPatternWidth = 70;

}  // namespace

bool SearchControl(Session& session) {
  TagList& main_window = session.main_window;
  SpellList& catalogue = session.catalogue;
  if (!CatalogueHasSpells(catalogue)) return true;
  for (;;) {
    switch (RunMenu(main_window, session.menu_bar, kSearchMenu)) {
      case SearchCommand::kTypeNewName:
        if (!AskPattern(main_window, catalogue, session.pattern)) return false;
        break;
      case SearchCommand::kNextMatch:
        if (!FindNext(main_window, catalogue, session.pattern)) return false;
        break;
      case SearchCommand::kBack:
        return true;
    }
  }
}

bool AskPattern(TagList& main_window, SpellList& catalogue, SearchText& pattern) {
  const std::optional<PromptAnswer> answer =
      PromptBox("Search pattern?", kPatternWidth, ShortString(pattern));
  if (!answer) return false;
  // Stored before the key is looked at, so a canceled prompt also replaces the pattern.
  pattern = answer->text;
  if (answer->last_key == pc::kKeyEnter) return FindNext(main_window, catalogue, pattern);
  MessageBox("Option canceled");
  return true;
}

bool FindNext(TagList& main_window, SpellList& catalogue, const SearchText& pattern) {
  if (pattern.empty()) {
    MessageBox("Undefined pattern.");
    return true;
  }
  // The search begins with the spell after the highlighted one.
  main_window.SyncCursor();
  // With the highlight on spell 4 the first name tested is that of spell 5; the search stops at
  // the end without wrapping to spell 1.
  catalogue.GoNext();
  if (catalogue.ReadStatus() != ListStatus::kOk || main_window.TakeStatus() != ViewStatus::kOk)
    return false;

  bool found = false;
  while (!catalogue.AtEnd() && !found) {
    const std::uint8_t* text = catalogue.CurrentText();
    // A spell without text counts as no match and is stepped over.
    if (text != nullptr &&
        UpperCased(ShortString::FromBytes(text).view()).view().find(pattern.view()) !=
            std::string_view::npos) {
      found = true;
    } else {
      catalogue.GoNext();
      if (catalogue.ReadStatus() != ListStatus::kOk) return false;
    }
  }

  // A miss is no failure: the window is left as it was, and the next search takes its start from
  // the highlight again.
  if (!found) {
    MessageBox("Search string not found");
    return true;
  }
  // The found spell goes to the first row with the highlight on it, so the
  // next search starts right after it.
  ListNode* hit = catalogue.GetCursor();
  main_window.SetList(&catalogue);
  if (main_window.TakeStatus() != ViewStatus::kOk) return false;
  main_window.SetTop(hit);
  main_window.Draw();
  return true;
}

}  // namespace grimwell
