/*
 * Runs the whole program in a temporary current directory against scripted keys, and picks results
 * off the virtual display. A test fills the directory, queues its keys and sets WatchScreens
 * before it calls Run, which returns only when the program ends or the script runs out.
 */
#include "support/scenario.h"

#include <filesystem>

#include "shell/program.h"

namespace grimwell::testing {

void ScenarioTest::SetUp() {
  VirtualMachineTest::SetUp();
  dir_ = std::make_unique<TempDir>(true);
}

void ScenarioTest::TearDown() {
  dir_.reset();
  VirtualMachineTest::TearDown();
}

void ScenarioTest::CopyDemo() {
  std::filesystem::copy(
      std::filesystem::path(GRIMWELL_SOURCE_DIR) / "data" / "demo", dir_->Path(),
      std::filesystem::copy_options::recursive | std::filesystem::copy_options::overwrite_existing);
}

void ScenarioTest::MakeCatalogue(const std::vector<SpellEntry>& spells,
                                 const std::string& index_name) {
  const auto records = WriteSpellTexts(dir_->File("SPELLS"), spells);
  WriteIndexFile(dir_->File(index_name), records);
  // The path is relative, which works because SetUp made this directory the current one.
  dir_->Write("SPELL.INI", "SPELLS=SPELLS\r\n");
}

int ScenarioTest::Run() {
  int code = -1;
  ::testing::internal::CaptureStdout();
  // Catching here lets the capture below end even when the keys run out; code then keeps its -1.
  try {
    code = RunGrimwell();
  } catch (const platform::KeyScriptExhausted& e) {
    ADD_FAILURE() << e.what();
  }
  stdout_text_ = ::testing::internal::GetCapturedStdout();
  return code;
}

void ScenarioTest::LoadIndex(const std::string& name) {
  Keys("FL");
  Keys(name);
  Key(pc::kEnter);
  Key(pc::kEnter);  // closes the count message
}

bool ScenarioTest::Showed(const std::string& text) const {
  return backend_.EverShowed(text, pc::TheDisplay());
}

std::vector<std::string> ScenarioTest::ReaderRows(const pc::Display& d) {
  std::vector<std::string> rows;
  for (int row = 4; row <= 21; ++row) {
    std::string s;
    for (int col = 4; col <= 77; ++col) s += static_cast<char>(d.At(col, row).ch);
    // On a blank row the search gives npos, and npos + 1 wraps to 0, so the whole row is erased.
    s.erase(s.find_last_not_of(' ') + 1);
    rows.push_back(s);
  }
  return rows;
}

std::vector<int> ScenarioTest::MarkedRows(const pc::Display& d) {
  std::vector<int> rows;
  // Both marks must be there, so one such character alone does not count as a tag.
  for (int row = 6; row <= 21; ++row)
    if (d.At(19, row).ch == 0xAF && d.At(61, row).ch == 0xAE) rows.push_back(row);
  return rows;
}

std::string ScenarioTest::Trimmed(const std::string& s) {
  const auto b = s.find_first_not_of(' ');
  return b == std::string::npos ? std::string() : s.substr(b);
}

void ScenarioTest::WatchScreens(int from) {
  Vm().on_key_read = [this, from](const pc::Display& d, int reads) {
    // Stores a copy, as the program goes on drawing on the live display.
    if (reads >= from) shots_.push_back(d);
  };
}

}  // namespace grimwell::testing
