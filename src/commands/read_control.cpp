#include "commands/read_control.h"

#include <optional>

#include "catalogue/spell_text.h"
#include "commands/catalogue_check.h"
#include "lists/string_list.h"
#include "pc/memory.h"
#include "ui/boxes.h"
#include "ui/event_loop.h"
#include "ui/text_viewer.h"

namespace grimwell {
namespace {

// Room for the reader window and the line list objects.
constexpr std::int64_t kReadMemory = 146;

// The reader's text and frame: yellow on black.
constexpr std::uint8_t kReaderColour = 0x0E;

}  // namespace

bool ReadControl(Session& session) {
  TagList& main_window = session.main_window;
  SpellList& catalogue = session.catalogue;
  MenuBar& menu_bar = session.menu_bar;
  if (!CatalogueHasSpells(catalogue)) return true;
  if (platform::TheMemory().LargestFreeBlock() < kReadMemory) return false;
  bool failed = false;
  menu_bar.SetMenu(kReadMenu);
  menu_bar.Draw();

  TextViewer reader(3, 3, 78, 22);
  StringList lines;
  reader.SetActive(1);
  reader.SetVisible(1);
  reader.SetTextColour(kReaderColour);
  reader.SetFrameColour(kReaderColour);
  reader.SetMargin(2);
  reader.Show();
  if (reader.TakeStatus() != ViewStatus::kOk) {
    failed = true;
  } else {
    main_window.SyncCursor();
    bool back = false;
    bool not_opened = false;
    while (!catalogue.AtEnd() && !back && !failed && !not_opened) {
      lines.Clear();
      const std::uint8_t* record = catalogue.CurrentRecord();
      if (record == nullptr) {
        failed = true;
        break;
      }
      // A text the list took only in part is shown as far as it goes.
      not_opened =
          session.texts.Format(catalogue.CurrentSpell(), lines) == SpellTextEnd::kUnreadable;
      if (not_opened) {
        MessageBox("Error reading spell file.");
        break;
      }
      reader.SetList(&lines);
      reader.TakeStatus();
      reader.Draw();
      const std::optional<ReadCommand> command = RunMenu(reader, menu_bar, kReadMenu);
      switch (command.value_or(ReadCommand::kBack)) {
        case ReadCommand::kNextSpell:
          catalogue.GoNext();
          if (catalogue.ReadStatus() != ListStatus::kOk) failed = true;
          break;
        case ReadCommand::kNextTaggedSpell:
          catalogue.GoNext();
          if (catalogue.ReadStatus() != ListStatus::kOk) failed = true;
          while (!failed && !catalogue.AtEnd() && !catalogue.IsTagged()) {
            catalogue.GoNext();
            if (catalogue.ReadStatus() != ListStatus::kOk) failed = true;
          }
          break;
        case ReadCommand::kBack:
          back = true;
          break;
      }
    }
    if (catalogue.AtEnd()) MessageBox(" No more spells ");
  }
  reader.Hide();
  return !failed;
}

}  // namespace grimwell
