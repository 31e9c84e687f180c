#include "commands/read_control.h"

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

// Moves the cursor to the next spell, or for kNextTaggedSpell to the next
// tagged one; false when the list reported a status.
bool MoveOn(SpellList& catalogue, ReadCommand command) {
  do {
    catalogue.GoNext();
    if (catalogue.TakeStatus() != ListStatus::kOk) return false;
  } while (command == ReadCommand::kNextTaggedSpell && !catalogue.AtEnd() && !catalogue.IsTagged());
  return true;
}

// Shows the spells from the cursor on in the reader until Back, the end of
// the catalogue or a text file that cannot be opened; false when it failed.
bool ReadSpells(TextViewer& reader, Session& session) {
  SpellList& catalogue = session.catalogue;
  StringList lines;
  while (!catalogue.AtEnd()) {
    lines.Clear();
    if (catalogue.CurrentRecord() == nullptr) return false;
    // A text the list took only in part is shown as far as it goes.
    if (FormatSpellText(session.texts, catalogue.CurrentSpell(), lines) ==
        SpellTextEnd::kUnreadable) {
      MessageBox("Error reading spell file.");
      return true;
    }
    reader.SetList(&lines);
    reader.TakeStatus();
    reader.Draw();
    const ReadCommand command = RunMenu(reader, session.menu_bar, kReadMenu);
    if (command == ReadCommand::kBack) return true;
    if (!MoveOn(catalogue, command)) return false;
  }
  MessageBox(" No more spells ");
  return true;
}

}  // namespace

bool ReadControl(Session& session) {
  TagList& main_window = session.main_window;
  SpellList& catalogue = session.catalogue;
  MenuBar& menu_bar = session.menu_bar;
  if (!CatalogueHasSpells(catalogue)) return true;
  if (platform::TheMemory().LargestFreeBlock() < kReadMemory) return false;
  menu_bar.SetMenu(kReadMenu);
  menu_bar.Draw();

  TextViewer reader(3, 3, 78, 22);
  reader.SetActive(1);
  reader.SetVisible(1);
  reader.SetTextColour(kReaderColour);
  reader.SetFrameColour(kReaderColour);
  reader.SetMargin(2);
  reader.Show();
  bool done = reader.TakeStatus() == ViewStatus::kOk;
  if (done) {
    main_window.SyncCursor();
    done = ReadSpells(reader, session);
  }
  reader.Hide();
  return done;
}

}  // namespace grimwell
