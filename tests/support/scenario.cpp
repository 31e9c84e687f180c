#include "support/scenario.h"

#include <filesystem>

#include "config/settings.h"
#include "shell/program.h"

namespace grimwell::testing {

void ScenarioTest::SetUp() {
  VirtualMachineTest::SetUp();
  dir = std::make_unique<TempDir>(true);
}

void ScenarioTest::TearDown() {
  dir.reset();
  TheSettings() = Settings();
  VirtualMachineTest::TearDown();
}

void ScenarioTest::CopyDemo() {
  std::filesystem::copy(
      std::filesystem::path(GRIMWELL_SOURCE_DIR) / "data" / "demo", dir->path(),
      std::filesystem::copy_options::recursive | std::filesystem::copy_options::overwrite_existing);
}

void ScenarioTest::MakeCatalogue(const std::vector<SpellEntry>& spells,
                                 const std::string& index_name) {
  const auto records = WriteSpellTexts(dir->File("SPELLS"), spells);
  WriteIndexFile(dir->File(index_name), records);
  dir->Write("SPELL.INI", "SPELLS=SPELLS\r\n");
}

int ScenarioTest::Run() {
  int code = -1;
  ::testing::internal::CaptureStdout();
  try {
    code = RunGrimwell();
  } catch (const platform::KeyScriptExhausted& e) {
    ADD_FAILURE() << e.what();
  }
  stdout_text = ::testing::internal::GetCapturedStdout();
  return code;
}

void ScenarioTest::LoadIndex(const std::string& name) {
  Keys("FL");
  Keys(name);
  Key(platform::kEnter);
  Key(platform::kEnter);  // closes the count message
}

bool ScenarioTest::Showed(const std::string& text) const {
  return backend_.EverShowed(text, platform::TheDisplay());
}

}  // namespace grimwell::testing
