#include "commands/spellbook_control.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "base/random.h"
#include "config/settings.h"
#include "pc/keys.h"
#include "pc/memory.h"
#include "support/command_fixture.h"
#include "virtual/random_sequence.h"

namespace grimwell::testing {
namespace {

using pc::kDown;
using pc::kEnter;
using pc::kEsc;
using NameList = std::vector<std::string>;

constexpr int kDivination = 10;

TEST(RoundHalfEvenTest, NearestWithHalvesToTheEvenNeighbour) {
  const std::vector<std::pair<double, int>> cases = {
      {0.0, 0}, {0.4, 0}, {0.5, 0}, {0.6, 1},  {1.5, 2},   {2.5, 2},   {3.5, 4},
      {1.4, 1}, {1.6, 2}, {2.0, 2}, {0.35, 0}, {46.0, 46}, {11.5, 12}, {12.5, 12},
  };
  for (const auto& [x, r] : cases) EXPECT_EQ(RoundHalfEven(x), r) << x;
}

class SpellbookTest : public CommandTest {
 protected:
  void TearDown() override {
    ClearRandomSequenceForTest();
    CommandTest::TearDown();
  }
  void NewCatalogue(const std::vector<SpellEntry>& spells) {
    ResetCatalogue();
    MakeCatalogue(spells);
    ShowMainWindow();
  }
  void Run() {
    failed_ = !WriteBookControl(*catalogue_, settings_.magic_rate);
    EXPECT_EQ(Vm().KeysLeft(), 0u) << "the command ended before every key was used";
  }
  // Every draw gives 0: factor 100 percent of magic_rate, and each pick takes
  // the first spell that qualifies.
  static void ZeroDraws() { SetRandomSequenceForTest(std::vector<int>(2000, 0)); }
  // The tag of each spell, in catalogue order.
  std::vector<bool> TagFlags() {
    std::vector<bool> flags;
    for (catalogue_->GoFirst(); !catalogue_->AtEnd(); catalogue_->GoNext())
      flags.push_back(catalogue_->IsTagged());
    catalogue_->ReadStatus();
    return flags;
  }
  // Tagged spells by spell level.
  std::map<int, int> TaggedPerLevel() {
    std::map<int, int> counts;
    for (catalogue_->GoFirst(); !catalogue_->AtEnd(); catalogue_->GoNext())
      if (catalogue_->IsTagged()) ++counts[catalogue_->CurrentSpell().level];
    catalogue_->ReadStatus();
    return counts;
  }
  // Appends a spell of level 0 whose schools are the given bits (no text
  // file: the generator never reads one).
  void AddBeyond(SchoolSet schools) {
    SpellRecord r;
    r.SetName("Beyond");
    r.schools = schools;
    catalogue_->SetCursor(nullptr);
    catalogue_->AddRecord(r);
    catalogue_->ReadStatus();
    ASSERT_EQ(Names().back(), "Beyond");
  }
  // The specialist dialog's answer: the entry that many rows down, chosen.
  void ChooseEntry(int row) {
    for (int i = 0; i < row; ++i) Vm().Type(kDown);
    Vm().Type(kEnter);
  }
};

// count spells of the level, named prefix + number, of the given schools.
std::vector<SpellEntry> Spells(const std::string& prefix, int level, int count,
                               const std::vector<int>& schools = {5}) {
  std::vector<SpellEntry> out;
  out.reserve(static_cast<std::size_t>(count));
  for (int i = 0; i < count; ++i)
    out.push_back({.name = prefix + std::to_string(i), .level = level, .schools = schools});
  return out;
}

std::vector<SpellEntry> Join(std::vector<std::vector<SpellEntry>> parts) {
  std::vector<SpellEntry> all;
  for (auto& p : parts) all.insert(all.end(), p.begin(), p.end());
  return all;
}

TEST_F(SpellbookTest, LevelOneIntelligenceNineCasterWithFixedDraws) {
  NewCatalogue({{.name = "Detect Magic", .level = 0, .schools = {kDivination}},
                {.name = "Light", .level = 0},
                {.name = "Mending", .level = 0},
                {.name = "Spark", .level = 0},
                {.name = "Read Magic", .level = 0, .schools = {kDivination}},
                {.name = "Yawn", .level = 0},
                {.name = "Identify", .level = 1, .schools = {kDivination}},
                {.name = "Sleep", .level = 1},
                {.name = "Shield", .level = 1},
                {.name = "Jump", .level = 1},
                {.name = "Web", .level = 2}});
  settings_.magic_rate = 100;
  ZeroDraws();
  // Yes to the warning; the proposed 1 and 9; not a specialist.
  Vm().Type("y");
  Vm().Type(kEnter);
  Vm().Type(kEnter);
  Vm().Type("n");
  Run();
  EXPECT_FALSE(failed_);
  EXPECT_TRUE(Showed("Tag information will be lost. Continue?"));
  EXPECT_TRUE(Showed("Will your spellcaster be a specialist?"));
  // Level 0: one divination spell, then three of any school; level 1: one
  // divination spell and two of any school; level 2 is not reached.
  EXPECT_EQ(TaggedNames(),
            (NameList{"Detect Magic", "Light", "Mending", "Spark", "Identify", "Sleep", "Shield"}));
}

TEST_F(SpellbookTest, LevelOneCasterDrawsAtMostFourAndThreeWhateverTheDraws) {
  NewCatalogue(
      Join({Spells("Div0-", 0, 3, {kDivination}), Spells("Any0-", 0, 8),
            Spells("Div1-", 1, 3, {kDivination}), Spells("Any1-", 1, 8), Spells("Any2-", 2, 5)}));
  for (std::uint32_t seed = 1; seed <= 30; ++seed) {
    SCOPED_TRACE(seed);
    SeedRandom(seed);
    ASSERT_TRUE(GeneralBook(*catalogue_, 1, 9, 100));
    EXPECT_EQ(TaggedPerLevel(), (std::map<int, int>{{0, 4}, {1, 3}}));
  }
}

TEST_F(SpellbookTest, CasterLevelDecidesTheLastSpellLevel) {
  std::vector<std::vector<SpellEntry>> parts;
  for (int level = 0; level <= 10; ++level)
    parts.push_back(Spells("L" + std::to_string(level) + "-", level, 3));
  NewCatalogue(Join(parts));
  const std::vector<std::pair<int, int>> cases = {{1, 1},  {3, 2},   {11, 5}, {12, 6},
                                                  {21, 9}, {22, 10}, {32, 10}};
  for (const auto& [caster, last] : cases) {
    SCOPED_TRACE(caster);
    SeedRandom(static_cast<std::uint32_t>(caster));
    ASSERT_TRUE(GeneralBook(*catalogue_, caster, 18, 100));
    const auto counts = TaggedPerLevel();
    ASSERT_FALSE(counts.empty());
    EXPECT_EQ(counts.begin()->first, 0);
    EXPECT_EQ(counts.rbegin()->first, last);
    EXPECT_EQ(static_cast<int>(counts.size()), last + 1);
  }
}

TEST_F(SpellbookTest, GenerationClearsEarlierTagsFirst) {
  NewCatalogue(Join({Spells("A", 0, 2), Spells("B", 1, 2), Spells("Far", 9, 2)}));
  Tag({"Far0", "A1"});
  Vm().Type("y");
  Vm().Type(kEnter);
  Vm().Type(kEnter);
  Vm().Type("n");
  Run();
  EXPECT_FALSE(failed_);
  // A level 1 caster takes both spells of levels 0 and 1 and none of level
  // 9; the earlier tag of Far0 is gone.
  EXPECT_EQ(TaggedNames(), (NameList{"A0", "A1", "B0", "B1"}));
}

TEST_F(SpellbookTest, EveryCancelKeepsTheTags) {
  struct Case {
    std::string name;
    std::vector<pc::PcKey> keys;
  };
  using pc::CharKey;
  const std::vector<Case> cases = {
      {"no to the warning", {CharKey('n')}},
      {"esc on the level", {CharKey('y'), kEsc}},
      {"esc on the level after a bad one", {CharKey('y'), CharKey('0'), kEnter, kEsc}},
      {"esc on the intelligence", {CharKey('y'), kEnter, CharKey('3'), kEsc}},
      {"esc in the specialist dialog", {CharKey('y'), kEnter, kEnter, CharKey('y'), kDown, kEsc}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    NewCatalogue(Join({Spells("A", 0, 3), Spells("B", 1, 3)}));
    Tag({"B2"});
    for (const auto& k : c.keys) Vm().Type(k);
    Vm().Type(" ");  // closes the message
    Vm().screens_at_reads.clear();
    Run();
    EXPECT_TRUE(Showed("Option canceled!"));
    EXPECT_EQ(TaggedNames(), NameList{"B2"});
    EXPECT_FALSE(failed_);
  }
}

TEST_F(SpellbookTest, EmptyCatalogueAsksNothing) {
  Vm().Type(" ");
  Run();
  EXPECT_TRUE(Showed("No data stored!"));
  EXPECT_FALSE(Showed("Tag information"));
  EXPECT_FALSE(failed_);
}

TEST_F(SpellbookTest, LevelPromptAsksAgainWithOneProposedUntilInRange) {
  std::vector<std::vector<SpellEntry>> parts;
  for (int level = 0; level <= 7; ++level)
    parts.push_back(Spells("L" + std::to_string(level) + "-", level, 2));
  NewCatalogue(Join(parts));
  Vm().Type("y");
  for (const char* answer : {"0", "33", "abc", "12abc"}) {
    Vm().Type(answer);
    Vm().Type(kEnter);
  }
  Vm().Type("8");  // out of range: asked again
  Vm().Type(kEnter);
  Vm().Type(kEnter);  // the proposed 9
  Vm().Type("n");
  // The screens at the first key of each prompt: the level prompt four
  // times and the Intelligence prompt twice, each time with its proposal
  // alone in the field (row 12 from column 6).
  std::vector<std::string> fields;
  Vm().on_key_read = [&](const pc::Display& d, int) {
    fields.push_back({static_cast<char>(d.At(6, 12).ch), static_cast<char>(d.At(7, 12).ch)});
  };
  Run();
  EXPECT_FALSE(failed_);
  const auto& screens = Vm().screens_at_reads;
  ASSERT_EQ(screens.size(), 20u);
  ASSERT_EQ(fields.size(), 20u);
  for (std::size_t read : {1u, 3u, 6u, 10u}) {
    SCOPED_TRACE(read);
    EXPECT_NE(screens[read].find("Level of the spellcaster? (1..32)"), std::string::npos);
    EXPECT_EQ(fields[read][0], '1');
    EXPECT_FALSE(std::isdigit(static_cast<unsigned char>(fields[read][1])));
  }
  for (std::size_t read : {16u, 18u}) {
    SCOPED_TRACE(read);
    EXPECT_NE(screens[read].find("Intelligence of the spellCaster (9..25)"), std::string::npos);
    EXPECT_EQ(fields[read][0], '9');
  }
  // 12abc reads as 12: spell level 6 is drawn, level 7 is not.
  const auto counts = TaggedPerLevel();
  EXPECT_EQ(counts.rbegin()->first, 6);
}

TEST_F(SpellbookTest, IntelligenceTwentyFourAndTwentyFiveGiveTheSameBook) {
  std::vector<std::vector<SpellEntry>> parts;
  for (int level = 0; level <= 10; ++level)
    parts.push_back(Spells("L" + std::to_string(level) + "-", level, 12));
  NewCatalogue(Join(parts));
  auto book = [&](int intelligence) {
    ZeroDraws();
    EXPECT_TRUE(GeneralBook(*catalogue_, 32, intelligence, 100));
    return TagFlags();
  };
  const auto at25 = book(25);
  EXPECT_EQ(book(24), at25);
  // A lower Intelligence does change the book, so the comparison can fail.
  const auto at18 = book(18);
  EXPECT_NE(at18, at25);
  EXPECT_LT(std::count(at18.begin(), at18.end(), true), std::count(at25.begin(), at25.end(), true));
}

TEST_F(SpellbookTest, MagicRateFactorStaysWithinItsBounds) {
  // Level 1 caster of Intelligence 25: spell level 0 has a base of 5, so
  // the any-school draw takes Round(5 x factor x 0.01 x 0.8) + 1 spells;
  // there is no divination spell to draw and no spell of level 1.
  NewCatalogue(Spells("S", 0, 60));
  struct Case {
    int magic_rate;
    int random;
    int drawn;
  };
  const std::vector<Case> cases = {
      {1000, 15, 41},                             // 1150 is kept at 1000 (it would draw 47)
      {1000, 0, 41},  {100, 0, 5}, {100, 15, 6},  // 100 to 115 percent
      {50, 15, 5},                                // 57.5 is raised to 100 (it would draw 3)
      {500, 10, 23},                              // 550
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::to_string(c.magic_rate) + " " + std::to_string(c.random));
    std::vector<int> draws(200, 0);
    draws[0] = c.random;
    SetRandomSequenceForTest(draws);
    ASSERT_TRUE(GeneralBook(*catalogue_, 1, 25, c.magic_rate));
    EXPECT_EQ(TaggedPerLevel()[0], c.drawn);
  }
}

TEST_F(SpellbookTest, NoDivinationDrawAboveSpellLevelFour) {
  // Six divination spells at one level; a caster with one spell of that
  // level, Intelligence 9: s = 1, so each category draws Round(s x share) + 1.
  struct Case {
    int level;
    int caster;
    int specialist_row;  // -1: general
    int drawn;
  };
  const std::vector<Case> cases = {
      {4, 7, -1, 3},  // divination 1 + any 2
      {5, 9, -1, 2},  // any 2 only
      {4, 7, 3, 4},   // GREATER DIVINATION: divination 1 + other 1 + own 2
      {5, 9, 3, 3},   // other 1 + own 2
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::to_string(c.level) + " " + std::to_string(c.specialist_row));
    NewCatalogue(Spells("Seer", c.level, 6, {kDivination}));
    SeedRandom(7);
    bool done = false;
    if (c.specialist_row < 0) {
      done = GeneralBook(*catalogue_, c.caster, 9, 100);
    } else {
      ChooseEntry(c.specialist_row);
      done = SpecialistBook(*catalogue_, c.caster, 9, 100);
    }
    ASSERT_TRUE(done);
    EXPECT_EQ(TaggedPerLevel()[c.level], c.drawn);
    EXPECT_EQ(Vm().KeysLeft(), 0u);
  }
}

TEST_F(SpellbookTest, SpecialistsDrawOnlyOutsideTheirOppositionOrFromTheirOwnSchools) {
  // A caster of level 32, Intelligence 25 and magic_rate 1000 asks for far
  // more spells than there are, so every spell that qualifies is drawn.
  const std::vector<SpellEntry> spells = {
      {.name = "Blur", .level = 0, .schools = {2}},
      {.name = "Phantom", .level = 0, .schools = {3}},
      {.name = "Shift", .level = 0, .schools = {4}},
      {.name = "Veil", .level = 0, .schools = {2, 3, 4}},
      {.name = "Ward", .level = 0, .schools = {6}},
      {.name = "Bolt", .level = 0, .schools = {5}},
      {.name = "Mirror Bolt", .level = 0, .schools = {2, 5}},
      {.name = "Seek", .level = 0, .schools = {kDivination}},
      {.name = "Void", .level = 0, .schools = {}},
  };
  struct Case {
    std::string kind;
    int row;
    NameList tagged;
  };
  const std::vector<Case> cases = {
      {"ABJURATION", 0, {"Ward", "Bolt", "Mirror Bolt", "Seek"}},
      {"ILLUSION", 6, {"Blur", "Phantom", "Shift", "Veil", "Mirror Bolt", "Seek"}},
      {"WILD MAGIC",
       10,
       {"Blur", "Phantom", "Shift", "Veil", "Ward", "Bolt", "Mirror Bolt", "Seek"}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.kind);
    NewCatalogue(spells);
    AddBeyond(1u << 20);
    for (std::uint32_t seed = 1; seed <= 3; ++seed) {
      SeedRandom(seed);
      ChooseEntry(c.row);
      ASSERT_TRUE(SpecialistBook(*catalogue_, 32, 25, 1000));
      EXPECT_EQ(TaggedNames(), c.tagged);
    }
  }
}

TEST_F(SpellbookTest, GeneralCasterDrawsFromEverySchoolButNone) {
  NewCatalogue({{.name = "Blur", .level = 0, .schools = {2}},
                {.name = "Ward", .level = 0, .schools = {6}},
                {.name = "Wild Surge", .level = 0, .schools = {14}},
                {.name = "Void", .level = 0, .schools = {}}});
  AddBeyond((1u << 16) | (1u << 31));
  ASSERT_TRUE(GeneralBook(*catalogue_, 32, 25, 1000));
  EXPECT_EQ(TaggedNames(), (NameList{"Blur", "Ward", "Wild Surge"}));
}

TEST_F(SpellbookTest, DrawingEitherCopyOfASpellTagsTheFirst) {
  NewCatalogue({{.name = "Twin", .level = 0, .body = {"The first."}},
                {.name = "Twin", .level = 0, .body = {"The second."}},
                {.name = "Twin", .level = 1}});
  // Level 0: factor 100; no divination spell; the any-school draw takes the
  // second copy first, then the one left.
  SetRandomSequenceForTest({0, 1, 0});
  ASSERT_TRUE(GeneralBook(*catalogue_, 1, 9, 100));
  EXPECT_EQ(TagFlags(), (std::vector<bool>{true, false, true}));
}

TEST_F(SpellbookTest, SpecialistDialogListsTheKindsAndReturnsTheirSchools) {
  struct Case {
    int row;
    SchoolSet own;
    SchoolSet opposition;
  };
  const std::vector<Case> cases = {
      {0, 0x40, 0x1C}, {2, 0x300, 0x480}, {5, 0x3, 0x8A0}, {8, 0x8000, 0}, {10, 0x4000, 0}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.row);
    ChooseEntry(c.row);
    const SpecialistChoice choice = ChooseSpecialist();
    ASSERT_EQ(choice.end, SpecialistChoice::End::kChosen);
    EXPECT_EQ(choice.own, c.own);
    EXPECT_EQ(choice.opposition, c.opposition);
  }
  // The dialog while it waits: title, the eleven names, the third of them
  // filling all 20 characters.
  const std::string& dialog = Vm().screens_at_reads.front();
  EXPECT_NE(dialog.find("Choose specialist:"), std::string::npos);
  EXPECT_NE(dialog.find("╔"), std::string::npos);
  EXPECT_NE(dialog.find("CONJURATION/SUMMONIN"), std::string::npos);
  EXPECT_NE(dialog.find("WILD MAGIC"), std::string::npos);
  EXPECT_EQ(Screen().find("Choose specialist:"), std::string::npos);  // hidden again

  Vm().Type(kEsc);
  const SpecialistChoice choice = ChooseSpecialist();
  EXPECT_EQ(choice.end, SpecialistChoice::End::kCancelled);
  EXPECT_EQ(choice.own, 0u);
  EXPECT_EQ(choice.opposition, 0u);
}

TEST_F(SpellbookTest, TooLittleMemoryFailsBeforeDrawing) {
  NewCatalogue(Spells("S", 0, 5));
  Tag({"S3"});
  auto& memory = pc::TheMemory();
  memory.SetBudget(memory.Used() + 17);
  EXPECT_FALSE(GeneralBook(*catalogue_, 1, 9, 100));
  memory.SetBudget(memory.Used() + 17);
  EXPECT_FALSE(SpecialistBook(*catalogue_, 1, 9, 100));
  // The specialist dialog needs 400 bytes.
  memory.SetBudget(memory.Used() + 399);
  EXPECT_FALSE(SpecialistBook(*catalogue_, 1, 9, 100));
  memory.SetBudget(pc::Memory::kDefaultBudget);
  EXPECT_EQ(TaggedNames(), NameList{"S3"});
}

}  // namespace
}  // namespace grimwell::testing
