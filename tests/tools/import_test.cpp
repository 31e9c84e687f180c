// grimwell-import run as a user runs it: the three shapes of spell lists into
// catalogues whose descriptions the formatter reads as they were meant; bad
// input with nothing written; an existing catalogue refused or appended to
// with its bytes kept; a full disk; the command-line conventions.
#include <gtest/gtest.h>
#include <sys/mount.h>

#include <filesystem>
#include <string>
#include <vector>

#include "catalogue/spell_record.h"
#include "support/command_fixture.h"
#include "support/virtual_machine.h"
#include "tools/tool_run.h"
#include "ui/markup.h"

namespace grimwell::testing {
namespace {

namespace fs = std::filesystem;
using Lines = std::vector<std::string>;

// Each test gets a fixture object of its own from GoogleTest, and with it a fresh tmp_, so
// catalogues never pass from one test to another. Within one test they do: a loop that imports
// several lists needs a separate directory name for each pass, because an import into a directory
// that already holds a catalogue is refused.
class ImportTest : public ::testing::Test {
 protected:
  ToolRun Import(const std::vector<std::string>& args) { return RunTool("grimwell-import", args); }
  // Only builds a path. BadInputWritesNothing and ACatalogueForOneCaster check that such a path
  // does not exist after a failed run, so creating the directory here would break them.
  std::string Dir(const std::string& name) const { return tmp_.File(name); }
  TempDir tmp_;
};

// What every imported entry keeps to: lines the reader shows whole (a
// markup line's text starts a column left of a plain line's: the blank after
// its "~L~" stands there), markup only on lines that begin with a tilde, no
// control bytes, no "?" put in.
void ExpectReaderLines(const std::string& dir) {
  const auto records = ReadIndex(dir + "/SPELLS.IDX");
  // Without this check an empty index would pass, since the loop below would have nothing to look
  // at. An ASSERT in a helper leaves only the helper, and the calling test goes on with its next
  // statement.
  ASSERT_FALSE(records.empty());
  for (const SpellRecord& r : records) {
    const Lines lines = Formatted(dir, r);
    ASSERT_FALSE(lines.empty()) << r.Name().str();
    for (const std::string& line : lines) {
      EXPECT_LE(VisibleLength(line), line.starts_with("~L~ ") ? 73 : 72) << line;
      // A tilde found anywhere proves that the line is not empty, so reading line[0] is within
      // bounds. A plain line with a stray tilde further in fails here.
      if (line.find('~') != std::string::npos) {
        EXPECT_EQ(line[0], '~') << line;
      }
      // The text is in code page 437, where accented letters lie above 127. On a platform with
      // signed char the byte 0x82 would compare as -126 and fail, while as unsigned char it is 130
      // and passes.
      for (const char c : line) EXPECT_GE(static_cast<unsigned char>(c), 32) << line;
      // The check cannot tell a substituted question mark from a real one, so a fixture used with
      // this helper must not have a question mark in the text of a spell that is imported.
      EXPECT_EQ(line.find('?'), std::string::npos) << line;
    }
  }
}

// The list has six spells, and the warnings count positions from 1 with the skipped ones included.
// Spells 3, 4 and 5 are dropped, so records 0, 1 and 2 of the index come from spells 1, 2 and 6.
// Skipped spells alone do not make the run fail: the status is still 0.
TEST_F(ImportTest, ParagraphShapeGivesTheseRecordsAndLines) {
  const ToolRun run = Import({Fixture("paragraphs.json"), Dir("cat")});
  ASSERT_EQ(run.status, 0) << run.err;
  EXPECT_NE(run.out.find("3 spells imported, 3 skipped"), std::string::npos) << run.out;
  EXPECT_NE(run.err.find("warning: spell 3: has no name; skipped"), std::string::npos) << run.err;
  EXPECT_NE(run.err.find("warning: spell 4 (\"Thirteenth Bell\"): level 12 is outside 0 to 10"),
            std::string::npos);
  EXPECT_NE(run.err.find("warning: spell 5 (\"Clockwork Pause\"): unknown school \"Chronurgy\""),
            std::string::npos);
  EXPECT_NE(run.err.find("9 characters outside code page 437 transliterated"), std::string::npos)
      << run.err;

  const auto records = ReadIndex(Dir("cat") + "/SPELLS.IDX");
  ASSERT_EQ(records.size(), 3u);
  struct Expected {
    const char* name;
    int level;
    // The number of a bit, not a mask: 6 for abjuration is compared with 1u << 6, which is 64.
    int school;
  };
  // The third name is 60 characters long and breaks off at "Its N": a name too long for the index
  // is cut there, and the spell is kept.
  const Expected expected[] = {
      {"Glimmer Ward", 2, 6},
      {"Market of Whispers", 0, 10},
      {"Tempest of Unlikely Weather Over the Whole Kingdom and Its N", 9, 12}};
  for (std::size_t i = 0; i < 3; ++i) {
    EXPECT_EQ(records[i].Name().str(), expected[i].name);
    EXPECT_EQ(records[i].level, expected[i].level);
    // An equality rather than a bit test, so a record with the right school and a second one
    // besides would fail.
    EXPECT_EQ(records[i].schools, 1u << expected[i].school);
    // The file number is the level: the level 2 spell is in LEV_2.TXT, the level 0 spell in
    // LEV_0.TXT and the level 9 spell in LEV_9.TXT.
    EXPECT_EQ(records[i].text_file, expected[i].level);
    EXPECT_FALSE(records[i].IsReversible());
  }
  // The position is a byte offset into the level's own file. Glimmer Ward is the only level 2
  // spell, so its entry starts LEV_2.TXT at 0.
  EXPECT_EQ(records[0].text_position, 0u);

  // Table columns are padded to the widest cell plus two blanks: "3-4" is 3 wide, so the first
  // column takes 5, and "Colour" is 6 wide, so the second takes 8. Paragraphs without markup stay
  // plain lines, while one with markup has "~L~ " before each of its lines. The two empty strings
  // at the end are the empty lines that close an entry.
  const Lines glimmer = {
      "~E+~~C~** Glimmer Ward **~E-~~L~",
      "~E+~~C~ABJURATION~E-~~L~",
      "",
      "~E+~Level~E-~: 2",
      "~E+~Range~E-~: Touch",
      "~E+~Duration~E-~: Concentration, up to 1 hour",
      "~E+~Casting Time~E-~: 1 action",
      "~E+~Components~E-~: V, S, M (a pinch of powdered quartz)",
      "~E+~Ritual~E-~: Yes",
      "~E+~Concentration~E-~: Yes",
      "~E+~Classes~E-~: Cleric, Wizard",
      "",
      "A ward of pale light springs up around a creature you touch. Until the",
      "spell ends, the creature's Armor Class can't be less than 14, and its",
      "outline glows faintly - enough to read by, not enough to see from",
      "afar...",
      "",
      "~L~ ~E+~Bright Edge.~E-~",
      "~L~ When a creature within 5 feet of the warded one hits it with a melee",
      "~L~ attack, the ward flares and the attacker takes 1d6 radiant damage.",
      "",
      "Roll on the table when the ward first flares:",
      "",
      "~L~ ~E+~d4   Colour  Effect~E-~",
      "~L~ 1    Amber   The attacker is ~E+~dazzled~E-~",
      "~L~ 2    Blue    Nothing more",
      "~L~ 3-4  White   The ward hums",
      "",
      "~L~ ~E+~At Higher Levels.~E-~",
      "~L~ When you cast this spell using a spell slot of 3rd level or higher, the",
      "~L~ damage increases by 1d6 for each slot level above 2nd.",
      "",
      "",
  };
  EXPECT_EQ(Formatted(Dir("cat"), records[0]), glimmer);
  const Lines market = Formatted(Dir("cat"), records[1]);
  ASSERT_GE(market.size(), 21u);
  EXPECT_EQ(Lines(market.begin() + 13, market.begin() + 21),
            (Lines{"~L~ - ~E+~Prices.~E-~",
                   "~L~   You learn what bread, ale and a night's lodging cost there, to the",
                   "~L~   copper piece, and whether the prices rose in the last tenday.",
                   "~L~ - ~E+~Rumours.~E-~",
                   "~L~   You hear the three rumours told most often, true or not.",
                   "~L~ - ~E+~Names.~E-~",
                   "~L~   You learn the name of the one person everyone there seems to owe money",
                   "~L~   to, which is rarely the person you expected."}));
  // A table too wide for the reader: one row a line, cells joined by " | ".
  // Every line of a paragraph with markup is a markup line, which the
  // reader draws from the same column.
  const Lines tempest = Formatted(Dir("cat"), records[2]);
  ASSERT_GE(tempest.size(), 18u);
  EXPECT_EQ(tempest[14],
            "~L~ ~E+~d6~E-~ | ~E+~Weather over the region~E-~ | "
            "~E+~What creatures under it must do~E-~ | ~E+~Lasting~E-~");
  // The header cell "Lasting effect after it ends" is broken across two lines. The emphasis is
  // switched off at the end of the first and on again after the indent of the second, so neither
  // line depends on a code from the other.
  EXPECT_EQ(tempest[15], "~L~   ~E+~effect after it ends~E-~");
  // The break falls after the separator, so the bar stays at the end of this line and the last
  // cell starts the next one, indented by two more blanks.
  EXPECT_EQ(tempest[16], "~L~ 1-2 | Rain of warm milk | Nothing, though most find it unpleasant |");
  EXPECT_EQ(tempest[17], "~L~   Grass grows x2 as fast");
  ExpectReaderLines(Dir("cat"));
  // Settings for running grimwell in the directory.
  EXPECT_EQ(ReadBytes(Dir("cat") + "/SPELL.INI"),
            "INDEX=\r\nSPELLS=\r\nPRINTER=STANDARD\r\nMAGICRATE=100\r\n");
}

TEST_F(ImportTest, OpenFiveEShapes) {
  struct Case {
    const char* fixture;
    const char* summary;
    // Only the middle of the message: the loop puts "warning: " before it and "; skipped" after
    // it. A warning about a spell that is kept does not fit this struct.
    std::vector<std::string> warnings;
    std::vector<std::pair<std::string, int>> spells;  // name and level, in order
  };
  // A spell with an empty name is reported with the empty quotes, while one with no name at all is
  // reported by its number only. Both are skipped, and the two lists cover one form each.
  const Case cases[] = {
      {"open5e_fixtures.json",
       "2 spells imported, 3 skipped, from Open5e data fixtures",
       {"spell 3 (\"\"): has no name", "spell 4 (\"Sky Splitter\"): level -1 is outside 0 to 10",
        "spell 5 (\"Gravity Knot\"): unknown school \"graviturgy\""},
       {{"Lantern of Dusk", 1}, {"Mirror Debt", 3}}},
      {"open5e_page.json",
       "2 spells imported, 3 skipped, from an Open5e API page",
       {"spell 3: has no name",
        "spell 4 (\"Level as Text\"): level \"second\" is not a number from 0 to 10",
        "spell 5 (\"Schoolless\"): has no school"},
       {{"Stone Sleep", 4}, {"Hearthsong", 1}}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.fixture);
    // The directory bears the fixture's name because the checks after the loop open both
    // catalogues again by that name.
    const std::string dir = Dir(c.fixture);
    const ToolRun run = Import({Fixture(c.fixture), dir});
    ASSERT_EQ(run.status, 0) << run.err;
    EXPECT_NE(run.out.find(c.summary), std::string::npos) << run.out;
    for (const std::string& w : c.warnings)
      EXPECT_NE(run.err.find("warning: " + w + "; skipped"), std::string::npos) << run.err;
    const auto records = ReadIndex(dir + "/SPELLS.IDX");
    // The size has to be an ASSERT: c.spells[i] below is indexed up to the number of records, and
    // more records than expected would read past its end.
    ASSERT_EQ(records.size(), c.spells.size());
    for (std::size_t i = 0; i < records.size(); ++i) {
      EXPECT_EQ(records[i].Name().str(), c.spells[i].first);
      EXPECT_EQ(records[i].level, c.spells[i].second);
    }
    ExpectReaderLines(dir);
  }
  // The variable must be a copy: ReadIndex returns a temporary vector that is gone at the end of
  // this statement, so a reference to its first element would dangle. That the element exists is
  // known from the size check in the loop, which ends the test when it fails.
  const auto lantern = ReadIndex(Dir("open5e_fixtures.json") + "/SPELLS.IDX")[0];
  // The list items here have no markup and stay plain lines, while the table rows and the headings
  // are markup lines. The first table column is 11 wide, from "None past" with 9 characters plus
  // two blanks.
  const Lines expected = {
      "~E+~~C~** Lantern of Dusk **~E-~~L~",
      "~E+~~C~EVOCATION~E-~~L~",
      "",
      "~E+~Level~E-~: 1",
      "~E+~Range~E-~: Self",
      "~E+~Duration~E-~: 1 hour",
      "~E+~Casting Time~E-~: 1 minute",
      "~E+~Components~E-~: V, S, M (a stub of candle soaked in ink)",
      "~E+~Ritual~E-~: Yes",
      "~E+~Classes~E-~: Bard, Sorcerer, Wizard",
      "",
      "You kindle a lantern of violet flame that only you can carry. It sheds",
      "dim light in a 20-foot radius.",
      "",
      "~L~ ~E+~Shadows~E-~",
      "",
      "~L~ While you hold it, ~E+~creatures of shadow~E-~ within the light have",
      "~L~ disadvantage on Stealth checks. The flame can be:",
      "",
      "- snuffed with a word, as a bonus action;",
      "- relit the same way, as long as the spell lasts.",
      "",
      "~L~ ~E+~Light      Radius~E-~",
      "~L~ Dim        20 feet",
      "~L~ None past  40 feet",
      "",
      "~L~ ~E+~At Higher Levels.~E-~",
      "~L~ When you cast this spell using a slot of 2nd level or higher, the radius",
      "~L~ grows by 10 feet for each slot level above 1st.",
      "",
      "",
  };
  EXPECT_EQ(Formatted(Dir("open5e_fixtures.json"), lantern), expected);
  // Components from the three booleans, concentration from its boolean.
  const auto stone = ReadIndex(Dir("open5e_page.json") + "/SPELLS.IDX")[0];
  const Lines stone_lines = Formatted(Dir("open5e_page.json"), stone);
  // The fixed indexes follow the layout: two title lines, an empty one, then level at 3, range at
  // 4, duration at 5, casting time at 6 and components at 7. Concentration comes straight after,
  // at 8, so this spell must not have a Ritual line.
  ASSERT_GE(stone_lines.size(), 11u);
  EXPECT_EQ(stone_lines[7], "~E+~Components~E-~: V, S, M (a pebble from a riverbed)");
  EXPECT_EQ(stone_lines[8], "~E+~Concentration~E-~: Yes");
  EXPECT_EQ(stone_lines[9], "~E+~Classes~E-~: Druid, Wizard");
}

// The level line, the attribute lines and the first paragraph of the body
// of a formatted description.
Lines AttributesAndFirstParagraph(const Lines& formatted) {
  // Copies lines up to the first empty one, adds a single empty string as a divider, then copies
  // up to the next empty one. For Long Vigil the six attribute lines are at 3 to 8, the empty line
  // at 9 and the body at 10. Input of fewer than four lines gives just the divider, so the
  // caller's comparison fails without a read out of bounds.
  Lines lines;
  std::size_t at = 3;  // the level line, after the title lines and the empty one
  while (at < formatted.size() && !formatted[at].empty()) lines.push_back(formatted[at++]);
  lines.push_back("");
  // The first ++at steps over the empty line on which the loop above stopped. Without it this loop
  // would end at once and the paragraph would be lost.
  for (++at; at < formatted.size() && !formatted[at].empty(); ++at) lines.push_back(formatted[at]);
  return lines;
}

TEST_F(ImportTest, TodaysOpenFiveETranslatedListsAndSingleSpells) {
  struct Spell {
    std::string name;
    int level;
    int school;
    Lines lines;  // AttributesAndFirstParagraph
  };
  // Unlike the case struct of OpenFiveEShapes, the warnings here hold complete messages, because
  // some of them report a spell that is kept or fields that are ignored and do not end in
  // "skipped".
  struct Case {
    const char* fixture;
    const char* summary;
    std::vector<std::string> warnings;  // whole lines of standard error
    std::vector<Spell> spells;          // every spell imported, in order
  };
  // Expected catalogue text is in code page 437, where e acute is \x82, but the warnings on
  // standard error are UTF-8, where it is \xC3\xA9. Some literals are split after an escape
  // because a hex escape takes in every hex digit that follows: "\x82" and "claire" written as one
  // would swallow the c. "\x8Atres" needs no split, as t is not a hex digit. An unknown casting
  // time only warns, so Slow Tide is still imported with "fortnight" as its text.
  const Case cases[] = {
      {"open5e_v2_fixtures.json",
       "4 spells imported, 3 skipped, from Open5e v2 data fixtures",
       {"warning: spell 4 (\"Slow Tide\"): unknown casting time \"fortnight\", written as it "
        "stands",
        "warning: spell 5 (\"Time Knot\"): unknown school \"chronurgy\"; skipped",
        "warning: spell 6 (\"Star Fall\"): level 12 is outside 0 to 10; skipped",
        "warning: spell 7: has no name; skipped",
        "ignored: damage_roll, document, saving_throw_ability, shape_size, shape_size_unit, "
        "shape_type, target_count, target_type"},
       {{"Quiet Ward",
         2,
         6,
         {"~E+~Level~E-~: 2", "~E+~Range~E-~: Self (10-foot radius)",
          "~E+~Duration~E-~: 10 minutes", "~E+~Casting Time~E-~: 1 action",
          "~E+~Components~E-~: V, S, M (a wisp of wool)", "~E+~Ritual~E-~: Yes",
          "~E+~Concentration~E-~: Yes", "~E+~Classes~E-~: Cleric, Wizard", "",
          "You raise a hush around yourself. Until the spell ends, sounds made more",
          "than 10 feet away from you cannot reach the creatures inside the ward."}},
        {"Turn the Blade",
         1,
         6,
         {"~E+~Level~E-~: 1", "~E+~Range~E-~: 60 feet", "~E+~Duration~E-~: instantaneous",
          "~E+~Casting Time~E-~: 1 reaction, which you take when a creature you can see",
          "~E+~~E-~  hits you with a melee attack", "~E+~Components~E-~: S",
          "~E+~Classes~E-~: Paladin", "",
          "The weapon bends aside at the last moment: the attack misses you."}},
        {"Long Vigil",
         3,
         10,
         {"~E+~Level~E-~: 3", "~E+~Range~E-~: 1 mile", "~E+~Duration~E-~: 24 hours",
          "~E+~Casting Time~E-~: 8 hours", "~E+~Components~E-~: V",
          "~E+~Classes~E-~: Ranger, Blood Hunter", "", "You keep watch without sleep."}},
        {"Slow Tide",
         4,
         12,
         {"~E+~Level~E-~: 4", "~E+~Duration~E-~: 1 hour", "~E+~Casting Time~E-~: fortnight",
          "~E+~Components~E-~: V", "~E+~Classes~E-~: Druid", "", "The tide waits for you."}}}},
      {"open5e_v2_page.json",
       "2 spells imported, 3 skipped, from an Open5e v2 API page",
       {"warning: spell 3 (\"Odd School\"): unknown school \"Chronurgy\"; skipped",
        "warning: spell 4 (\"Too Deep\"): level -2 is outside 0 to 10; skipped",
        "warning: spell 5 (\"\"): has no name; skipped",
        "ignored: casting_options, damage_roll, damage_types, document, saving_throw_ability, "
        "target_count, target_type"},
       {{"Ember Speech",
         0,
         5,
         {"~E+~Level~E-~: 0", "~E+~Range~E-~: 30 feet", "~E+~Duration~E-~: instantaneous",
          "~E+~Casting Time~E-~: 1 bonus action", "~E+~Components~E-~: V",
          "~E+~Classes~E-~: Sorcerer, Warlock", "",
          "Your words come out as sparks. Each creature of your choice within range",
          "that can hear you takes 1d8 fire damage, or half as much on a successful",
          "Dexterity saving throw."}},
        {"Hourglass Rest",
         5,
         12,
         {"~E+~Level~E-~: 5", "~E+~Range~E-~: Touch", "~E+~Duration~E-~: 1 hour",
          "~E+~Casting Time~E-~: 1 minute", "~E+~Components~E-~: V, S, M (an hourglass)",
          "~E+~Classes~E-~: Bard", "", "An hour of rest passes for you in a minute."}}}},
      {"open5e_v2_spell.json",
       "1 spell imported, 0 skipped, from a single Open5e v2 spell",
       {"ignored: document, shape_size, shape_type, target_type"},
       {{"Moth Lantern",
         1,
         9,
         {"~E+~Level~E-~: 1", "~E+~Range~E-~: 60 feet", "~E+~Duration~E-~: 1 hour",
          "~E+~Casting Time~E-~: 1 minute", "~E+~Components~E-~: V, S, M (a moth's wing)",
          "~E+~Concentration~E-~: Yes", "~E+~Classes~E-~: Druid, Ranger", "",
          "A cloud of pale moths gathers around a point you choose and glows like a",
          "lantern, shedding bright light in a 15-foot radius."}}}},
      {"srd_translated.json",
       "3 spells imported, 3 skipped, from an array of spells with paragraphs",
       {"warning: spell 4 (\"Heure fig\xC3\xA9"
        "e\"): unknown school \"Chronurgie\"; skipped",
        "warning: spell 5 (\"Trop haut\"): level 11 is outside 0 to 10; skipped",
        "warning: spell 6: has no name; skipped"},
       {{"Flamme sage",
         1,
         5,
         {"~E+~Level~E-~: 1", "~E+~Range~E-~: 9 m\x8Atres", "~E+~Duration~E-~: 10 minutes",
          "~E+~Casting Time~E-~: 1 action", "~E+~Components~E-~: V, S",
          "~E+~Classes~E-~: Magicien, Ensorceleur", "",
          "Une petite flamme docile appara\x8Ct au creux de votre main. Elle \x82"
          "claire",
          "dans un rayon de 3 m\x8Atres et ne br\x96le rien que vous ne vouliez."}},
        {"Voix douce",
         2,
         1,
         {"~E+~Level~E-~: 2", "~E+~Range~E-~: 18 m\x8Atres", "~E+~Duration~E-~: 1 minute",
          "~E+~Casting Time~E-~: 1 action", "~E+~Components~E-~: V",
          "~E+~Classes~E-~: Barde, Clerc", "",
          "Votre voix apaise une cr\x82"
          "ature que vous voyez."}},
        {"Ombre lente",
         3,
         11,
         {"~E+~Level~E-~: 3", "~E+~Range~E-~: Personnelle", "~E+~Duration~E-~: 1 heure",
          "~E+~Casting Time~E-~: 1 action", "~E+~Components~E-~: S, M (une plume noire)",
          "~E+~Classes~E-~: Magicien", "", "Votre ombre s'attarde l\x85 o\x97 vous \x82tiez."}}}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.fixture);
    const std::string dir = Dir(c.fixture);
    const ToolRun run = Import({Fixture(c.fixture), dir});
    ASSERT_EQ(run.status, 0) << run.err;
    EXPECT_NE(run.out.find(c.summary), std::string::npos) << run.out;
    for (const std::string& w : c.warnings)
      EXPECT_NE(run.err.find("grimwell-import: " + w + "\n"), std::string::npos) << run.err;
    // The index has to be in the order of the source list with the skipped spells closed up, since
    // spells are matched by position and not by name.
    const auto records = ReadIndex(dir + "/SPELLS.IDX");
    ASSERT_EQ(records.size(), c.spells.size());
    for (std::size_t i = 0; i < records.size(); ++i) {
      const Spell& spell = c.spells[i];
      SCOPED_TRACE(spell.name);
      EXPECT_EQ(records[i].Name().str(), spell.name);
      EXPECT_EQ(records[i].level, spell.level);
      EXPECT_EQ(records[i].schools, 1u << spell.school);
      // The title lines are left out of this comparison, so the name and the school are checked
      // from the index record above instead.
      EXPECT_EQ(AttributesAndFirstParagraph(Formatted(dir, records[i])), spell.lines);
    }
    ExpectReaderLines(dir);
  }
}

TEST_F(ImportTest, ASingleSpellOfEachShapeIsAListOfOne) {
  // The first string does two jobs: it is the end of the expected summary and the name of the
  // catalogue directory. Its blanks do no harm, as the arguments are passed as a vector of
  // separate strings.
  const std::pair<const char*, std::string> singles[] = {
      {"a single spell",
       R"({"name": "Lone Star", "level": 1, "school": {"index": "evocation", "name": "Evocation"},
           "desc": ["A star shines."], "range": "Self", "classes": [{"name": "Wizard"}]})"},
      {"one Open5e data fixture",
       R"({"model": "api.spell", "pk": "lone-star", "fields": {"name": "Lone Star",
           "desc": "A star shines.", "range": "Self", "level_int": 1, "school": "Evocation",
           "dnd_class": "Wizard"}})"},
      {"a single Open5e v2 spell",
       R"({"key": "our_lone-star", "name": "Lone Star", "desc": "A star shines.", "level": 1,
           "school": {"name": "Evocation", "key": "evocation"}, "range_text": "Self",
           "classes": [{"name": "Wizard", "key": "our_wizard"}]})"},
  };
  for (const auto& [shape, json] : singles) {
    SCOPED_TRACE(shape);
    const std::string dir = Dir(shape);
    // The same file is overwritten on each pass, so the import has to run before the next pass
    // replaces it.
    tmp_.Write("one.json", json);
    const ToolRun run = Import({tmp_.File("one.json"), dir});
    ASSERT_EQ(run.status, 0) << run.err;
    EXPECT_NE(run.out.find(std::string("1 spell imported, 0 skipped, from ") + shape),
              std::string::npos)
        << run.out;
    const auto records = ReadIndex(dir + "/SPELLS.IDX");
    ASSERT_EQ(records.size(), 1u);
    // One expectation serves all three shapes. None of the inputs has a duration, a casting time
    // or components, and an attribute that is absent gives no line rather than an empty one.
    EXPECT_EQ(AttributesAndFirstParagraph(Formatted(dir, records[0])),
              (Lines{"~E+~Level~E-~: 1", "~E+~Range~E-~: Self", "~E+~Classes~E-~: Wizard", "",
                     "A star shines."}));
  }
  // --append adds one spell to a catalogue.
  ASSERT_EQ(Import({Fixture("paragraphs.json"), Dir("cat")}).status, 0);
  const ToolRun added = Import({"--append", Fixture("open5e_v2_spell.json"), Dir("cat")});
  ASSERT_EQ(added.status, 0) << added.err;
  const auto records = ReadIndex(Dir("cat") + "/SPELLS.IDX");
  // Three spells from paragraphs.json and the appended one, which must come last in the index.
  ASSERT_EQ(records.size(), 4u);
  EXPECT_EQ(records[3].Name().str(), "Moth Lantern");
  // The appended entry must read the same as in a catalogue of its own. The lambda makes that
  // second catalogue as an argument, and arguments are complete before the call, so the directory
  // is filled by the time Formatted reads it.
  EXPECT_EQ(
      Formatted(Dir("cat"), records[3]), Formatted(Dir("open5e_v2_spell.json"), [&] {
        // An ASSERT cannot stand here: it returns without a value, and this lambda has to return a
        // record. If the import fails, at(0) throws on an empty index instead of reading past its
        // end.
        EXPECT_EQ(Import({Fixture("open5e_v2_spell.json"), Dir("open5e_v2_spell.json")}).status, 0);
        return ReadIndex(Dir("open5e_v2_spell.json") + "/SPELLS.IDX").at(0);
      }()));
  // An object that is no spell is still refused.
  tmp_.Write("not.json", R"({"name": "Lone Star"})");
  const ToolRun refused = Import({tmp_.File("not.json"), Dir("not")});
  EXPECT_EQ(refused.status, 1);
  EXPECT_NE(refused.err.find("unknown shape"), std::string::npos) << refused.err;
}

TEST_F(ImportTest, ACatalogueForOneCaster) {
  // The directory is missing from args, as the loop adds it at the end.
  struct Case {
    std::vector<std::string> args;
    const char* summary;
    std::vector<std::string> names;  // the spells imported, in order
    const char* class_shown;         // every spell's Classes line names it
  };
  // The three counts always add up to the length of the list: 1 + 3 + 2 and 2 + 3 + 1 are both the
  // six spells of paragraphs.json. The number skipped does not change with the class asked for.
  // Several --class options take a spell that matches one of them, and letter case is ignored, so
  // "cleric" and "DRUID" find Cleric and Druid.
  const Case cases[] = {
      {{"--class", "Wizard", Fixture("paragraphs.json")},
       "1 spell imported, 3 skipped, 2 of other classes left out,",
       {"Glimmer Ward"},
       "Wizard"},
      {{"--class", "cleric", "--class", "DRUID", Fixture("paragraphs.json")},
       "2 spells imported, 3 skipped, 1 of other classes left out,",
       {"Glimmer Ward", "Tempest of Unlikely Weather Over the Whole Kingdom and Its N"},
       ""},
      // A translated list: by the class's key or by its name there.
      {{"--class", "wizard", Fixture("srd_translated.json")},
       "2 spells imported, 3 skipped, 1 of other classes left out,",
       {"Flamme sage", "Ombre lente"},
       "Magicien"},
      {{"--class", "Magicien", Fixture("srd_translated.json")},
       "2 spells imported, 3 skipped, 1 of other classes left out,",
       {"Flamme sage", "Ombre lente"},
       "Magicien"},
      // Open5e: the key with or without its document's prefix.
      {{"--class", "srd-2024_cleric", "--class", "paladin", Fixture("open5e_v2_fixtures.json")},
       "2 spells imported, 3 skipped, 2 of other classes left out,",
       {"Quiet Ward", "Turn the Blade"},
       ""},
      {{"--class", "bard", Fixture("open5e_fixtures.json")},
       "1 spell imported, 3 skipped, 1 of other classes left out,",
       {"Lantern of Dusk"},
       "Bard"},
  };
  int n = 0;
  for (const Case& c : cases) {
    SCOPED_TRACE(::testing::PrintToString(c.args));
    // Numbered and not named after the fixture, because several cases import the same fixture and
    // the second would be refused as an existing catalogue.
    const std::string dir = Dir("caster" + std::to_string(++n));
    std::vector<std::string> args = c.args;
    args.push_back(dir);
    const ToolRun run = Import(args);
    ASSERT_EQ(run.status, 0) << run.err;
    EXPECT_NE(run.out.find(c.summary), std::string::npos) << run.out;
    const auto records = ReadIndex(dir + "/SPELLS.IDX");
    ASSERT_EQ(records.size(), c.names.size());
    for (std::size_t i = 0; i < records.size(); ++i) {
      EXPECT_EQ(records[i].Name().str(), c.names[i]);
      if (*c.class_shown == '\0') continue;
      // Looks for the name only on the line that carries the Classes label, so the same word in
      // the body of a spell does not count.
      bool listed = false;
      for (const std::string& line : Formatted(dir, records[i]))
        if (line.starts_with("~E+~Classes~E-~:") && line.find(c.class_shown) != std::string::npos)
          listed = true;
      EXPECT_TRUE(listed) << c.names[i];
    }
  }
  // No spell of the class: nothing written, and why.
  const ToolRun none = Import({"--class", "Artificer", Fixture("paragraphs.json"), Dir("none")});
  // Spells left out by class are no error in themselves, but a run that leaves nothing to import
  // is one. The counts 3 and 3 again cover the six spells of the list.
  EXPECT_EQ(none.status, 1);
  EXPECT_NE(none.err.find("no spell to import (3 skipped, 3 of other classes); nothing written"),
            std::string::npos)
      << none.err;
  EXPECT_FALSE(fs::exists(Dir("none")));
}

TEST_F(ImportTest, BadInputWritesNothing) {
  struct Case {
    const char* name;
    std::string json;
    const char* message;
  };
  // Columns count bytes from 1. In the syntax case the third line has the second comma at column
  // 15. In the bad UTF-8 case the lone \xC3 is byte 13, and the error is at 14, where a quote
  // stands in place of the continuation byte. 1E400 starts at column 12 and is beyond the range of
  // a double, whose largest value is about 1.8E308.
  const Case cases[] = {
      {"syntax", "[\n  {\"name\": \"Fog\",\n   \"level\": 1,,\n  }\n]",
       "parse error at line 3, column 15"},
      {"empty", "", "parse error at line 1, column 1"},
      {"huge number", "[\n {\"level\": 1E400}]",
       "parse error at line 2, column 12: number overflow parsing '1E400'"},
      {"bad utf-8", "[{\"name\": \"F\xC3\"}]", "parse error at line 1, column 14"},
      {"object", "{\"spells\": []}", "unknown shape"},
      {"number", "42", "unknown shape"},
      {"array of numbers", "[1, 2]", "unknown shape"},
      {"empty array", "[]", "no spells"},
      {"all skipped",
       "[{\"name\": \"X\", \"level\": 11, \"school\": {\"name\": \"Evocation\"}, "
       "\"desc\": []}]",
       "no spell to import"},
      // A single spell that cannot be imported: what is wrong with it, and
      // where.
      {"single, level", R"({"name": "X", "level": 11, "school": "evocation"})",
       "spell 1 (\"X\"): level 11 is outside 0 to 10; skipped"},
      {"single, school key", R"({"name": "X", "level": 1, "school": {"key": "chronurgy"}})",
       "spell 1 (\"X\"): unknown school \"chronurgy\"; skipped"},
      {"single fixture, no name",
       R"({"model": "api_v2.spell", "pk": "x", "fields": {"level": 1, "school": "evocation"}})",
       "spell 1: has no name; skipped"},
  };
  // Made once, before the loop. Each pass ends by checking that it is still empty, so the next
  // case starts from the same state.
  fs::create_directory(Dir("existing"));
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    tmp_.Write("in.json", c.json);
    // The first target does not exist and neither does its parent, so the tool would have to make
    // both. The second is there already and must be neither filled nor removed.
    for (const char* target : {"new/deeper", "existing"}) {
      const ToolRun run = Import({tmp_.File("in.json"), Dir(target)});
      EXPECT_EQ(run.status, 1);
      EXPECT_NE(run.err.find(c.message), std::string::npos) << run.err;
      // With no catalogue written there must be no summary either: standard output stays empty and
      // the reason is on standard error only.
      EXPECT_TRUE(run.out.empty());
    }
    // A new directory is not left behind, nor a parent made for it; an
    // existing one stays empty.
    EXPECT_FALSE(fs::exists(Dir("new")));
    EXPECT_TRUE(fs::is_empty(Dir("existing")));
  }
}

TEST_F(ImportTest, AnExistingCatalogueIsRefusedWithoutAppend) {
  ASSERT_EQ(Import({Fixture("paragraphs.json"), Dir("cat")}).status, 0);
  // Taken between the two imports, so the comparison below covers names and contents of the files
  // as the first import left them.
  const auto before = Tree(Dir("cat"));
  const ToolRun again = Import({Fixture("open5e_page.json"), Dir("cat")});
  EXPECT_EQ(again.status, 1);
  // The files named are the index and one text file for each level in paragraphs.json, which are
  // 0, 2 and 9.
  EXPECT_NE(again.err.find("already holds a catalogue (SPELLS.IDX, LEV_0.TXT, LEV_2.TXT, "
                           "LEV_9.TXT); give --append"),
            std::string::npos)
      << again.err;
  EXPECT_EQ(Tree(Dir("cat")), before);
  // Spell texts alone make a catalogue too, found in any letter case.
  fs::create_directory(Dir("texts"));
  // There is no index here and the name is in lower case. The message must give the name as it
  // stands on disk, and the single file counted below shows that no index was added.
  tmp_.Write("texts/lev_5.txt", "X (EVOCATION)\r\n\r\nBody.\r\n\r\n\r\n");
  const ToolRun texts = Import({Fixture("open5e_page.json"), Dir("texts")});
  EXPECT_EQ(texts.status, 1);
  EXPECT_NE(texts.err.find("(lev_5.txt)"), std::string::npos) << texts.err;
  EXPECT_EQ(Tree(Dir("texts")).size(), 1u);
}

TEST_F(ImportTest, AppendKeepsTheOldBytesAndAddsAfterThem) {
  // Works on a copy, since the append changes files in place and data/demo belongs to the source
  // tree. Without further options fs::copy takes the files of the directory but does not go down
  // into subdirectories.
  fs::copy(std::string(GRIMWELL_SOURCE_DIR) + "/data/demo", Dir("demo"));
  const std::string demo = Dir("demo");
  const auto old_files = Tree(demo);
  const auto old_records = ReadIndex(demo + "/SPELLS.IDX");
  // The old entries are formatted before the append, because afterwards there would be nothing
  // independent to compare with.
  std::vector<Lines> old_lines;
  for (const SpellRecord& r : old_records) old_lines.push_back(Formatted(demo, r));

  const ToolRun run = Import({"--append", Fixture("open5e_page.json"), demo});
  ASSERT_EQ(run.status, 0) << run.err;
  // Every old file begins with its old bytes; only LEV_1, LEV_4 and the index
  // grew, and the demo's own SPELL.INI is kept.
  for (const auto& [name, bytes] : old_files) {
    const std::string now = ReadBytes(demo + "/" + name);
    EXPECT_EQ(now.substr(0, bytes.size()), bytes) << name;
    const bool grows = name == "LEV_1.TXT" || name == "LEV_4.TXT" || name == "SPELLS.IDX";
    // Compares two truth values, so it fails both when a file that should grow did not and when
    // another one did. The page adds Stone Sleep at level 4 and Hearthsong at level 1, hence
    // LEV_4, LEV_1 and the index.
    EXPECT_EQ(now.size() > bytes.size(), grows) << name;
  }
  EXPECT_EQ(Tree(demo).size(), old_files.size());  // no new file, no temporary left
  const auto records = ReadIndex(demo + "/SPELLS.IDX");
  ASSERT_EQ(records.size(), old_records.size() + 2);
  for (std::size_t i = 0; i < old_records.size(); ++i)
    EXPECT_EQ(Formatted(demo, records[i]), old_lines[i]) << i;
  // The new entries read as in a catalogue of their own.
  ASSERT_EQ(Import({Fixture("open5e_page.json"), Dir("alone")}).status, 0);
  const auto alone = ReadIndex(Dir("alone") + "/SPELLS.IDX");
  // The text positions differ between the two catalogues, as the demo files already hold other
  // entries, so the formatted text is compared and not the records.
  for (std::size_t i = 0; i < alone.size(); ++i) {
    const SpellRecord& added = records[old_records.size() + i];
    EXPECT_EQ(Formatted(demo, added), Formatted(Dir("alone"), alone[i]));
  }
  std::string old_lev_4;
  for (const auto& [name, bytes] : old_files)
    if (name == "LEV_4.TXT") old_lev_4 = bytes;
  // Stone Sleep comes first in the page, so its record follows the old ones directly. Its text
  // must start at the byte where the old LEV_4.TXT ended: a file of 500 bytes would give position
  // 500, with nothing put in between.
  EXPECT_EQ(records[old_records.size()].text_position, old_lev_4.size());
}

TEST_F(ImportTest, AppendEndsAnUnendedLastEntryAndRefusesAnEndOfFileMark) {
  fs::create_directory(Dir("cat"));
  // The last entry stops at the end of the file, without its empty lines.
  tmp_.Write("cat/LEV_1.TXT", "Old One (EVOCATION)\r\nRange: 1 foot\r\n\r\nOld body.");
  // The record leaves text_position unset. The check of "Old body." below needs the default to
  // point to the start of LEV_1.TXT, where this entry begins.
  WriteIndexFile(Dir("cat") + "/SPELLS.IDX", {[] {
                   SpellRecord r;
                   r.SetName("Old One");
                   r.level = 1;
                   r.schools = 1u << 5;
                   r.text_file = 1;
                   return r;
                 }()});
  const ToolRun run = Import({"--append", Fixture("open5e_page.json"), Dir("cat")});
  ASSERT_EQ(run.status, 0) << run.err;
  const std::string text = ReadBytes(Dir("cat") + "/LEV_1.TXT");
  // The old text is 47 bytes. The import adds 6, a line end and two empty lines, so the new entry
  // starts at 53, and its 22 character title line brings the total to 75. Without the added bytes
  // the new title would run on from "Old body.".
  EXPECT_EQ(text.substr(0, 75),
            "Old One (EVOCATION)\r\nRange: 1 foot\r\n\r\nOld body.\r\n\r\n\r\n"
            "Hearthsong (EVOCATION)");
  const auto records = ReadIndex(Dir("cat") + "/SPELLS.IDX");
  ASSERT_EQ(records.size(), 3u);
  // Hearthsong is the second spell of the page and so the third record. The first, Stone Sleep,
  // has level 4 and went into a LEV_4.TXT of its own, which the next part of the test overwrites.
  EXPECT_EQ(Formatted(Dir("cat"), records[2])[0], "~E+~~C~** Hearthsong **~E-~~L~");
  EXPECT_EQ(Formatted(Dir("cat"), records[0])[6], "Old body.");

  // Text after character 26 would never be read: refused, nothing changed.
  tmp_.Write("cat/LEV_4.TXT", "Old Two (EVOCATION)\r\n\r\nBody.\r\n\r\n\r\n\x1A");
  // Taken after LEV_4.TXT has been replaced. The page also has a spell for LEV_1.TXT, which has no
  // such mark, so an unchanged tree shows that the refusal comes before any file is touched.
  const auto before = Tree(Dir("cat"));
  const ToolRun marked = Import({"--append", Fixture("open5e_page.json"), Dir("cat")});
  EXPECT_EQ(marked.status, 1);
  EXPECT_NE(marked.err.find("end-of-file mark"), std::string::npos) << marked.err;
  EXPECT_EQ(Tree(Dir("cat")), before);
  // Nor is an index that is not whole records.
  tmp_.Write("cat/LEV_4.TXT", "");
  // One record of 72 bytes and one byte over. LEV_4.TXT was emptied just before, so that the mark
  // in it cannot be the reason for this refusal.
  tmp_.Write("cat/SPELLS.IDX", std::string(73, 'x'));
  const ToolRun torn = Import({"--append", Fixture("open5e_page.json"), Dir("cat")});
  EXPECT_EQ(torn.status, 1);
  EXPECT_NE(torn.err.find("not a whole number of 72-byte records"), std::string::npos);
}

// A disk that fills up midway: the catalogue is not half written, and a
// directory the tool made is taken back.
TEST_F(ImportTest, AFullDiskLeavesNothingBehind) {
  fs::create_directory(Dir("small"));
  // Mounting needs privileges that an ordinary test run often lacks, so the test is skipped then
  // and does not fail.
  if (::mount("tmpfs", Dir("small").c_str(), "tmpfs", 0, "size=8k") != 0)
    GTEST_SKIP() << "cannot mount a small tmpfs here";
  // The demo catalogue as JSON is far more than 8 KiB of spell texts.
  const ToolRun exported =
      RunTool("grimwell-export",
              {std::string(GRIMWELL_SOURCE_DIR) + "/data/demo/SPELLS.IDX", Dir("demo.json")});
  ASSERT_EQ(exported.status, 0) << exported.err;
  const ToolRun run = Import({Dir("demo.json"), Dir("small") + "/cat"});
  // Read while the small file system is still mounted, since the same path shows the directory
  // underneath once it is gone. The checks wait until after the unmount. The target was "cat"
  // inside the mount, so an empty mount means that the directory made by the tool was removed as
  // well.
  const bool empty_after = fs::is_empty(Dir("small"));
  ::umount(Dir("small").c_str());
  EXPECT_EQ(run.status, 1);
  EXPECT_NE(run.err.find("No space left on device"), std::string::npos) << run.err;
  EXPECT_TRUE(empty_after);
}

TEST_F(ImportTest, CommandLineConventions) {
  struct Case {
    const char* program;
    std::vector<std::string> args;
    int status;
    const char* out;  // expected at the start of standard output
    const char* err;  // expected in standard error
  };
  // Status 2 is for a command line that makes no sense, status 1 for a sensible one whose files
  // cannot be used. The cases with missing.json show the difference: the options are accepted and
  // the run fails only on opening the file. After "--" the operand "-a.json" is taken as a file
  // name, so it gives status 1 and not an unknown option.
  const Case cases[] = {
      {"grimwell-import",
       {"--help"},
       0,
       "usage: grimwell-import [--append] [--class=NAME]... FILE.json DIR",
       ""},
      {"grimwell-import", {"--version"}, 0, "grimwell-import 1.0.0\n", ""},
      {"grimwell-import", {}, 2, "", "give a JSON spell list and a catalogue directory"},
      {"grimwell-import", {"a.json"}, 2, "", "give a JSON spell list"},
      {"grimwell-import", {"a", "b", "c"}, 2, "", "give a JSON spell list"},
      {"grimwell-import", {"--force", "a", "b"}, 2, "", "unknown option --force"},
      // Options and operands in any order; "--" ends the options.
      {"grimwell-import", {"a", "b", "--force"}, 2, "", "unknown option --force"},
      {"grimwell-import", {"a", "b", "--class"}, 2, "", "--class needs a class name"},
      {"grimwell-import", {"missing.json", "--append", "out"}, 1, "", "missing.json: No such file"},
      {"grimwell-import", {"--", "-a.json", "out"}, 1, "", "-a.json: No such file"},
      {"grimwell-import", {"missing.json", "out"}, 1, "", "missing.json: No such file"},
      {"grimwell-export", {"--help"}, 0, "usage: grimwell-export [--spells DIR] INDEX.IDX", ""},
      {"grimwell-export", {"--version"}, 0, "grimwell-export 1.0.0\n", ""},
      {"grimwell-export", {"only.idx"}, 2, "", "give an index file and a JSON file"},
      {"grimwell-export", {"--spells"}, 2, "", "--spells needs a directory"},
      {"grimwell-export", {"a.idx", "b.json", "--spells"}, 2, "", "--spells needs a directory"},
      {"grimwell-export", {"--spells", "dir", "only.idx"}, 2, "", "give an index file"},
      {"grimwell-export", {"-x", "a", "b"}, 2, "", "unknown option -x"},
      {"grimwell-export", {"missing.idx", "out.json"}, 1, "", "missing.idx cannot be opened"},
  };
  for (const Case& c : cases) {
    std::string command = c.program;
    for (const std::string& arg : c.args) command += " " + arg;
    SCOPED_TRACE(command);
    // A new directory for each case, so a file left by one cannot hide in the next. The check at
    // the end of the loop has meaning only while the tools run inside it, because the cases use
    // relative names such as "out" and "out.json".
    TempDir cwd(true);
    const ToolRun run = RunTool(c.program, c.args);
    EXPECT_EQ(run.status, c.status);
    // Only the beginning is compared, so the help text may go on after its usage line without a
    // change here.
    EXPECT_EQ(run.out.substr(0, std::string(c.out).size()), c.out);
    EXPECT_NE(run.err.find(c.err), std::string::npos) << run.err;
    // A wrong command line must also point the user to --help, whichever of the two tools reports
    // it.
    if (c.status == 2) {
      EXPECT_NE(run.err.find("--help"), std::string::npos);
    }
    if (c.status != 0) {
      EXPECT_TRUE(fs::is_empty(cwd.Path()));
    }
  }
}

}  // namespace
}  // namespace grimwell::testing
