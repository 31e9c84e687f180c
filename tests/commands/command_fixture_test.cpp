// The command fixture itself: what it writes must read back as the spell
// formatter expects, or every command test would rest on sand.
#include <gtest/gtest.h>

#include "catalogue/spell_text.h"
#include "lists/string_list.h"
#include "support/command_fixture.h"

namespace grimwell::testing {
namespace {

class CommandFixtureTest : public CommandTest {};

TEST_F(CommandFixtureTest, EntriesFormatFromTheirRecords) {
  MakeCatalogue({{.name = "FIREBALL", .level = 3, .schools = {5}},
                 {.name = "Wall of Fire", .level = 3, .schools = {5, 13}, .reversible = true},
                 {.name = "Light", .level = 0, .schools = {4}}});
  EXPECT_EQ(Names(), (std::vector<std::string>{"FIREBALL", "Wall of Fire", "Light"}));
  catalogue_->GoFirst();
  catalogue_->GoNext();
  StringList lines;
  ASSERT_EQ(FormatSpellText(session_->texts, catalogue_->CurrentSpell(), lines),
            SpellTextEnd::kWhole);
  lines.GoFirst();
  EXPECT_EQ(lines.CurrentString(), "~E+~~C~** Wall of Fire **~E-~~L~");
  lines.GoNext();
  EXPECT_EQ(lines.CurrentString(), "~E+~~C~EVOCATION / ELEMENTAL~E-~~L~");
  lines.GoNext();
  EXPECT_EQ(lines.CurrentString(), "~I+~* Reversible *~I-~");
  lines.GoNext();
  lines.GoNext();
  EXPECT_EQ(lines.CurrentString(), "~E+~Level~E-~: 3");
  lines.GoNext();
  EXPECT_EQ(lines.CurrentString(), "~E+~Range~E-~: 10 yards");
}

}  // namespace
}  // namespace grimwell::testing
