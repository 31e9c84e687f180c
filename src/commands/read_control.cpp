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
    if (catalogue.ReadStatus() != ListStatus::kOk) return false;
  } while (command == ReadCommand::kNextTaggedSpell && !catalogue.AtEnd() && !catalogue.IsTagged());
  return true;
}

// How a run of the reader ended.
enum class ReadEnd {
  kBack,          // the user chose Back
  kNoMoreSpells,  // the cursor went past the last spell; " No more spells " was shown
  kUnreadable,    // a spell's text file could not be opened; "Error reading spell file." was shown
  kFailed,        // the cursor was on no record, or the list reported a status
};

// Shows the spells from the cursor on in the reader, one at a time, and
// returns how the run ended.
ReadEnd ReadSpells(TextViewer& reader, Session& session) {
  SpellList& catalogue = session.catalogue;
  StringList lines;
  while (!catalogue.AtEnd()) {
    lines.Clear();
    if (catalogue.CurrentRecord() == nullptr) return ReadEnd::kFailed;
    // A text the list took only in part is shown as far as it goes.
    if (FormatSpellText(session.texts, catalogue.CurrentSpell(), lines) ==
        SpellTextEnd::kUnreadable) {
      MessageBox("Error reading spell file.");
      return ReadEnd::kUnreadable;
    }
    reader.SetList(&lines);
    reader.TakeStatus();
    reader.Draw();
    const ReadCommand command = RunMenu(reader, session.menu_bar, kReadMenu);
    if (command == ReadCommand::kBack) return ReadEnd::kBack;
    if (!MoveOn(catalogue, command)) return ReadEnd::kFailed;
  }
  MessageBox(" No more spells ");
  return ReadEnd::kNoMoreSpells;
}

}  // namespace

bool ReadControl(Session& session) {
  if (!CatalogueHasSpells(session.catalogue)) return true;
  if (pc::TheMemory().LargestFreeBlock() < kReadMemory) return false;
  session.menu_bar.SetMenu(kReadMenu);
  session.menu_bar.Draw();

  TextViewer reader(3, 3, 78, 22);
  reader.SetActive(1);
  reader.SetVisible(1);
  reader.SetTextColour(kReaderColour);
  reader.SetFrameColour(kReaderColour);
  reader.SetMargin(2);
  reader.Show();
  bool done = reader.TakeStatus() == ViewStatus::kOk;
  if (done) {
    session.main_window.SyncCursor();
    done = ReadSpells(reader, session) != ReadEnd::kFailed;
  }
  reader.Hide();
  return done;
}

}  // namespace grimwell
