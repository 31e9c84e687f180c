// The Tools menu in the whole program: the grep and the spellbook tag spells
// that the main window marks at once.
#include <gtest/gtest.h>

#include <vector>

#include "support/scenario.h"

namespace grimwell::testing {
namespace {

using pc::kEnter;

class ToolsTest : public ScenarioTest {};

TEST_F(ToolsTest, GrepThenSpellbookFromTheMainMenu) {
  MakeCatalogue({{.name = "FIREBALL", .level = 3},
                 {.name = "Light", .level = 0},
                 {.name = "Fire Shield", .level = 4},
                 {.name = "Sleep", .level = 1}},
                "A.IDX");
  LoadIndex("a");  // 5 keys
  pc::Display after_grep, after_book;
  Vm().on_key_read = [&](const pc::Display& d, int reads) {
    if (reads == 12) after_grep = d;
    if (reads == 18) after_book = d;
  };
  Keys("TG");
  Keys("fire");
  Key(kEnter);
  // A caster of level 1, Intelligence 9, no specialist: spell levels 0 and 1
  // only, so Light and Sleep, and the grep's tags are gone.
  Keys("TWy");
  Key(kEnter);
  Key(kEnter);
  Keys("n");
  Keys("BY");
  EXPECT_EQ(Run(), 0);
  EXPECT_EQ(Vm().KeysLeft(), 0u);
  EXPECT_TRUE(Showed("Grep     Write book     Sort     Back"));
  EXPECT_EQ(MarkedRows(after_grep), (std::vector<int>{6, 8}));
  EXPECT_EQ(after_grep.At(5, 24).ch, 'F');  // back on the main menu
  EXPECT_EQ(MarkedRows(after_book), (std::vector<int>{7, 9}));
  EXPECT_EQ(after_book.At(5, 24).ch, 'F');
}

}  // namespace
}  // namespace grimwell::testing
