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

void searchControl(TagList& mainWindow, SpellList& catalogue, MenuBar& menuBar, bool& failed) {
  failed = false;
  if (!CatalogueHasSpells(catalogue)) return;
  bool back = false;
  while (!back && !failed) {
    const std::optional<SearchCommand> command = RunMenu(mainWindow, menuBar, kSearchMenu, failed);
    if (failed) break;
    switch (command.value_or(SearchCommand::kBack)) {
      case SearchCommand::kTypeNewName:
        AskPattern(mainWindow, catalogue, SearchPattern(), failed);
        break;
      case SearchCommand::kNextMatch:
        FindNext(mainWindow, catalogue, SearchPattern(), failed);
        break;
      case SearchCommand::kBack:
        back = true;
        break;
    }
  }
}

void AskPattern(TagList& mainWindow, SpellList& catalogue, SearchText& pattern, bool& failed) {
  failed = false;
  ShortString text;
  std::uint8_t last_key = 0;
  PromptBox("Search pattern?", kPatternWidth, ShortString(pattern), text, last_key, failed);
  if (failed) return;
  pattern = text;
  if (last_key == platform::kKeyEnter) {
    FindNext(mainWindow, catalogue, pattern, failed);
  } else {
    MessageBox("Option canceled");
  }
}

void FindNext(TagList& mainWindow, SpellList& catalogue, const SearchText& pattern, bool& failed) {
  failed = false;
  if (pattern.empty()) {
    MessageBox("Undefined pattern.");
    return;
  }
  // The search begins with the spell after the highlighted one.
  mainWindow.SyncCursor();
  catalogue.GoNext();
  failed = catalogue.ReadStatus() != 0 || mainWindow.TakeStatus() != 0;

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
    mainWindow.SetList(&catalogue);
    if (mainWindow.TakeStatus() != 0) {
      failed = true;
      return;
    }
    mainWindow.SetTop(hit);
    mainWindow.Draw();
  } else {
    MessageBox("Search string not found");
  }
}

}  // namespace grimwell
