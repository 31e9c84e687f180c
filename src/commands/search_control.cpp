#include "commands/search_control.h"

#include <optional>
#include <string_view>

#include "base/text_utils.h"
#include "commands/catalogue_check.h"
#include "platform/keys.h"
#include "ui/boxes.h"
#include "ui/event_loop.h"

namespace grimwell {
namespace {

constexpr std::int16_t kPatternWidth = 70;

SearchText& ThePattern() {
  static SearchText pattern;
  return pattern;
}

}  // namespace

SearchText& SearchPattern() {
  return ThePattern();
}

void ResetSearchPattern() {
  ThePattern() = SearchText();
}

void SearchControl(TagList& main_window, SpellList& catalogue, MenuBar& menu_bar, bool& failed) {
  failed = false;
  if (!CatalogueHasSpells(catalogue)) return;
  bool back = false;
  while (!back && !failed) {
    const std::optional<SearchCommand> command = RunMenu(main_window, menu_bar, kSearchMenu);
    switch (command.value_or(SearchCommand::kBack)) {
      case SearchCommand::kTypeNewName:
        AskPattern(main_window, catalogue, SearchPattern(), failed);
        break;
      case SearchCommand::kNextMatch:
        FindNext(main_window, catalogue, SearchPattern(), failed);
        break;
      case SearchCommand::kBack:
        back = true;
        break;
    }
  }
}

void AskPattern(TagList& main_window, SpellList& catalogue, SearchText& pattern, bool& failed) {
  failed = false;
  const std::optional<PromptAnswer> answer =
      PromptBox("Search pattern?", kPatternWidth, ShortString(pattern));
  failed = !answer;
  if (failed) return;
  pattern = answer->text;
  if (answer->last_key == platform::kKeyEnter) {
    FindNext(main_window, catalogue, pattern, failed);
  } else {
    MessageBox("Option canceled");
  }
}

void FindNext(TagList& main_window, SpellList& catalogue, const SearchText& pattern, bool& failed) {
  failed = false;
  if (pattern.empty()) {
    MessageBox("Undefined pattern.");
    return;
  }
  // The search begins with the spell after the highlighted one.
  main_window.SyncCursor();
  catalogue.GoNext();
  failed = catalogue.ReadStatus() != 0 || main_window.TakeStatus() != 0;

  bool found = false;
  while (!catalogue.AtEnd() && !found && !failed) {
    const std::uint8_t* text = catalogue.CurrentText();
    if (text != nullptr &&
        UpperCased(ShortString::FromBytes(text).view()).view().find(pattern.view()) !=
            std::string_view::npos) {
      found = true;
    } else {
      catalogue.GoNext();
      failed = catalogue.ReadStatus() != 0;
    }
  }
  if (failed) return;

  if (found) {
    // The found spell goes to the first row with the highlight on it, so
    // the next search starts right after it.
    ListNode* hit = catalogue.GetCursor();
    main_window.SetList(&catalogue);
    if (main_window.TakeStatus() != 0) {
      failed = true;
      return;
    }
    main_window.SetTop(hit);
    main_window.Draw();
  } else {
    MessageBox("Search string not found");
  }
}

}  // namespace grimwell
