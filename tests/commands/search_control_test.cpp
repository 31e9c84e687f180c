/*
 * Checks the search both through SearchControl, fed with queued keys by Keys and Run, and through
 * direct calls to FindNext. The two share the pattern kept in the session, which outlives one run
 * of the command, and the position of the main window's bar. A search starts at the spell after
 * the highlighted one, ignores case, does not wrap round, and puts a hit on the window's first
 * row. Finding nothing is not a failure: it shows a message and leaves the view alone.
 */
#include "commands/search_control.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "pc/keys.h"
#include "pc/memory.h"
#include "support/command_fixture.h"

namespace grimwell::testing {
namespace {

using pc::kDown;
using pc::kEnter;
using pc::kEsc;

class SearchControlTest : public CommandTest {
 protected:
  // Types its arguments from left to right, so text and single keys can be mixed in one script in
  // the order the command reads them.
  template <typename... K>
  void Keys(K... keys) {
    (Vm().Type(keys), ...);
  }
  void Run() {
    failed_ = !SearchControl(*session_);
    EXPECT_EQ(Vm().KeysLeft(), 0u) << "the command ended before every key was used";
  }
  // Brings the catalogue's cursor to the highlighted row before reading the spell there, so
  // calling this changes the cursor.
  std::string Highlighted() {
    main_window_->SyncCursor();
    return catalogue_->CurrentSpell().Name().str();
  }
  // The found spell stands on the first row under the bar.
  void ExpectHitOnTop(const std::string& name) {
    EXPECT_EQ(TopName(), name);
    EXPECT_EQ(main_window_->GetBarRow(), 1);
    EXPECT_EQ(Highlighted(), name);
    EXPECT_EQ(Text(20, 6, static_cast<int>(name.size())), name);
    EXPECT_EQ(AttrAt(20, 6), 0x78);
  }
};

TEST_F(SearchControlTest, EmptyCatalogueSaysSo) {
  Keys(" ");
  Run();
  EXPECT_TRUE(Showed("No data stored!"));
  EXPECT_FALSE(Showed("Type new name"));
  EXPECT_FALSE(failed_);
}

TEST_F(SearchControlTest, TheHighlightedSpellIsNotExamined) {
  MakeNamed({"Unique Ward", "Light", "Sleep"});
  // The only match is under the bar, so it is passed over. The space closes the message and b
  // leaves the menu; the pattern is kept in upper case although nothing was found.
  Keys("t", "unique", kEnter, " ", "b");
  Run();
  EXPECT_TRUE(Showed("Search pattern?"));
  EXPECT_TRUE(Showed("Search string not found"));
  EXPECT_EQ(session_->pattern, "UNIQUE");
  EXPECT_EQ(TopName(), "Unique Ward");
  EXPECT_FALSE(failed_);
}

TEST_F(SearchControlTest, TypedIceFindsIceStormAndSliceOfLife) {
  MakeNamed({"Light", "Ice Storm", "Fireball", "Slice of Life", "Sleep"});
  // The first hit is Ice Storm; n then goes on to Slice of Life, where the pattern lies inside a
  // word.
  Keys("t", "ice", kEnter, "n", "b");
  Run();
  EXPECT_EQ(session_->pattern, "ICE");
  ExpectHitOnTop("Slice of Life");
  EXPECT_FALSE(Showed("Search string not found"));
  EXPECT_FALSE(failed_);
}

TEST_F(SearchControlTest, ANameLongerThanSixtyIsSearchedAsItsFirstSixty) {
  // The length byte says 70: the ten bytes after the sixtieth character are
  // the level, schools and text position, "QQQQ" among them.
  SpellRecord long_name;
  // 56 plus 4 characters fill the name to exactly sixty, so whatever the false length adds comes
  // from the fields behind it.
  long_name.SetName(std::string(56, 'X') + "LONG");
  long_name.name_length = 70;
  long_name.level = 'Q';
  // Four equal bytes read the same in either byte order.
  long_name.schools = 0x51515151;  // "QQQQ"
  MakeCatalogue({{.name = "Light"}});
  catalogue_->AddRecord(long_name);
  MakeCatalogue({{.name = "Quake"}, {.name = "Sleep"}});
  ShowMainWindow();
  Tag({"Sleep"});
  const std::vector<std::string> names_before = Names();

  session_->pattern = "QQ";
  // For the message that the QQ search shows; the two later searches find a spell and read no key.
  Vm().Type(" ");
  ASSERT_TRUE(FindNext(*main_window_, *catalogue_, session_->pattern));
  EXPECT_EQ(TopName(), "Light") << "QQ lies past the name";
  session_->pattern = "QU";
  ASSERT_TRUE(FindNext(*main_window_, *catalogue_, session_->pattern));
  ExpectHitOnTop("Quake");
  // Sets the window back to the start of the list. The bar stands on Quake after the last hit, and
  // a search from there would not turn back to the long name.
  main_window_->SetList(catalogue_.get());
  // These are characters 56 to 60, so a limit even one character short would miss them.
  session_->pattern = "XLONG";
  ASSERT_TRUE(FindNext(*main_window_, *catalogue_, session_->pattern));
  EXPECT_EQ(SpellList::RecordOf(main_window_->GetTop()).name_length, 70);
  // Searching changes no tag and no order.
  EXPECT_EQ(Names(), names_before);
  EXPECT_EQ(TaggedNames(), std::vector<std::string>{"Sleep"});
  EXPECT_TRUE(Showed("Search string not found"));
  EXPECT_EQ(Vm().KeysLeft(), 0u);
}

TEST_F(SearchControlTest, NextMatchWalksEveryMatchInTurn) {
  // Price of Ice contains the pattern twice but is one hit: the search after it moves on to the
  // next spell instead of stopping there again.
  MakeNamed({"Light", "Ice Storm", "Fireball", "Slice of Life", "Gust", "Price of Ice", "Sleep"});
  session_->pattern = "ICE";
  for (const char* hit : {"Ice Storm", "Slice of Life", "Price of Ice"}) {
    SCOPED_TRACE(hit);
    ASSERT_TRUE(FindNext(*main_window_, *catalogue_, session_->pattern));
    ExpectHitOnTop(hit);
  }
  Vm().Type(" ");
  // The result is true without a hit as well, so a caller cannot use it to tell whether something
  // matched.
  EXPECT_TRUE(FindNext(*main_window_, *catalogue_, session_->pattern));
  EXPECT_TRUE(Showed("Search string not found"));
  ExpectHitOnTop("Price of Ice");  // the window and its highlight stay
  EXPECT_EQ(Vm().KeysLeft(), 0u);
}

TEST_F(SearchControlTest, EmptyPatternIsUndefined) {
  const std::vector<std::vector<pc::PcKey>> scripts = {
      {pc::CharKey('n')},           // before any pattern was typed
      {pc::CharKey('t'), kEnter}};  // Enter on an empty prompt
  for (const auto& script : scripts) {
    SCOPED_TRACE(script.size());
    ResetCatalogue();
    // Without this the message from the first script could satisfy the check for the second.
    Vm().screens_at_reads.clear();
    MakeNamed({"Light", "Sleep"});
    for (const auto& k : script) Vm().Type(k);
    Keys(" ", "b");
    Run();
    EXPECT_TRUE(Showed("Undefined pattern."));
    EXPECT_FALSE(Showed("Search string not found"));
    EXPECT_EQ(TopName(), "Light");
    EXPECT_FALSE(failed_);
  }
}

TEST_F(SearchControlTest, EscKeepsThePreviousPattern) {
  MakeNamed({"Light", "Ice Storm", "Fireball", "Slice of Life"});
  Keys("t", "ice", kEnter);           // finds Ice Storm
  // Fireball lies between the two ICE matches, so n would stop there if the cancelled text had
  // replaced the pattern.
  Keys("t", "fire", kEsc, " ", "n");  // cancelled; the next match is still for ICE
  Keys("b");
  Run();
  EXPECT_TRUE(Showed("Option canceled"));
  EXPECT_EQ(session_->pattern, "ICE");
  ExpectHitOnTop("Slice of Life");
  EXPECT_FALSE(failed_);
}

TEST_F(SearchControlTest, HitsNearTheEndOfTheCatalogue) {
  // 24 spells, more than the window's 16 rows; matches at 3, 21, 22 and 24.
  std::vector<std::string> names;
  for (int i = 1; i <= 24; ++i) names.push_back("Filler " + std::to_string(i));
  // Indexes count from 0, so this is the third spell. It lies above the bar when the search starts
  // and must not be found.
  names[2] = "Early Ice";
  names[20] = "Ice Wall";
  names[21] = "Ice Knife";
  names[23] = "Ice Tomb";
  MakeNamed(names);
  // The bar goes to row 4 first: the search starts after the fourth spell.
  Keys(kDown, kDown, kDown, "t", "ice", kEnter, "b");
  Run();
  ExpectHitOnTop("Ice Wall");
  // The next match starts right after the hit, however near the end.
  for (const char* hit : {"Ice Knife", "Ice Tomb"}) {
    // Each pass is a new run of the command, which goes on from the pattern in the session and the
    // place of the bar.
    Keys("n", "b");
    Run();
    ExpectHitOnTop(hit);
  }
  // The second n fails like the first, which shows that a miss neither moves the bar nor makes the
  // next search begin at the top.
  Keys("n", " ", "n", " ", "b");
  Run();
  EXPECT_TRUE(Showed("Search string not found"));
  ExpectHitOnTop("Ice Tomb");
  EXPECT_FALSE(failed_);
}

TEST_F(SearchControlTest, AStatusOrAPromptThatCannotBeShownEndsTheCommand) {
  enum class Fault { kPromptMemory, kListStatus, kWindowStatus };
  for (Fault fault : {Fault::kPromptMemory, Fault::kListStatus, Fault::kWindowStatus}) {
    SCOPED_TRACE(static_cast<int>(fault));
    ResetCatalogue();
    Vm().screens_at_reads.clear();
    MakeNamed({"Light", "Ice Storm"});
    // Ice Storm would match this, so Light still being on top afterwards shows that the search
    // never moved the window.
    session_->pattern = "ICE";
    auto& memory = pc::TheMemory();
    switch (fault) {
      case Fault::kPromptMemory:
        memory.SetBudget(memory.Used() + 10);
        Vm().Type("t");
        break;
      case Fault::kListStatus:
        catalogue_->SetCursor(nullptr);
        catalogue_->GoNext();  // leaves a pending status
        Vm().Type("n");
        break;
      case Fault::kWindowStatus:
        catalogue_->SetCursor(nullptr);
        catalogue_->GoNext();
        main_window_->SetList(catalogue_.get());  // the window takes the list's status
        Vm().Type("n");
        break;
    }
    Run();  // no Back: the command ends by itself
    // Needed before the next round builds its catalogue, as the first fault leaves only ten bytes
    // free.
    memory.SetBudget(pc::Memory::kDefaultBudget);
    EXPECT_TRUE(failed_);
    EXPECT_EQ(TopName(), "Light");
    EXPECT_EQ(session_->pattern, "ICE");
  }
}

}  // namespace
}  // namespace grimwell::testing
