/*
 * Checks the grep command from its parts up to the whole: finding where a keyword starts,
 * splitting typed text into keywords, searching formatted lines, and then tagging the spells of a
 * catalogue. The later tests either queue keys and run the command with its prompt, or hand
 * keywords straight to the search. Keys must be queued, and files removed or the budget cut,
 * before the run begins, since it goes through to its end in one call. The result is read from the
 * tags, the screens shown and failed_.
 */
#include "commands/grep_control.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "lists/string_list.h"
#include "pc/keys.h"
#include "pc/memory.h"
#include "support/command_fixture.h"
#include "ui/screen.h"

namespace grimwell::testing {
namespace {

using pc::CharKey;
using pc::kEnter;
using pc::kEsc;
using NameList = std::vector<std::string>;

// Walks the list from its first string to the end, so the list's cursor is moved. The status is
// read afterwards, so that nothing the walk left there reaches a later check.
std::vector<std::string> Strings(StringList& list) {
  std::vector<std::string> out;
  for (list.GoFirst(); !list.AtEnd(); list.GoNext()) out.push_back(list.CurrentString().str());
  list.ReadStatus();
  return out;
}

StringList& Fill(StringList& list, const std::vector<std::string>& items) {
  for (const auto& s : items) list.AddString(s);
  list.ReadStatus();
  return list;
}

// Positions count from 1. A character from "1" to "y" may start a keyword, so " ,0FIRE" gives 4:
// space, comma and "0" are passed over. If nothing fits, the result is one past the end, as 3 for
// "0z"; a start already past the end comes back unchanged, as 3 for "AB".
TEST(KeywordStartTest, FirstCharacterBetweenOneAndLowerY) {
  struct Case {
    std::string text;
    std::int16_t start;
    std::int16_t expected;
  };
  const std::vector<Case> cases = {
      {"FIRE", 1, 1}, {" ,0FIRE", 1, 4}, {"FIRE", 3, 3}, {"AB", 3, 3},
      {"", 1, 1},     {"  ", 1, 3},      {"01", 1, 2},   {"0y", 1, 2},
      {"0z", 1, 3},   {"~!/", 1, 4},     {"A, B", 2, 4},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.text + " from " + std::to_string(c.start));
    EXPECT_EQ(KeywordStart(c.text, c.start), c.expected);
  }
}

// Upper-casing comes after the start is chosen: "zap" loses its "z" and gives "AP", whereas
// upper-casing first would have let "Z" through. Spaces before a comma are trimmed and duplicates
// kept. Text without any keyword is no failure: the parse returns true and leaves the list empty.
TEST(ParseKeywordsTest, SplitsAtCommasAndSkipsWhatCannotStartAKeyword) {
  struct Case {
    std::string typed;
    std::vector<std::string> keywords;
  };
  const std::vector<Case> cases = {
      {"FIRE, COLD", {"FIRE", "COLD"}},
      {"fire,cold", {"FIRE", "COLD"}},
      {" MAGIC MISSILE ,,", {"MAGIC MISSILE"}},
      {"0FIRE", {"FIRE"}},
      {", ,ICE", {"ICE"}},
      {"ACID ARROW   , BLUR", {"ACID ARROW", "BLUR"}},
      {"FIRE,FIRE", {"FIRE", "FIRE"}},
      {"A-0 ~X~,y", {"A-0 ~X~", "Y"}},  // inner characters stay whatever they are
      {"zap", {"AP"}},                  // a lower-case z cannot start a keyword
      {",,,,", {}},
      {"0", {}},
      {" , 0 ,~", {}},
      {"", {}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.typed);
    StringList keywords;
    EXPECT_TRUE(ParseKeywords(c.typed, keywords));
    EXPECT_EQ(Strings(keywords), c.keywords);
  }
}

TEST_F(VirtualMachineTest, AKeywordTheListRefusesFailsTheParse) {
  StringList keywords;
  keywords.AddString("FIRE");
  keywords.ReadStatus();
  // Room for no further node.
  pc::TheMemory().SetBudget(pc::TheMemory().Used() + 10);
  // The refusal comes back as the return value. FIRE, which was in the list before the call,
  // stays, and neither COLD nor ICE gets in.
  EXPECT_FALSE(ParseKeywords("COLD, ICE", keywords));
  EXPECT_EQ(Strings(keywords), std::vector<std::string>{"FIRE"});
}

// Only the lines are upper-cased, not the keywords, so "force" finds nothing although the text
// holds the word. A keyword matches as a substring of one line, markup included, and an empty list
// on either side finds nothing.
TEST(TextHasKeywordTest, AnyKeywordInAnyUpperCasedLine) {
  StringList lines;
  Fill(lines, {"~E+~~C~** Magic Missile **~E-~~L~", "", "A bolt of force strikes."});
  struct Case {
    std::vector<std::string> keywords;
    bool found;
  };
  const std::vector<Case> cases = {
      {{"FORCE"}, true},         {{"ICE", "MISSILE"}, true}, {{"MAGIC MISSILE"}, true},
      {{"MAGICMISSILE"}, false}, {{"~E-~~L~"}, true},        {{"force"}, false},
      {{"STRIKES."}, true},      {{"ICE", "COLD"}, false},   {{}, false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.keywords.empty() ? "(none)" : c.keywords[0]);
    StringList keywords;
    EXPECT_EQ(TextHasKeyword(lines, Fill(keywords, c.keywords)), c.found);
  }
  StringList nothing;
  StringList any;
  EXPECT_FALSE(TextHasKeyword(nothing, Fill(any, {"A"})));
}

TEST(TextHasKeywordTest, OnlyTheLettersAToZAreUpperCasedWhereverTheyStand) {
  // Every byte at every place of a 23-character line, in the part of the
  // line that is treated eight bytes at a time and in the rest.
  for (int place = 1; place <= 21; ++place) {
    for (int b = 1; b < 256; ++b) {
      const char c = static_cast<char>(b);
      const bool letter = b >= 'a' && b <= 'z';
      const char upper = letter ? static_cast<char>(b - 32) : c;
      StringList lines;
      // The byte under test stands at position place + 1, from 2 to 22, with an "x" just before it
      // and a "y" just after, so the three-character keyword can match only around it.
      Fill(lines, {std::string(static_cast<std::size_t>(place - 1), 'x') + "x" + c + "y" +
                   std::string(static_cast<std::size_t>(21 - place), 'y')});
      StringList as_upper, flipped;
      Fill(as_upper, {std::string("X") + upper + "Y"});
      // Flipping bit 0x20 turns "a" (0x61) into "A" (0x41), which must match. It also turns "{"
      // (0x7B) into "[" (0x5B), which must not: that would mean characters beyond "z" were changed
      // too.
      Fill(flipped, {std::string("X") + static_cast<char>(b ^ 0x20) + "Y"});
      ASSERT_TRUE(TextHasKeyword(lines, as_upper)) << place << " " << b;
      ASSERT_EQ(TextHasKeyword(lines, flipped), letter) << place << " " << b;
    }
  }
}

class GrepControlTest : public CommandTest {
 protected:
  // Runs the whole command, prompt included, on the keys queued beforehand. A test has to queue
  // exactly what the command reads, down to the key that closes a message.
  void Run() {
    failed_ = !GrepControl(*main_window_, *catalogue_, session_->texts);
    EXPECT_EQ(Vm().KeysLeft(), 0u) << "the command ended before every key was used";
  }
  // Goes past the prompt and the parse, so the keywords must already be in upper case. Only
  // kFailed sets failed_; other ways of ending count as not failed.
  void Grep(const std::vector<std::string>& keys) {
    StringList keywords;
    Fill(keywords, keys);
    failed_ = GrepSpells(*catalogue_, keywords, session_->texts) == GrepEnd::kFailed;
  }
  // Lets each case of a loop start from untagged spells. A grep only adds tags, so those of the
  // case before would otherwise show up in the next result.
  void NewCatalogue(const std::vector<SpellEntry>& spells) {
    ResetCatalogue();
    MakeCatalogue(spells);
    ShowMainWindow();
  }
  // A character inside the main window that only a redraw removes.
  void Scribble() { WriteAt(40, 20, 0x07, "#"); }
  bool Redrawn() const { return Text(40, 20, 1) != "#"; }
};

// The expected tags below rest on these details. "cold" stands in the body of Sleep but in the
// name of Cone of Cold, three spells share level 1, and only one spell is reversible.
std::vector<SpellEntry> Sample() {
  return {
      {.name = "Fireball", .level = 3},
      {.name = "Sleep", .level = 1, .schools = {0}, .body = {"A cold wind", "brings sleep."}},
      {.name = "Light", .level = 1, .schools = {4}},
      {.name = "Cone of Cold", .level = 5, .reversible = true},
      {.name = "Magic Missile", .level = 1, .attributes = {"Damage: 1d4+1 per missile"}},
  };
}

TEST_F(GrepControlTest, TypedKeywordsTagTheSpellsWhoseDescriptionHoldsOne) {
  NewCatalogue(Sample());
  Tag({"Light"});
  Scribble();
  Vm().Type("fire, cold");
  Vm().Type(kEnter);
  Run();
  EXPECT_TRUE(Showed("Type the keywords separated by commas"));
  // Fireball by its name, Sleep by its body, Cone of Cold by its name; the
  // earlier tag of Light stays.
  EXPECT_EQ(TaggedNames(), (NameList{"Fireball", "Sleep", "Light", "Cone of Cold"}));
  EXPECT_TRUE(Redrawn());
  EXPECT_FALSE(failed_);
}

TEST_F(GrepControlTest, EveryFormattedLineTakesPart) {
  struct Case {
    std::vector<std::string> keywords;
    NameList tagged;
  };
  // Keywords are compared with the formatted line, markup and all. "~E+~Level~E-~: 1" in upper
  // case holds "LEVEL~E-~: 1", which picks the three level 1 spells and leaves out levels 3 and 5.
  const std::vector<Case> cases = {
      {{"LEVEL"}, {"Fireball", "Sleep", "Light", "Cone of Cold", "Magic Missile"}},
      {{"LEVEL~E-~: 1"}, {"Sleep", "Light", "Magic Missile"}},
      {{"ALTERATION"}, {"Light"}},                   // the school line
      {{"* REVERSIBLE *"}, {"Cone of Cold"}},        // the reversible line
      {{"~E+~DAMAGE~E-~: 1D4"}, {"Magic Missile"}},  // an attribute line as rewritten
      {{"** MAGIC MISSILE **"}, {"Magic Missile"}},  // the name line
      {{"MAGIC  MISSILE"}, {}},                      // inner spaces must match
      {{"REVERSE"}, {}},                             // the skipped header lines do not
      {{"SLEEP."}, {"Sleep"}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.keywords[0]);
    NewCatalogue(Sample());
    Grep(c.keywords);
    EXPECT_FALSE(failed_);
    EXPECT_EQ(TaggedNames(), c.tagged);
  }
}

TEST_F(GrepControlTest, SpellsOfManyFilesInAnyOrderAreReadFromTheirOwnBytes) {
  // Spells of three files, listed out of their files' order, each with a
  // word of its own in its body.
  std::vector<SpellEntry> spells;
  for (int i = 0; i < 12; ++i) {
    // Counting from 100 gives the words the same length, so none is part of another. Counted from
    // 0, WORD1 would also be found in WORD10 and WORD11.
    spells.push_back({.name = "Spell " + std::to_string(i),
                      .level = i % 3,
                      .body = {"Word" + std::to_string(100 + i) + " here.", "End."}});
  }
  MakeCatalogue(spells);
  // By name, Spell 10 and Spell 11 come between Spell 1 and Spell 2, so the catalogue no longer
  // follows the order in which the spells were added.
  catalogue_->Sort(kSortByName, false);
  for (int i = 0; i < 12; ++i) {
    SCOPED_TRACE(i);
    catalogue_->GoFirst();
    // The tag of the previous round has to go first, because the grep leaves existing tags alone.
    for (; !catalogue_->AtEnd(); catalogue_->GoNext()) catalogue_->ClearTag();
    catalogue_->ReadStatus();
    Grep({"WORD" + std::to_string(100 + i)});
    EXPECT_FALSE(failed_);
    EXPECT_EQ(TaggedNames(), NameList{"Spell " + std::to_string(i)});
  }
}

TEST_F(GrepControlTest, CancelsAndEmptyAnswers) {
  struct Case {
    std::string name;
    std::vector<pc::PcKey> keys;
    std::string message;
  };
  // An empty answer counts as a cancel, just like Esc. An answer that was typed but yields no
  // keyword gets a message of its own.
  const std::vector<Case> cases = {
      {"esc", {CharKey('f'), kEsc}, "Options canceled."},
      {"empty", {kEnter}, "Options canceled."},
      {"only commas", {CharKey(','), CharKey(','), kEnter}, "No keys found."},
      {"only zero", {CharKey('0'), kEnter}, "No keys found."},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    NewCatalogue(Sample());
    Tag({"Sleep"});
    for (const auto& k : c.keys) Vm().Type(k);
    Vm().Type(" ");  // closes the message
    // The first two cases expect the same message, so screens kept from an earlier case must not
    // answer for this one.
    Vm().screens_at_reads.clear();
    Scribble();
    Run();
    EXPECT_TRUE(Showed(c.message));
    EXPECT_EQ(TaggedNames(), NameList{"Sleep"});
    EXPECT_TRUE(Redrawn());
    EXPECT_FALSE(failed_);
  }
}

// The catalogue is left empty here. The single key closes the message, and no prompt may come up
// to ask for more.
TEST_F(GrepControlTest, EmptyCatalogueAsksNothing) {
  Vm().Type(" ");
  Run();
  EXPECT_TRUE(Showed("No data stored!"));
  EXPECT_FALSE(Showed("Type the keywords"));
  EXPECT_FALSE(failed_);
}

TEST_F(GrepControlTest, EscAfterALetterCancelsAfterTheCurrentSpell) {
  NewCatalogue(Sample());
  Vm().Type("level");
  Vm().Type(kEnter);
  // The prompt drops waiting keys once after Enter; then the run checks
  // after every spell. From the second check on, a letter and then Esc wait.
  Vm().TypeAfterPolls(CharKey('a'), 2);
  Vm().TypeAfterPolls(kEsc, 0);
  Vm().Type(" ");
  Run();
  EXPECT_TRUE(Showed("Search canceled."));
  // The first poll is the prompt's and the second follows Fireball, so the keys are seen at the
  // check after Sleep, which is tagged by then. Each sample spell holds "LEVEL", so the tags show
  // how far the run got.
  EXPECT_EQ(TaggedNames(), (NameList{"Fireball", "Sleep"}));
  EXPECT_FALSE(failed_);
}

TEST_F(GrepControlTest, ALetterAfterEscLetsTheRunGoOn) {
  NewCatalogue(Sample());
  Vm().Type("level");
  Vm().Type(kEnter);
  // Esc and then a letter wait at the second check: the letter decides.
  Vm().TypeAfterPolls(kEsc, 2);
  Vm().TypeAfterPolls(CharKey('a'), 0);
  // The check reads the waiting keys to the last one, and that one decides. No message appears, so
  // no key is queued to close one.
  Run();
  EXPECT_FALSE(Showed("Search canceled."));
  EXPECT_EQ(TaggedNames(), Names());
  EXPECT_FALSE(failed_);
}

TEST_F(GrepControlTest, MissingTextFileEndsTheRunAtThatSpell) {
  NewCatalogue({{.name = "Fireball", .level = 1},
                {.name = "Fire Shield", .level = 1},
                {.name = "Fire Trap", .level = 2},
                {.name = "Fire Charm", .level = 1}});
  // Fire Trap, the level 2 spell, has its text in this file. The two spells before it are tagged
  // by the time the run meets the gap.
  std::filesystem::remove(spells_dir_ + "LEV_2.TXT");
  Tag({"Fire Charm"});
  Vm().Type("fire");
  Vm().Type(kEnter);
  Vm().Type(" ");
  Run();
  EXPECT_TRUE(Showed("Error reading spell file."));
  EXPECT_EQ(TaggedNames(), (NameList{"Fireball", "Fire Shield", "Fire Charm"}));
  // A text that cannot be read is reported on the screen and ends the run, but the command does
  // not count it as a failure.
  EXPECT_FALSE(failed_);
}

TEST_F(GrepControlTest, DescriptionThatCannotBeHeldFails) {
  NewCatalogue(Sample());
  // Enough for the run to start, too little for the first line.
  pc::TheMemory().SetBudget(pc::TheMemory().Used() + 18);
  Grep({"LEVEL"});
  EXPECT_TRUE(failed_);
  EXPECT_TRUE(TaggedNames().empty());

  // The budget is a total, so what is in use is added to leave 17 bytes free, one fewer than
  // above. The outcome must be the same failure.
  pc::TheMemory().SetBudget(pc::TheMemory().Used() + 17);
  Grep({"LEVEL"});
  EXPECT_TRUE(failed_);
  pc::TheMemory().SetBudget(pc::Memory::kDefaultBudget);
}

}  // namespace
}  // namespace grimwell::testing
