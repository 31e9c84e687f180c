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
  void Keys(std::string_view text) { vm().Type(text); }
  void Key(platform::PcKey key) { vm().Type(key); }
  // Loads an index through the File menu: F, L, the name, Enter, and the key
  // that closes the count message.
  void LoadIndex(const std::string& name);

  bool Showed(const std::string& text) const;

  std::unique_ptr<TempDir> dir;
  std::string stdout_text;
};

}  // namespace grimwell::testing
