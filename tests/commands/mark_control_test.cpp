/*
 * Drives MarkControl with queued keys and checks which spells end up tagged, what was shown and
 * whether the command failed. A test builds a catalogue, draws the main window, queues the whole
 * key script and then calls Run, which plays the command to its end. The keys must be queued
 * first, because the command takes its input from that queue. Results are read from the shared
 * catalogue, the display and the failure flag. Tests that loop over cases reset the catalogue so
 * that no tags or records carry over.
 */
#include "commands/mark_control.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "pc/keys.h"
#include "pc/memory.h"
#include "support/command_fixture.h"
#include "ui/screen.h"

namespace grimwell::testing {
namespace {

using pc::kDown;
using pc::kEnter;
using pc::kEsc;
using NameList = std::vector<std::string>;

class MarkControlTest : public CommandTest {
 protected:
  // The comma fold queues the arguments from left to right, so text and key constants can be mixed
  // in one call in the order they are pressed.
  template <typename... K>
  void Keys(K... keys) {
    (Vm().Type(keys), ...);
  }
  void Down(int n) {
    for (int i = 0; i < n; ++i) Vm().Type(kDown);
  }
  // Each call overwrites failed_, so after several runs a test sees only the last result. The
  // check for leftover keys also proves that a message or dialog really waited for the key meant
  // for it.
  void Run() {
    failed_ = !MarkControl(*session_);
    EXPECT_EQ(Vm().KeysLeft(), 0u) << "the command ended before every key was used";
  }
  // A character inside the main window that only a redraw removes.
  void Scribble() { WriteAt(40, 20, 0x07, "#"); }
  // Means something only after Scribble, since any cell without the "#" counts as redrawn.
  bool Redrawn() const { return Text(40, 20, 1) != "#"; }
  // Leaves the catalogue with a pending status, as a damaged list would.
  void CorruptStatus() {
    // Stepping on from no node leaves a status behind. The cursor is put back afterwards, so the
    // list looks normal and only the unread status remains for the command to meet.
    ListNode* keep = catalogue_->GetCursor();
    catalogue_->SetCursor(nullptr);
    catalogue_->GoNext();
    catalogue_->SetCursor(keep);
  }
};

TEST_F(MarkControlTest, EmptyCatalogueSaysSoAndShowsNoSubmenu) {
  // The blank answers the message; if none appeared, Run would find the key unused.
  Keys(" ");
  Run();
  EXPECT_TRUE(Showed("No data stored!"));
  EXPECT_FALSE(Showed("ACTION :"));
  EXPECT_FALSE(failed_);
}

TEST_F(MarkControlTest, BackOnEitherMenuChangesNothingAndDoesNotRedraw) {
  // One key leaves from the action menu, two keys leave from the subject menu, and the capital B
  // shows that case does not matter.
  const std::vector<std::vector<std::string>> scripts = {{"b"}, {"t", "b"}, {"s", "B"}};
  for (const auto& script : scripts) {
    SCOPED_TRACE(script.size());
    MakeCatalogue({{.name = "Light"}, {.name = "Sleep"}});
    ShowMainWindow();
    Tag({"Sleep"});
    Scribble();
    for (const auto& k : script) Vm().Type(k);
    Run();
    EXPECT_EQ(TaggedNames(), NameList{"Sleep"});
    EXPECT_FALSE(Redrawn());
    EXPECT_FALSE(failed_);
    // Only the two-key scripts get as far as the subject menu.
    if (script.size() == 2) {
      EXPECT_TRUE(Showed("SUBJECT :     Name    School"));
    }
    ResetCatalogue();
  }
}

struct NameCase {
  std::string typed;
  NameList tagged;
};

TEST_F(MarkControlTest, NameFragmentFitsAnywhereInAnyCase) {
  // "fire ball" misses "FIREBALL" because the blank counts, and "all o" fits across the gap
  // between two words. "xlong" needs the last five of the sixty name characters, so a name cut
  // short would miss it.
  const std::vector<NameCase> cases = {
      {"fire", {"FIREBALL", "Wall of Fire", "Firewater", "Greater Fire Ball"}},
      {"FiRe", {"FIREBALL", "Wall of Fire", "Firewater", "Greater Fire Ball"}},
      {"fire ball", {"Greater Fire Ball"}},
      {"f*l", {}},  // no wildcards
      {"all o", {"Wall of Fire"}},
      // A length byte of 70 names only the first sixty characters; the
      // record's level and schools ("QQQQQ") follow them.
      {"xlong", {std::string(56, 'X') + "LONG"}},
      {"qq", {}},
  };
  SpellRecord long_name;
  long_name.SetName(std::string(56, 'X') + "LONG");
  // A reader that trusted this length would run ten bytes past the name and find "qq" there. The
  // expected empty result proves that the length is capped at sixty.
  long_name.name_length = 70;
  long_name.level = 'Q';
  long_name.schools = 0x51515151;
  for (const auto& c : cases) {
    SCOPED_TRACE(c.typed);
    ResetCatalogue();
    MakeCatalogue({{.name = "FIREBALL"},
                   {.name = "Ice Storm"},
                   {.name = "Wall of Fire"},
                   {.name = "Firewater"},
                   {.name = "Greater Fire Ball"},
                   {.name = "Fly"}});
    catalogue_->AddRecord(long_name);
    // Takes any status left by AddRecord, so the command starts with none pending.
    catalogue_->ReadStatus();
    ShowMainWindow();
    Keys("t", "n", c.typed, kEnter);
    Run();
    EXPECT_EQ(TaggedNames(), c.tagged);
    EXPECT_FALSE(failed_);
  }
}

TEST_F(MarkControlTest, NamePromptAndTheRedrawnMarks) {
  MakeCatalogue({{.name = "Light"}, {.name = "Darkness"}, {.name = "Continual Light"}});
  ShowMainWindow();
  // Nothing is tagged yet, so switching the two fitting spells tags them.
  Keys("s", "n", "light", kEnter);
  Run();
  EXPECT_TRUE(Showed("Name of the spell:"));
  EXPECT_EQ(TaggedNames(), (NameList{"Light", "Continual Light"}));
  // The marks of the switched spells show on the main window at once.
  EXPECT_EQ(GetDisplay().At(19, 6).ch, 0xAF);
  // The marks stand on both sides of a name, at columns 19 and 61. The spells fill rows 6 to 8 in
  // catalogue order, so "Darkness" in row 7 must stay unmarked.
  EXPECT_EQ(GetDisplay().At(61, 6).ch, 0xAE);
  EXPECT_NE(GetDisplay().At(19, 7).ch, 0xAF);
  EXPECT_EQ(GetDisplay().At(19, 8).ch, 0xAF);
}

TEST_F(MarkControlTest, NamePromptEscOrEmptyTextCancels) {
  const std::vector<std::vector<pc::PcKey>> endings = {{kEsc}, {kEnter}};
  for (const auto& ending : endings) {
    ResetCatalogue();
    MakeCatalogue({{.name = "Light"}, {.name = "Sleep"}});
    ShowMainWindow();
    Keys("t", "n");
    // This text would fit "Light", so an Esc that failed to drop it would show up as a tag.
    if (ending[0] == kEsc) Vm().Type("light");
    Vm().Type(ending[0]);
    Vm().Type(" ");  // closes the message
    // Drops the screens of the round before, whose message could otherwise satisfy this round's
    // check.
    Vm().screens_at_reads.clear();
    Run();
    EXPECT_TRUE(Showed("Action canceled"));
    EXPECT_TRUE(TaggedNames().empty());
    EXPECT_FALSE(failed_);
  }
}

TEST_F(MarkControlTest, SchoolDialogFitsSpellsWithEitherSchool) {
  // School numbers count from 0 in the order of the dialog's entries, so 13 is ELEMENTAL and 0 is
  // CHARM. "Wall of Fire" holds 5 and 13 and fits by the second alone, while "Fireball" with only
  // 5 does not.
  MakeCatalogue({{.name = "Fireball", .schools = {5}},
                 {.name = "Wall of Fire", .schools = {5, 13}},
                 {.name = "Blur", .schools = {2}},
                 {.name = "Summon Elemental", .schools = {8, 13}},
                 {.name = "Charm Person", .schools = {0}}});
  ShowMainWindow();
  // ELEMENTAL is the fourteenth entry, CHARM the first.
  Keys("t", "s", kEnter);
  Down(13);
  // Enter marks an entry and keeps the dialog open; Esc closes it and the marked entries are
  // applied.
  Keys(kEnter, kEsc);
  Run();
  EXPECT_EQ(TaggedNames(), (NameList{"Wall of Fire", "Summon Elemental", "Charm Person"}));
  EXPECT_FALSE(failed_);
  EXPECT_TRUE(Showed("Select schools"));
  EXPECT_TRUE(Showed("METAMAGIC"));
}

TEST_F(MarkControlTest, SchoolDialogEntriesAndFrame) {
  MakeCatalogue({{.name = "Light"}});
  ShowMainWindow();
  // Look at the dialog while it waits for its first key.
  Keys("t", "s", kEsc);
  Run();
  // The action menu and the subject menu each read one key, so the third screen, at index 2, is
  // the dialog before its first key.
  ASSERT_GE(Vm().screens_at_reads.size(), 3u);
  const std::string& dialog = Vm().screens_at_reads[2];
  // Rows count from 1: row(1) starts at the first character, and row(5) starts after the fourth
  // line break.
  auto row = [&](int r) {
    std::size_t start = 0;
    for (int i = 1; i < r; ++i) start = dialog.find('\n', start) + 1;
    return dialog.substr(start, dialog.find('\n', start) - start);
  };
  EXPECT_NE(row(5).find("╔"), std::string::npos);
  EXPECT_NE(row(5).find("Select schools"), std::string::npos);
  EXPECT_NE(row(6).find("║  CHARM"), std::string::npos);
  // The frame spans rows 5 to 22, which leaves sixteen interior rows, 6 to 21, one for each
  // school.
  EXPECT_NE(row(21).find("║  METAMAGIC"), std::string::npos);
  EXPECT_NE(row(22).find("╚"), std::string::npos);
}

// What one dialog must look like. The corners are screen positions counted from 1 and belong to
// the frame itself, so the entries fill rows y1 + 1 to y2 - 1.
struct DialogLook {
  std::string subject;
  std::vector<pc::PcKey> leave;  // the keys that end the dialog
  int x1, y1, x2, y2;
  std::string title;
  std::string second_entry;  // on the second interior row
  std::string last_entry;    // on the last interior row
};

TEST_F(MarkControlTest, DialogsStandInTheirFramesInBrightWhite) {
  // The level frame from row 7 to 19 holds eleven entries, 0 to 10. The question's frame from 11
  // to 14 holds two, so its second entry is also its last.
  const std::vector<DialogLook> cases = {
      {"s", {kEsc}, 25, 5, 55, 22, "Select schools", " ENCHANTMENT", " METAMAGIC"},
      {"l", {kEsc}, 30, 7, 50, 19, "Select levels:", "       1", "       10"},
      {"r",
       {kEnter},
       20,
       11,
       60,
       14,
       "Reversibles?",
       "                  No",
       "                  No"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.subject);
    ResetCatalogue();
    MakeCatalogue({{.name = "Light"}});
    ShowMainWindow();
    std::array<pc::Cell, pc::Display::kCells> seen{};
    bool captured = false;
    Vm().Type("t");
    Vm().Type(c.subject);
    for (const auto& k : c.leave) Vm().Type(k);
    // The dialog's first key read comes after the two menus.
    const int reads_before = Vm().key_reads;
    // The cells are copied while the dialog waits, because it is no longer on the screen when Run
    // returns. The count is taken relative to reads_before since the machine's counter may already
    // stand above zero in later rounds.
    Vm().on_key_read = [&, reads_before](const pc::Display& d, int before) {
      if (before == reads_before + 2) {
        seen = d.Cells();
        captured = true;
      }
    };
    Run();
    // The hook refers to variables of this round and must be gone before they are, also when the
    // next assertion ends the test.
    Vm().on_key_read = nullptr;
    ASSERT_TRUE(captured);
    // Turns a position counted from 1 into an index into rows of 80 cells: column 25, row 5 gives
    // 4 * 80 + 24 = 344.
    auto at = [&](int col, int row) { return seen[(row - 1) * 80 + (col - 1)]; };
    auto text = [&](int col, int row, std::size_t n) {
      std::string out;
      for (std::size_t i = 0; i < n; ++i) out += static_cast<char>(at(col + int(i), row).ch);
      return out;
    };
    // The double frame, active, in colour 15 on black.
    EXPECT_EQ(at(c.x1, c.y1).ch, 0xC9);
    EXPECT_EQ(at(c.x2, c.y1).ch, 0xBB);
    EXPECT_EQ(at(c.x1, c.y2).ch, 0xC8);
    EXPECT_EQ(at(c.x2, c.y2).ch, 0xBC);
    for (const auto& [col, row] : std::vector<std::pair<int, int>>{
             {c.x1, c.y1}, {c.x2, c.y2}, {c.x1, c.y1 + 1}, {c.x2, c.y2 - 1}}) {
      EXPECT_EQ(at(col, row).attr, 0x0F) << col << "," << row;
    }
    const std::string top = text(c.x1, c.y1, static_cast<std::size_t>(c.x2 - c.x1 + 1));
    EXPECT_NE(top.find(c.title), std::string::npos) << top;
    // Entries start one column in from the marks column; the second row is
    // off the bar and shows the text colour.
    EXPECT_EQ(text(c.x1 + 2, c.y1 + 2, c.second_entry.size()), c.second_entry);
    EXPECT_EQ(at(c.x1 + 2 + int(c.second_entry.size()) - 1, c.y1 + 2).attr, 0x0F);
    // The extra blank proves that the entry ends there and is not the start of a longer text.
    EXPECT_EQ(text(c.x1 + 2, c.y2 - 1, c.last_entry.size() + 1), c.last_entry + " ");
  }
}

TEST_F(MarkControlTest, EmptySchoolSelectionFitsNothingButRedraws) {
  MakeCatalogue({{.name = "Fireball", .schools = {5}}, {.name = "Blur", .schools = {2}}});
  ShowMainWindow();
  Tag({"Blur"});
  Scribble();
  // Esc at once leaves no school marked. If an empty selection fitted everything, the switch would
  // untag "Blur" and tag "Fireball". Unlike Back on a menu, this way out redraws the window.
  Keys("s", "s", kEsc);
  Run();
  EXPECT_EQ(TaggedNames(), NameList{"Blur"});
  EXPECT_TRUE(Redrawn());
  EXPECT_FALSE(failed_);
}

TEST_F(MarkControlTest, UntagLevelsZeroAndTenLeavesTheOthers) {
  MakeCatalogue({{.name = "Light", .level = 0},
                 {.name = "Sleep", .level = 1},
                 {.name = "Dancing Lights", .level = 0},
                 {.name = "Wish", .level = 10},
                 {.name = "Fireball", .level = 3},
                 {.name = "Miracle", .level = 12}});
  ShowMainWindow();
  Tag(Names());
  Keys("u", "l", kEnter);
  // The entries start at level 0, so ten steps down reach level 10. "Miracle" at level 12 has no
  // entry and keeps its tag.
  Down(10);
  Keys(kEnter, kEsc);
  Run();
  EXPECT_TRUE(Showed("Select levels:"));
  EXPECT_EQ(TaggedNames(), (NameList{"Sleep", "Fireball", "Miracle"}));
  EXPECT_FALSE(failed_);
}

TEST_F(MarkControlTest, SwitchAllTwiceRestoresTheTags) {
  MakeCatalogue({{.name = "A"}, {.name = "B"}, {.name = "C"}, {.name = "D"}});
  ShowMainWindow();
  Tag({"A", "C"});
  Keys("s", "a");
  Run();
  EXPECT_EQ(TaggedNames(), (NameList{"B", "D"}));
  Keys("s", "a");
  Run();
  EXPECT_EQ(TaggedNames(), (NameList{"A", "C"}));
  // Tagging sets and does not flip, so A and C, already tagged, stay so.
  Keys("t", "a");
  Run();
  EXPECT_EQ(TaggedNames(), (NameList{"A", "B", "C", "D"}));
  EXPECT_FALSE(failed_);
}

TEST_F(MarkControlTest, ReversibleAnswerFitsItsByteOnly) {
  struct Case {
    bool yes;
    NameList tagged;
  };
  for (const Case& c : {Case{false, {"Sleep", "Light"}}, Case{true, {"Cure", "Bless"}}}) {
    SCOPED_TRACE(c.yes);
    ResetCatalogue();
    MakeCatalogue({{.name = "Sleep"},
                   {.name = "Cure", .reversible = true},
                   {.name = "Light"},
                   {.name = "Bless", .reversible = true}});
    SpellRecord odd;
    odd.SetName("Odd");
    odd.reversible = 2;  // neither answer
    catalogue_->AddRecord(odd);
    catalogue_->ReadStatus();
    ShowMainWindow();
    // Esc does not leave the question; only an entry chosen with Enter does.
    Keys("t", "r", kEsc);
    // The bar starts on Yes, so No needs one step down.
    if (!c.yes) Vm().Type(kDown);
    Vm().Type(kEnter);
    Run();
    EXPECT_EQ(TaggedNames(), c.tagged);
    EXPECT_FALSE(failed_);
    EXPECT_TRUE(Showed("Reversibles?"));
  }
}

struct DialogFailure {
  std::string subject;
  std::int64_t room;  // memory left free before the command
  std::string message;
};

TEST_F(MarkControlTest, DialogsThatCannotBeBuiltFailTheCommand) {
  const std::vector<DialogFailure> cases = {
      {"s", 100, "SYSTEM ERROR IN MARKSCHOOL"},  // too little memory in total
      {"l", 100, "SYSTEM ERROR IN MARKSCHOOL"},  // the level dialog says the same
      {"l", 150, "SYSTEM ERROR IN MARKSCHOOL"},  // the sixth level entry cannot be added
      {"s", 200, "SYSTEM ERROR IN MARKSCHOOL"},  // the fourth school entry cannot be added
      {"r", 100, ""},                            // no message
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.subject + " " + std::to_string(c.room));
    ResetCatalogue();
    MakeCatalogue({{.name = "Light", .level = 0}, {.name = "Sleep", .level = 1}});
    ShowMainWindow();
    Vm().screens_at_reads.clear();
    auto& memory = pc::TheMemory();
    // The budget is counted from what is in use now, so it must be set after the catalogue and
    // window are built; only the command then runs short.
    memory.SetBudget(memory.Used() + c.room);
    Keys("t", c.subject);
    // The case without a message gets no closing key, as Run would report it unused.
    if (!c.message.empty()) Vm().Type(" ");
    Run();
    // The full budget returns before the checks, so the next round can build its catalogue.
    memory.SetBudget(pc::Memory::kDefaultBudget);
    EXPECT_TRUE(failed_);
    EXPECT_TRUE(TaggedNames().empty());
    if (!c.message.empty()) {
      EXPECT_TRUE(Showed(c.message));
    }
    EXPECT_FALSE(Showed("Select"));
    EXPECT_FALSE(Showed("Reversibles?"));
  }
}

struct StatusCase {
  std::vector<std::string> keys;
  std::string message;
  bool failed;
  NameList tagged;  // changed before the walk stopped
};

TEST_F(MarkControlTest, ACatalogueReportingAStatusStopsTheWalk) {
  // Both spells fit every choice made below, so an empty list means that the walk stopped before
  // its first tag.
  const std::vector<StatusCase> cases = {
      {{"t", "n", "l"}, "Data corrupted!", false, {}},  // the name walk never fails
      {{"t", "s"}, "Data corrupted!", true, {}},
      {{"t", "l"}, "Data corrupted!", true, {}},
      // The first spell fits and is tagged; the status then ends the walk.
      {{"t", "r"}, "", true, {"Light"}},
      {{"t", "a"}, "SYSTEM ERROR IN SPMARKALL", true, {}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.keys[1]);
    ResetCatalogue();
    MakeCatalogue({{.name = "Light", .level = 0, .schools = {0}},
                   {.name = "Sleep", .level = 0, .schools = {0}}});
    ShowMainWindow();
    CorruptStatus();
    Vm().screens_at_reads.clear();
    for (const auto& k : c.keys) Vm().Type(k);
    if (c.keys[1] == "n") Vm().Type(kEnter);
    if (c.keys[1] == "s" || c.keys[1] == "l") Keys(kEnter, kEsc);  // the first entry
    if (c.keys[1] == "r") Keys(kDown, kEnter);                     // No
    if (!c.message.empty()) Vm().Type(" ");
    Scribble();
    Run();
    EXPECT_EQ(failed_, c.failed);
    if (!c.message.empty()) {
      EXPECT_TRUE(Showed(c.message));
    }
    EXPECT_EQ(TaggedNames(), c.tagged);
    // The window is redrawn even when the command fails.
    EXPECT_TRUE(Redrawn());
  }
}

TEST_F(MarkControlTest, ActspellRefusesAnUnknownAction) {
  MakeCatalogue({{.name = "Light"}});
  catalogue_->GoFirst();
  Vm().Type(" ");
  // The value 7 names no action. ActSpell shows its message and changes no tag, yet still returns
  // true, so this alone does not count as a failure.
  EXPECT_TRUE(ActSpell(*catalogue_, static_cast<MarkAction>(7)));
  EXPECT_TRUE(Showed("SYSTEM ERROR IN ACTSPELL"));
  EXPECT_TRUE(TaggedNames().empty());

  // Off the list, a tag change leaves a status that ActSpell reports.
  catalogue_->SetCursor(nullptr);
  EXPECT_FALSE(ActSpell(*catalogue_, MarkAction::kTag));
  // A status is handed out once: ActSpell has already taken it, so a second read finds nothing
  // pending.
  EXPECT_EQ(catalogue_->ReadStatus(), ListStatus::kOk) << "ActSpell reads the status";
}

}  // namespace
}  // namespace grimwell::testing
