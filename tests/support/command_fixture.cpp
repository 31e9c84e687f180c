/*
 * Writes spell texts to disk, makes the records that point into them, and joins catalogue, window,
 * menu bar and session for a test. WriteSpellTexts lays the lines from EntryLines end to end in
 * one buffer per file, and MakeCatalogue adds the resulting records to the list. The session is
 * built from the other objects, so it is made after them and reset before them. The walks over the
 * catalogue use its own cursor and put it back afterwards.
 */
#include "support/command_fixture.h"

#include <filesystem>
#include <fstream>
#include <map>

#include "catalogue/spell_text.h"
#include "config/settings.h"
#include "ui/event_loop.h"

namespace grimwell::testing {

std::vector<std::string> EntryLines(const SpellEntry& entry) {
  std::vector<std::string> lines;
  std::string header = entry.name + " (";
  bool first = true;
  for (int bit : entry.schools) {
    // Bits past the schools (a record may set them) have no name to write.
    if (bit >= kSchoolCount) continue;
    // The flag drops only once a name is written, so a skipped bit leaves no stray separator at
    // the front.
    if (!first) header += " / ";
    header += kSchoolName[static_cast<std::size_t>(bit)];
    first = false;
  }
  header += ")";
  lines.push_back(header);
  if (entry.reversible) lines.push_back("Reverse: the opposite effect");
  for (const auto& a : entry.attributes) lines.push_back(a);
  lines.emplace_back();
  for (const auto& b : entry.body) lines.push_back(b);
  lines.emplace_back();
  lines.emplace_back();
  return lines;
}

std::vector<SpellRecord> WriteSpellTexts(const std::string& spells_dir,
                                         const std::vector<SpellEntry>& spells) {
  std::map<int, std::string> files;
  std::vector<SpellRecord> records;
  for (const auto& entry : spells) {
    // Level 10 goes to file 10 and level 11 or more to file 11; a text_file of 0 or more overrides
    // the level.
    const int file =
        entry.text_file >= 0 ? entry.text_file : (entry.level <= 10 ? entry.level : 11);
    std::string& bytes = files[file];
    SpellRecord r;
    r.SetName(entry.name);
    r.level = static_cast<std::uint8_t>(entry.level);
    for (int bit : entry.schools) SchoolSetInclude(r.schools, static_cast<std::uint8_t>(bit));
    r.reversible = entry.reversible ? 1 : 0;
    r.text_file = static_cast<std::uint8_t>(file);
    // Taken before the entry's own bytes are added, so it is the offset of its header line. An
    // entry "A" with no schools, attributes or body takes 6 + 2 + 2 + 2 = 12 bytes, and the next
    // one in that file starts at 12.
    r.text_position = static_cast<std::uint32_t>(bytes.size());
    for (const auto& line : EntryLines(entry)) bytes += line + "\r\n";
    records.push_back(r);
  }
  std::filesystem::create_directories(spells_dir);
  for (const auto& [file, bytes] : files) {
    // A number outside the table has no file name, so its text is not written, yet its record is
    // still returned.
    if (file < 0 || file >= kSpellTextFileCount) continue;
    // Binary mode keeps CR LF as counted, so the positions hold on disk. Truncation replaces the
    // text of an earlier call, whose records may then no longer match the file.
    std::ofstream out(spells_dir + "/" + kSpellTextFile[static_cast<std::size_t>(file)],
                      std::ios::binary | std::ios::trunc);
    out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
  }
  return records;
}

void WriteIndexFile(const std::string& path, const std::vector<SpellRecord>& records) {
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  for (const auto& r : records) {
    std::uint8_t bytes[kSpellRecordSize];
    r.ToBytes(bytes);
    out.write(reinterpret_cast<const char*>(bytes), kSpellRecordSize);
  }
}

void CommandTest::SetUp() {
  VirtualMachineTest::SetUp();
  dir_ = std::make_unique<TempDir>(true);
  // WriteSpellTexts adds a slash of its own; the doubled one means the same to the system.
  spells_dir_ = dir_->Path().string() + "/SPELLS/";
  std::filesystem::create_directories(spells_dir_);
  settings_.spells_dir.Assign(spells_dir_);
  catalogue_ = std::make_unique<SpellList>();
  main_window_ = std::make_unique<TagList>(18, 5, 62, 22);
  menu_bar_ = std::make_unique<MenuBar>(24);
  menu_bar_->SetVisible(1);
  menu_bar_->SetActive(1);
  session_ = std::make_unique<Session>(*catalogue_, *main_window_, *menu_bar_, settings_);
}

void CommandTest::TearDown() {
  session_.reset();
  main_window_.reset();
  catalogue_.reset();
  menu_bar_.reset();
  dir_.reset();
  VirtualMachineTest::TearDown();
}

void CommandTest::ResetCatalogue() {
  // The old session goes before the catalogue it was built on. ShowMainWindow then has to hand the
  // new list to the window.
  session_.reset();
  catalogue_ = std::make_unique<SpellList>();
  session_ = std::make_unique<Session>(*catalogue_, *main_window_, *menu_bar_, settings_);
}

void CommandTest::MakeCatalogue(const std::vector<SpellEntry>& spells) {
  for (const auto& r : WriteSpellTexts(spells_dir_, spells)) catalogue_->AddRecord(r);
  catalogue_->ReadStatus();
}

void CommandTest::ShowMainWindow() {
  main_window_->SetList(catalogue_.get());
  main_window_->TakeStatus();
  ActivateView(*main_window_);
}

void CommandTest::MakeNamed(const std::vector<std::string>& names) {
  std::vector<SpellEntry> specs;
  // Only the name is set, so each spell has level 1 and the texts follow one another in file 1.
  for (const std::string& name : names) specs.push_back({.name = name});
  MakeCatalogue(specs);
  ShowMainWindow();
}

std::string CommandTest::TopName() const {
  return SpellList::RecordOf(main_window_->GetTop()).Name().str();
}

std::vector<std::string> CommandTest::Names() {
  std::vector<std::string> names;
  ListNode* keep = catalogue_->GetCursor();
  for (catalogue_->GoFirst(); !catalogue_->AtEnd(); catalogue_->GoNext()) {
    names.push_back(catalogue_->CurrentSpell().Name().str());
  }
  // The walk ends past the last spell, so the status is read and dropped before the cursor returns
  // to where the test had it.
  catalogue_->ReadStatus();
  catalogue_->SetCursor(keep);
  return names;
}

std::vector<std::string> CommandTest::TaggedNames() {
  std::vector<std::string> names;
  ListNode* keep = catalogue_->GetCursor();
  for (catalogue_->GoFirst(); !catalogue_->AtEnd(); catalogue_->GoNext()) {
    if (catalogue_->IsTagged()) names.push_back(catalogue_->CurrentSpell().Name().str());
  }
  catalogue_->ReadStatus();
  catalogue_->SetCursor(keep);
  return names;
}

void CommandTest::Tag(const std::vector<std::string>& names) {
  ListNode* keep = catalogue_->GetCursor();
  for (catalogue_->GoFirst(); !catalogue_->AtEnd(); catalogue_->GoNext()) {
    const std::string n = catalogue_->CurrentSpell().Name().str();
    // Each spell bearing a wanted name is tagged, namesakes included; a name the catalogue lacks
    // is passed over without a failure.
    for (const auto& want : names)
      if (n == want) catalogue_->SetTag();
  }
  catalogue_->ReadStatus();
  catalogue_->SetCursor(keep);
}

bool CommandTest::Showed(const std::string& text) const {
  return backend_.EverShowed(text, pc::TheDisplay());
}

}  // namespace grimwell::testing
