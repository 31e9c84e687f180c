// A catalogue made by grimwell-import from a JSON spell list, in the whole
// program: it loads, its spells read as laid out, and the grep finds words
// of their bodies and tables.
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <vector>

#include "support/scenario.h"

namespace grimwell::testing {
namespace {

using pc::kEnter;

class ImportedCatalogueTest : public ScenarioTest {};

TEST_F(ImportedCatalogueTest, LoadsReadsAndGreps) {
  // Into the directory grimwell starts in, with the SPELL.INI it writes.
  const std::string command = std::string("'") + GRIMWELL_BINARY_DIR + "/grimwell-import' '" +
                              GRIMWELL_SOURCE_DIR + "/tests/tools/fixtures/paragraphs.json' '" +
                              dir_->Path().string() + "'";
  ASSERT_EQ(std::system(command.c_str()), 0);
  LoadIndex("SPELLS");  // 10 keys
  WatchScreens(0);
  Keys("R");       // Glimmer Ward, the first spell
  Key(pc::kDown);  // one line further
  Keys("B");
  Keys("TG");
  Keys("radiant");  // in a body paragraph
  Key(kEnter);
  Keys("TG");
  Keys("milk");  // in a table of rows joined by " | "
  Key(kEnter);
  Keys("BY");
  EXPECT_EQ(Run(), 0);
  EXPECT_TRUE(Showed("3 spells loaded."));
  ASSERT_EQ(shots_.size(), 32u);  // a screen for every key read

  const pc::Display& reading = shots_[11];  // while the Read menu waits
  const auto rows = ReaderRows(reading);
  EXPECT_EQ(Trimmed(rows[0]), "** Glimmer Ward **");
  EXPECT_EQ(Trimmed(rows[1]), "ABJURATION");
  EXPECT_EQ(rows[3], "Level: 2");
  EXPECT_EQ(rows[4], "Range: Touch");
  EXPECT_EQ(rows[7], "Components: V, S, M (a pinch of powdered quartz)");
  EXPECT_EQ(rows[10], "Classes: Cleric, Wizard");
  EXPECT_EQ(rows[12], " A ward of pale light springs up around a creature you touch. Until the");
  EXPECT_EQ(rows[15], " afar...");
  // The run-in heading stands emphasised on a line of its own, in the
  // column of the plain lines.
  EXPECT_EQ(rows[17], " Bright Edge.");
  EXPECT_EQ(reading.At(5, 21).attr, 0x0F);
  // One line further down, its paragraph's text is drawn like every other
  // paragraph's: in the body's colour and column.
  const pc::Display& scrolled_screen = shots_[12];
  const auto scrolled = ReaderRows(scrolled_screen);
  EXPECT_EQ(scrolled[16], rows[17]);
  EXPECT_EQ(scrolled[17], " When a creature within 5 feet of the warded one hits it with a melee");
  for (int x = 4; x < 4 + 72; ++x) {
    EXPECT_EQ(scrolled_screen.At(x, 21).attr, 0x0E) << "column " << x;
    EXPECT_EQ(scrolled_screen.At(x, 16).attr, 0x0E) << "column " << x;
  }

  // The first grep tags Glimmer Ward; the second adds the Tempest.
  EXPECT_EQ(MarkedRows(shots_[23]), (std::vector<int>{6}));
  EXPECT_EQ(MarkedRows(shots_[30]), (std::vector<int>{6, 8}));
}

}  // namespace
}  // namespace grimwell::testing
