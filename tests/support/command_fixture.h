// Test fixture for the commands: a catalogue of spells whose entries are
// written into spell text files in a temporary spells directory, the main
// spell window (a TagList at 18,5 - 62,22) and the menu bar on row 24, all on
// a fresh virtual machine. The current directory is the temporary directory.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "catalogue/spell_list.h"
#include "catalogue/spell_record.h"
#include "commands/session.h"
#include "config/settings.h"
#include "support/virtual_machine.h"
#include "ui/menu_bar.h"
#include "ui/tag_list.h"

namespace grimwell::testing {

struct SpellEntry {
  std::string name;
  int level = 1;
  std::vector<int> schools = {5};  // bit numbers; EVOCATION by default
  bool reversible = false;
  int text_file = -1;  // -1: LEV_<level>.TXT for levels 0..10, else PR_1.TXT
  std::vector<std::string> attributes = {"Range: 10 yards", "Duration: 1 turn"};
  std::vector<std::string> body = {"The caster speaks the words.", "Then it is done."};
};

// The lines of one entry as the spell text files hold them, ended by the two
// empty lines, without line ends.
std::vector<std::string> EntryLines(const SpellEntry& entry);

// Writes the entries of the spells into their text files in spells_dir (CR LF
// line ends, in the order given) and returns their records in that order.
std::vector<SpellRecord> WriteSpellTexts(const std::string& spells_dir,
                                         const std::vector<SpellEntry>& spells);
// Writes the records as an index file (72 bytes each, no header).
void WriteIndexFile(const std::string& path, const std::vector<SpellRecord>& records);

class CommandTest : public VirtualMachineTest {
 protected:
  void SetUp() override;
  void TearDown() override;

  // Writes the entries of the spells into their text files (CR LF line ends,
  // in the order given) and adds their records to the catalogue in that
  // order. The session's spell texts are those of the spells directory.
  void MakeCatalogue(const std::vector<SpellEntry>& spells);
  // As a successful load leaves it: the catalogue on the main window, shown
  // and active.
  void ShowMainWindow();
  // Puts an empty catalogue in place of catalogue_, in a new session.
  void ResetCatalogue();
  // A catalogue of spells with these names (the other fields as SpellEntry
  // has them), shown on the main window.
  void MakeNamed(const std::vector<std::string>& names);

  // Names of the catalogue's spells, in order; and of the tagged ones.
  std::vector<std::string> Names();
  std::vector<std::string> TaggedNames();
  // The name of the spell on the main window's top line.
  std::string TopName() const;
  // Tags the spells with these names.
  void Tag(const std::vector<std::string>& names);
  // Whether the text was on screen at any key read so far, or is on it now.
  bool Showed(const std::string& text) const;

  std::unique_ptr<TempDir> dir_;
  std::string spells_dir_;  // ends with "/"
  std::unique_ptr<SpellList> catalogue_;
  std::unique_ptr<TagList> main_window_;
  std::unique_ptr<MenuBar> menu_bar_;
  // The settings of the session: the defaults, spells_dir the spells
  // directory. A test may change them before its command runs.
  Settings settings_;
  // The session of catalogue_, main_window_, menu_bar_ and settings_.
  std::unique_ptr<Session> session_;
  bool failed_ = false;
};

}  // namespace grimwell::testing
