/*
 * Runs the file menu and carries out its load, save and credits commands, asking first where
 * spells or a file would be overwritten. Load and save both get a completed path from AskIndexName
 * and stop when it returns false. A load touches the catalogue only once the user has agreed,
 * given a name and the file has been found, so stopping earlier keeps the old spells.
 */
#include "commands/file_control.h"

#include <algorithm>
#include <string>

#include "catalogue/index_file.h"
#include "commands/catalogue_check.h"
#include "commands/credits.h"
#include "config/settings.h"
#include "pc/keys.h"
#include "platform/dos_names.h"
#include "ui/boxes.h"
#include "ui/event_loop.h"

namespace grimwell {
namespace {

constexpr std::int16_t kNameWidth = 60;

// Asks for an index file name; false (after "Action canceled" where the user
// left the prompt) when there is none to work with.
bool AskIndexName(const char* title, std::string_view index_dir, ShortString& name) {
  const std::optional<PromptAnswer> answer = PromptBox(title, kNameWidth, ShortString());
  if (!answer) return false;
  // Text typed but left with a key other than Enter counts as canceled, and so does Enter on an
  // empty line.
  if (answer->last_key != pc::kKeyEnter || answer->text.empty()) {
    MessageBox("Action canceled");
    return false;
  }
  name = CompleteIndexName(answer->text, index_dir);
  return true;
}

}  // namespace

ShortString CompleteIndexName(const ShortString& typed, std::string_view index_dir) {
  ShortString name = typed;
  if (name.view().find('.') == std::string_view::npos) name += ".IDX";
  if (name.view().find_first_of("\\/") == std::string_view::npos) {
    name = ShortString(index_dir) + name;
  }
  return name;
}

void LoadIndexControl(TagList& main_window, SpellList& catalogue, std::string_view index_dir) {
  if (catalogue.GetCount() > 0) {
    const Reply reply = ConfirmBox("Old index data will be lost!");
    if (reply == Reply::kNotShown) return;
    if (reply == Reply::kNo) {
      MessageBox("Action canceled");
      return;
    }
  }
  ShortString name;
  if (!AskIndexName("LOAD: IDX file name", index_dir, name)) return;
  if (!platform::FileExists(name.view())) {
    MessageBox("File doesn't exists");
    return;
  }
  catalogue.Clear();
  if (!LoadIndexFile(name, catalogue)) {
    // A failed load may have added some spells already; they are dropped so that no partial
    // catalogue is left.
    catalogue.Clear();
    DeactivateView(main_window);
    catalogue.ReadStatus();
    main_window.TakeStatus();
    MessageBox("Disk or memory error. Data lost");
  } else {
    // The count in full: a catalogue here may hold more spells than a 16-bit
    // number counts.
    MessageBox(ShortString(std::to_string(catalogue.GetCount())) + " spells loaded.");
    main_window.SetList(&catalogue);
    ActivateView(main_window);
  }
}

void SaveIndexControl(SpellList& catalogue, std::string_view index_dir) {
  if (!CatalogueHasSpells(catalogue)) return;
  ShortString name;
  if (!AskIndexName("SAVE: IDX file name", index_dir, name)) return;
  if (platform::FileExists(name.view())) {
    // A name too long for the box is shown cut in its middle.
    const ShortString prefix("Overwrite old ");
    // The prefix has 14 characters and the question mark one, so a room of 40 leaves 25 for the
    // name. The min keeps the unsigned subtraction from wrapping: a room of 10 leaves 0.
    const std::size_t room = QuestionRoom() - std::min(QuestionRoom(), prefix.size() + 1);
    const Reply reply = ConfirmBox(prefix + CutInMiddle(name, room) + "?");
    if (reply == Reply::kNotShown) return;
    if (reply == Reply::kNo) {
      MessageBox("Action canceled");
      return;
    }
  }
  if (!SaveIndexFile(name, catalogue)) MessageBox("File writting error");
}

void FileControl(Session& session) {
  TagList& main_window = session.main_window;
  SpellList& catalogue = session.catalogue;
  const Settings& settings = session.settings;
  switch (RunMenu(main_window, session.menu_bar, kFileMenu)) {
    case FileCommand::kLoadIndex:
      LoadIndexControl(main_window, catalogue, settings.index_dir.view());
      break;
    case FileCommand::kSaveIndex:
      SaveIndexControl(catalogue, settings.index_dir.view());
      break;
    case FileCommand::kCredits:
      // The credits may change the video mode and end by setting up the screen anew, so the window
      // is shown again only afterwards.
      main_window.Hide();
      ShowCredits(settings.gothic_font);
      main_window.Show();
      break;
    case FileCommand::kBack:
      break;
  }
}

}  // namespace grimwell
