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

// How the reading of the catalogue's spells stands.
enum class ReadEnd {
  kReading,    // on to the current spell (or past the last one)
  kBack,       // the user chose Back
  kNotOpened,  // a spell's text could not be had; it was said
  kFailed,     // the catalogue reported a status
};

// Moves to the next spell, or with tagged_only to the next tagged one.
ReadEnd Advance(SpellList& catalogue, bool tagged_only) {
  do {
    catalogue.GoNext();
    if (catalogue.TakeStatus() != ListStatus::kOk) return ReadEnd::kFailed;
  } while (tagged_only && !catalogue.AtEnd() && !catalogue.IsTagged());
  return ReadEnd::kReading;
}

// Shows the current spell's description in the reader and does what the
// user chooses on the Read menu.
ReadEnd ReadSpell(Session& session, TextViewer& reader, StringList& lines) {
  SpellList& catalogue = session.catalogue;
  lines.Clear();
  if (catalogue.CurrentRecord() == nullptr) return ReadEnd::kFailed;
  // A text the list took only in part is shown as far as it goes.
  if (FormatSpellText(session.texts, catalogue.CurrentSpell(), lines) ==
      SpellTextEnd::kUnreadable) {
    MessageBox("Error reading spell file.");
    return ReadEnd::kNotOpened;
  }
  reader.SetList(&lines);
  reader.TakeStatus();
  reader.Draw();
  switch (RunMenu(reader, session.menu_bar, kReadMenu).value_or(ReadCommand::kBack)) {
    case ReadCommand::kNextSpell:
      return Advance(catalogue, false);
    case ReadCommand::kNextTaggedSpell:
      return Advance(catalogue, true);
    case ReadCommand::kBack:
      break;
  }
  return ReadEnd::kBack;
}

}  // namespace

bool ReadControl(Session& session) {
  SpellList& catalogue = session.catalogue;
  if (!CatalogueHasSpells(catalogue)) return true;
  if (platform::TheMemory().LargestFreeBlock() < kReadMemory) return false;
  session.menu_bar.SetMenu(kReadMenu);
  session.menu_bar.Draw();

  TextViewer reader(3, 3, 78, 22);
  StringList lines;
  reader.SetActive(1);
  reader.SetVisible(1);
  reader.SetTextColour(kReaderColour);
  reader.SetFrameColour(kReaderColour);
  reader.SetMargin(2);
  reader.Show();
  ReadEnd end = ReadEnd::kReading;
  if (reader.TakeStatus() != ViewStatus::kOk) {
    end = ReadEnd::kFailed;
  } else {
    session.main_window.SyncCursor();
    while (end == ReadEnd::kReading && !catalogue.AtEnd()) end = ReadSpell(session, reader, lines);
    if (catalogue.AtEnd()) MessageBox(" No more spells ");
  }
  reader.Hide();
  return end != ReadEnd::kFailed;
}

}  // namespace grimwell
