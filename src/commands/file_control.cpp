#include "commands/file_control.h"

#include <algorithm>
#include <string>

#include "catalogue/index_file.h"
#include "commands/catalogue_check.h"
#include "commands/credits.h"
#include "config/settings.h"
#include "platform/dos_file.h"
#include "platform/keys.h"
#include "ui/boxes.h"
#include "ui/event_loop.h"

namespace grimwell {
namespace {

constexpr std::int16_t kNameWidth = 60;

// Asks for an index file name; false (after "Action canceled" where the user
// left the prompt) when there is none to work with.
bool AskIndexName(const char* title, std::string_view index_dir, ShortString& name) {
  ShortString typed;
  std::uint8_t last_key = 0;
  bool box_failed = false;
  PromptBox(title, kNameWidth, ShortString(), typed, last_key, box_failed);
  if (box_failed) return false;
  if (last_key != platform::kKeyEnter || typed.empty()) {
    MessageBox("Action canceled");
    return false;
  }
  name = CompleteIndexName(typed, index_dir);
  return true;
}

void EmptyCatalogue(SpellList& catalogue) {
  catalogue.GoFirst();
  catalogue.DeleteToEnd();
}

}  // namespace

ShortString CompleteIndexName(const ShortString& typed, std::string_view indexDir) {
  ShortString name = typed;
  if (name.view().find('.') == std::string_view::npos) name += ".IDX";
  if (name.view().find_first_of("\\/") == std::string_view::npos) {
    name = ShortString(indexDir) + name;
  }
  return name;
}

void loadIndexControl(TagList& mainWindow, SpellList& catalogue, std::string_view indexDir,
                      bool& failed) {
  failed = false;
  if (catalogue.GetCount() > 0) {
    bool yes = false;
    bool box_failed = false;
    ConfirmBox("Old index data will be lost!", yes, box_failed);
    if (box_failed) return;
    if (!yes) {
      MessageBox("Action canceled");
      return;
    }
  }
  ShortString name;
  if (!AskIndexName("LOAD: IDX file name", indexDir, name)) return;
  if (!platform::FileExists(name.view())) {
    MessageBox("File doesn't exists");
    return;
  }
  if (catalogue.GetCount() > 0) EmptyCatalogue(catalogue);
  catalogue.ReadStatus();
  if (!LoadIndexFile(name, catalogue)) {
    EmptyCatalogue(catalogue);
    DeactivateView(mainWindow);
    catalogue.ReadStatus();
    mainWindow.TakeStatus();
    MessageBox("Disk or memory error. Data lost");
  } else {
    // The count in full: a catalogue here may hold more spells than a 16-bit
    // number counts.
    MessageBox(ShortString(std::to_string(catalogue.GetCount())) + " spells loaded.");
    mainWindow.SetList(&catalogue);
    ActivateView(mainWindow);
  }
  failed = false;
}

void saveIndexControl(SpellList& catalogue, std::string_view indexDir, bool& failed) {
  failed = false;
  if (!CatalogueHasSpells(catalogue)) return;
  ShortString name;
  if (!AskIndexName("SAVE: IDX file name", indexDir, name)) return;
  if (platform::FileExists(name.view())) {
    bool yes = false;
    bool box_failed = false;
    // A name too long for the box is shown cut in its middle.
    const ShortString prefix("Overwrite old ");
    const std::size_t room = QuestionRoom() - std::min(QuestionRoom(), prefix.size() + 1);
    ConfirmBox(prefix + CutInMiddle(name, room) + "?", yes, box_failed);
    if (box_failed) return;
    if (!yes) {
      MessageBox("Action canceled");
      return;
    }
  }
  if (!SaveIndexFile(name, catalogue)) MessageBox("File writting error");
  failed = false;
}

void fileControl(TagList& mainWindow, SpellList& catalogue, MenuBar& menuBar,
                 const Settings& settings, bool& failed) {
  switch (RunMenu(mainWindow, menuBar, kFileMenu, failed).value_or(FileCommand::kBack)) {
    case FileCommand::kLoadIndex:
      loadIndexControl(mainWindow, catalogue, settings.IndexDir.view(), failed);
      break;
    case FileCommand::kSaveIndex:
      saveIndexControl(catalogue, settings.IndexDir.view(), failed);
      break;
    case FileCommand::kCredits:
      mainWindow.Hide();
      ShowCredits(settings.GothicFont);
      mainWindow.Show();
      break;
    case FileCommand::kBack:
      break;
  }
  failed = false;
}

}  // namespace grimwell
