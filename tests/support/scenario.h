// Whole-program tests: grimwell runs on the virtual display in a temporary
// directory that plays the user's catalogue directory, with keys scripted as
// a person would type them.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "support/command_fixture.h"
#include "support/virtual_machine.h"

namespace grimwell::testing {

class ScenarioTest : public VirtualMachineTest {
 protected:
  void SetUp() override;
  void TearDown() override;

  // Copies the demo catalogue (data/demo) into the directory.
  void CopyDemo();
  // Writes the spells' texts into SPELLS/ and their index under index_name,
  // and a SPELL.INI that points SPELLS at that directory.
  void MakeCatalogue(const std::vector<SpellEntry>& spells, const std::string& index_name);
  // Runs the program to its end. A program still waiting for a key when the
  // script runs out fails the test with the screen in the report; the exit
  // code is then -1. What the program wrote to standard output is kept.
  int Run();

  // The scripted keys a person types.
  void Keys(std::string_view text) { Vm().Type(text); }
  void Key(pc::PcKey key) { Vm().Type(key); }
  // Loads an index through the File menu: F, L, the name, Enter, and the key
  // that closes the count message.
  void LoadIndex(const std::string& name);

  bool Showed(const std::string& text) const;

  // The reader window's interior rows (4..21) as text, trailing blanks
  // dropped; and a text without its leading blanks.
  static std::vector<std::string> ReaderRows(const pc::Display& d);
  static std::string Trimmed(const std::string& s);
  // The rows of the main window (6..21) whose entry carries the tag marks.
  static std::vector<int> MarkedRows(const pc::Display& d);
  // Keeps in shots the screen at every key read from the given one on
  // (0-based).
  void WatchScreens(int from = 0);
  std::vector<pc::Display> shots_;

  std::unique_ptr<TempDir> dir_;
  std::string stdout_text_;
};

}  // namespace grimwell::testing
