// The fields of a spell object as the import reads them, in each of the
// forms the spell lists use.
#include "catalogue_json/spell_document.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace grimwell::catalogue_json {
namespace {

// Reads one spell given by the fields after "name".
SpellDocument One(const std::string& fields) {
  // The braces, the array and an empty "desc" are supplied here, so fields must be the inside of a
  // JSON object: members joined by commas, with none at the end. An object may then hold "desc"
  // twice, as in LineForLineBodyNeverEndsTheEntryEarly, where the later one is the one read.
  Cp437Encoder encoder;
  return ReadSpellDocument("[{\"desc\": [], " + fields + "}]", encoder);
}

// Each row is read as a document of one spell. A row with a refusal leaves name, level and schools
// blank, as the loop goes on to the next row before it compares them.
TEST(SpellDocument, NamesLevelsAndSchools) {
  struct Case {
    std::string fields;
    // Matched between ": " and "; skipped" in the warning, so it has to be the whole reason,
    // quoted value included.
    std::string refusal;  // empty: imported
    std::string name;
    int level;
    SchoolSet schools;
  };
  // Schools are bits of a set, written here as numbers: bit 5 is 32 and wild magic is bit 14, so
  // the row with both expects 32 + 16384 = 16416. Renumbering the schools breaks these rows.
  const SchoolSet evocation = 1u << 5;
  // Some rows hold two fields that disagree, to fix which one is read: spell_level 3 stands in for
  // the unreadable "3rd-level", and a "schools" list is used without looking at "school", since
  // "Nope" would refuse the spell. The level 18446744073709551615 is 2^64 - 1, which would turn
  // into -1 if it were narrowed before the range check; the warning must show it as given. A tilde
  // in a name comes out as byte F7, the almost-equal sign of code page 437.
  const Case cases[] = {
      {R"("name": "  Spark  ", "level": 0, "school": {"name": "Evocation"})", "", "Spark", 0,
       evocation},
      {R"("name": "Spark", "level": 10, "school": "evocation")", "", "Spark", 10, evocation},
      {R"("name": "Spark", "level": 2.0, "school": "EVOCATION")", "", "Spark", 2, evocation},
      {R"("name": "Spark", "spell_level": 3, "level": "3rd-level", "school": "Evocation")", "",
       "Spark", 3, evocation},
      {R"("name": "~Spark~", "level_int": 1, "school": "Evocation")", "", "\xF7Spark\xF7", 1,
       evocation},
      // Cut to 60, and the blank the cut leaves at the end dropped.
      {R"("name": ")" + std::string(59, 'n') + R"( xyz", "level": 1, "school": "Evocation")", "",
       std::string(59, 'n'), 1, evocation},
      {R"("name": "Twin", "level": 4, "schools": ["Evocation", "wild magic"], "school": "Nope")",
       "", "Twin", 4, evocation | (1u << 14)},
      {R"("name": "None", "level": 4, "schools": [])", "", "None", 4, 0},
      {R"("name": "Spark", "level": 2.5, "school": "Evocation")", "level 2.5 is outside 0 to 10",
       "", 0, 0},
      {R"("name": "Spark", "level": 18446744073709551615, "school": "Evocation")",
       "level 18446744073709551615 is outside 0 to 10", "", 0, 0},
      {R"("name": "Spark", "level": true, "school": "Evocation")",
       "level true is not a number from 0 to 10", "", 0, 0},
      {R"("name": "Spark", "school": "Evocation")", "has no level", "", 0, 0},
      {R"("name": "Spark", "level": 1, "schools": ["Evocation", "Nope"])",
       "unknown school \"Nope\"", "", 0, 0},
      // A school is found by its language-free key, else by its name in any
      // letter case, accents and all.
      {R"("name": "Spark", "level": 1, "school": {"index": "evocation"})", "", "Spark", 1,
       evocation},
      {R"("name": "Spark", "level": 1, "school": {"index": "evocation", "name": "Évocation"})", "",
       "Spark", 1, evocation},
      {R"("name": "Spark", "level": 1, "school": {"key": "evocation", "name": "Hervorrufung"})", "",
       "Spark", 1, evocation},
      {R"("name": "Spark", "level": 1, "school": {"name": "ÉVOCATION"})", "", "Spark", 1,
       evocation},
      {R"("name": "Spark", "level": 1, "school": "wild-magic")", "", "Spark", 1, 1u << 14},
      {R"("name": "Spark", "level": 1, "school": {"index": "nope", "name": "Evocation"})", "",
       "Spark", 1, evocation},
      {R"("name": "Spark", "level": 1, "school": {"name": "Nécromancie"})",
       "unknown school \"Nécromancie\"", "", 0, 0},
      {R"("name": "Spark", "level": 1, "school": {"index": "chronurgy", "name": "Chronurgie"})",
       "unknown school \"Chronurgie\"", "", 0, 0},
      {R"("name": "Spark", "level": 1, "school": {"index": "chronurgy"})",
       "unknown school \"chronurgy\"", "", 0, 0},
      {R"("name": "Spark", "level": 1, "school": {"url": "/api/magic-schools/evocation"})",
       "has no school name", "", 0, 0},
      {R"("name": "\u00ad", "level": 1, "school": "Evocation")", "has no name", "", 0, 0},
      {R"("name": 7, "level": 1, "school": "Evocation")", "has no name", "", 0, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.fields);
    const SpellDocument doc = One(c.fields);
    // A refused spell is a warning on a document that still reads; error stays empty for both
    // kinds of row.
    ASSERT_TRUE(doc.error.empty()) << doc.error;
    if (!c.refusal.empty()) {
      EXPECT_TRUE(doc.spells.empty());
      // Must be an ASSERT, as the next check indexes the first warning. It also ends the whole
      // test, so later rows don't run after it fails.
      ASSERT_EQ(doc.warnings.size(), 1u);
      EXPECT_NE(doc.warnings[0].find(": " + c.refusal + "; skipped"), std::string::npos)
          << doc.warnings[0];
      EXPECT_EQ(doc.skipped, 1);
      continue;
    }
    ASSERT_EQ(doc.spells.size(), 1u) << (doc.warnings.empty() ? "" : doc.warnings[0]);
    EXPECT_EQ(doc.spells[0].name, c.name);
    EXPECT_EQ(doc.spells[0].level, c.level);
    EXPECT_EQ(doc.spells[0].schools, c.schools);
    // Positions count from 1, as the "spell 1" of the warnings does.
    EXPECT_EQ(doc.spells[0].position, 1);
  }
}

// The lines are compared as a whole list, so their order and number count as much as their text:
// whatever order the fields have in the JSON, Casting Time comes before Components, and Classes
// last. A field that is false, "no" or empty gives no line.
TEST(SpellDocument, AttributeLinesFromEachForm) {
  using Lines = std::vector<std::string>;
  // Ends in a comma so that a row's fields can follow directly. The rows therefore can't be empty.
  const std::string head = R"("name": "S", "level": 1, "school": "Evocation", )";
  struct Case {
    std::string fields;
    Lines attributes;
  };
  // Ranges show how number and unit are joined: 120.0 with "feet" drops its fraction, 1 with
  // "miles" becomes "1 mile", and 5.5 with no unit is taken as feet. A range_text is used before
  // the number, or the cone would read as 0 feet. A class key loses what stands before its
  // underscore and its hyphens become blanks, so "srd_blood-hunter" gives "Blood Hunter". The row
  // with the cone needs the j delimiter, because its text holds a bracket followed by a quote,
  // which would end a plain raw string.
  const Case cases[] = {
      {R"("range": "60 feet", "components": ["V", "M"], "material": "salt", "ritual": true,
          "concentration": false, "classes": [{"name": "Bard"}, {"name": "Wizard"}])",
       {"Range: 60 feet", "Components: V, M (salt)", "Ritual: Yes", "Classes: Bard, Wizard"}},
      {R"("duration": "1 hour", "casting_time": "1 action", "components": "V, S",
          "material": "", "ritual": "no", "concentration": "yes", "dnd_class": "Druid")",
       {"Duration: 1 hour", "Casting Time: 1 action", "Components: V, S", "Concentration: Yes",
        "Classes: Druid"}},
      {R"("requires_verbal_components": true, "requires_somatic_components": false,
          "requires_material_components": true, "material": "a feather",
          "can_be_cast_as_ritual": true, "requires_concentration": true)",
       {"Components: V, M (a feather)", "Ritual: Yes", "Concentration: Yes"}},
      // Open5e's present shape: the range as a text or a number and its
      // unit, the components as booleans, the casting time as a key, the
      // classes as keys or objects.
      {R"j("range_text": "Self (15-foot cone)", "range": 0.0, "range_unit": "feet",
          "verbal": true, "somatic": false, "material": true,
          "material_specified": "a pinch of ash", "casting_time": "bonus-action",
          "classes": ["srd-2024_cleric", "srd_blood-hunter", "wizard"])j",
       {"Range: Self (15-foot cone)", "Casting Time: 1 bonus action",
        "Components: V, M (a pinch of ash)", "Classes: Cleric, Blood Hunter, Wizard"}},
      {R"("range": 120.0, "range_unit": "feet", "casting_time": "reaction",
          "reaction_condition": "which you take when you fall", "somatic": true,
          "material": false, "material_specified": "",
          "classes": [{"name": "Sorcerer", "key": "srd_sorcerer"}, {"key": "srd_warlock"}])",
       {"Range: 120 feet", "Casting Time: 1 reaction, which you take when you fall",
        "Components: S", "Classes: Sorcerer, Warlock"}},
      {R"("range": 1, "range_unit": "miles", "casting_time": "24hours")",
       {"Range: 1 mile", "Casting Time: 24 hours"}},
      {R"("range": 5.5, "casting_time": "Special")", {"Range: 5.5 feet", "Casting Time: Special"}},
      // The line-for-line form takes its lines as they stand; empty ones
      // would end the attributes and are left out.
      {R"("range": "ignored", "attributes": ["Saving Throw: None", "", "no colon"])",
       {"Saving Throw: None", "no colon"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.fields);
    const SpellDocument doc = One(head + c.fields);
    // If the spell is missing, the reason is in the first warning or, with no warnings, in the
    // document's error; the test for empty keeps the message from indexing an empty list.
    ASSERT_EQ(doc.spells.size(), 1u) << (doc.warnings.empty() ? doc.error : doc.warnings[0]);
    EXPECT_EQ(doc.spells[0].attributes, c.attributes);
  }
}

// Two groups: keys that are turned into words, or are words already, pass without a warning; any
// other text is kept and warned about, but never costs the spell.
TEST(SpellDocument, CastingTimeKeysInWords) {
  const std::pair<const char*, const char*> cases[] = {
      {"action", "1 action"},
      {"bonus-action", "1 bonus action"},
      {"reaction", "1 reaction"},
      {"turn", "1 turn"},
      {"round", "1 round"},
      {"1minute", "1 minute"},
      {"5minutes", "5 minutes"},
      {"10minutes", "10 minutes"},
      {"1hour", "1 hour"},
      {"8hours", "8 hours"},
      {"24hours", "24 hours"},
      {"1week", "1 week"},
      {"1 action", "1 action"},
      {"10 minutes", "10 minutes"},
      {"1", "1"},
  };
  for (const auto& [key, words] : cases) {
    SCOPED_TRACE(key);
    const SpellDocument doc =
        One(std::string(R"("name": "S", "level": 1, "school": "evocation", )") +
            R"("casting_time": ")" + key + "\"");
    ASSERT_EQ(doc.spells.size(), 1u);
    EXPECT_EQ(doc.spells[0].attributes,
              (std::vector<std::string>{std::string("Casting Time: ") + words}));
    // The message is evaluated only when the check fails, that is, when there is a first warning
    // to index.
    EXPECT_TRUE(doc.warnings.empty()) << doc.warnings[0];
  }
  // A key that is none of those is written as it stands, and said.
  for (const char* key : {"fortnight", "1minutes", "2minute", "bonus_action"}) {
    // These are near misses of the keys above: "1minutes" has the plural with a count of one,
    // "2minute" the singular with two, and "bonus_action" an underscore for the hyphen.
    SCOPED_TRACE(key);
    const SpellDocument doc =
        One(std::string(R"("name": "S", "level": 1, "school": "evocation", )") +
            R"("casting_time": ")" + key + "\"");
    ASSERT_EQ(doc.spells.size(), 1u);
    EXPECT_EQ(doc.spells[0].attributes,
              (std::vector<std::string>{std::string("Casting Time: ") + key}));
    ASSERT_EQ(doc.warnings.size(), 1u);
    // The whole warning is compared, so its wording, the position and the quoted name are all
    // fixed here.
    EXPECT_EQ(doc.warnings[0], std::string("spell 1 (\"S\"): unknown casting time \"") + key +
                                   "\", written as it stands");
    // Unlike a refusal, this warning leaves the count of skipped spells alone.
    EXPECT_EQ(doc.skipped, 0);
  }
}

// The ignored list belongs to the document, not to a spell: damage_roll stands in both A and B but
// is listed once, and the names come in alphabetical order.
TEST(SpellDocument, FieldsWithNoPlaceAreNamedOnce) {
  Cp437Encoder encoder;
  const SpellDocument doc = ReadSpellDocument(R"([
      {"name": "A", "level": 1, "school": "evocation", "desc": "x", "url": "/a", "key": "a",
       "damage_roll": "1d6", "target_type": "point", "damage_types": [], "material_cost": null,
       "attack_roll": false, "range_text": "Self", "range": 0.0, "range_unit": "feet"},
      {"name": "B", "level": 1, "school": "evocation", "desc": "y", "damage_roll": "2d6",
       "area_of_effect": {"type": "cone", "size": 15}, "level_int": 1, "spell_level": 1},
      {"name": "C", "level": 1, "school": "evocation", "desc": "z", "higher_level": "",
       "reversible": false, "reverse": "", "concentration": false}
    ])",
                                              encoder);
  ASSERT_EQ(doc.spells.size(), 3u);
  // Empty values say nothing; keys and addresses only name the spell; the
  // fields that say what a read one says (the range's number and unit
  // beside its text, three spellings of the level) came across with it.
  EXPECT_EQ(doc.ignored,
            (std::vector<std::string>{"area_of_effect", "damage_roll", "target_type"}));
  // What grimwell-export writes beside its attribute lines is in them.
  const SpellDocument exported = One(
      R"("name": "E", "level": 1, "schools": ["EVOCATION"], "school": {"name": "Evocation"},
         "reversible": false, "range": "Touch", "saving_throw": "None", "components": ["V"],
         "ritual": false, "concentration": false, "classes": [{"name": "Bard"}],
         "attributes": ["Range: Touch", "Saving Throw: None", "Components: V", "Classes: Bard"],
         "higher_level": [], "area": "a cone", "reverse": "not reversible")");
  // "saving_throw" is covered by the attribute line "Saving Throw: None", while "area" has no such
  // line and is reported. "reverse" is reported because it holds text although the spell is not
  // reversible; in C above it is empty and goes unmentioned.
  EXPECT_EQ(exported.ignored, (std::vector<std::string>{"area", "reverse"}));
}

TEST(SpellDocument, ClassesAskedForByNameOrKey) {
  Cp437Encoder encoder;
  // One spell for each way of giving classes: a key with a prefix, an index beside a translated
  // name, a text with commas, none at all, and an accented name. The names are single letters so
  // that the kept spells can be written as one string.
  const std::string list = R"([
      {"name": "A", "level": 1, "school": "evocation", "classes": ["srd-2024_cleric"]},
      {"name": "B", "level": 1, "school": "evocation",
       "classes": [{"index": "wizard", "name": "Magicien"}]},
      {"name": "C", "level": 1, "school": "evocation", "dnd_class": "Bard, Wizard"},
      {"name": "D", "level": 1, "school": "evocation"},
      {"name": "E", "level": 1, "school": "evocation", "classes": [{"name": "Clérigo"}]}
    ])";
  struct Case {
    std::vector<std::string> asked;
    std::string names;  // of the spells kept
  };
  // No classes asked for means no filter, but an empty string is a class that matches nothing.
  // "wizard" finds B by its index and C by the second part of its text; "clerigo" finds E without
  // the accent. D has no classes, so any filter leaves it out.
  const Case cases[] = {
      {{}, "ABCDE"},
      {{"wizard"}, "BC"},
      {{"MAGICIEN"}, "B"},
      {{"cleric"}, "A"},
      {{"Srd-2024_Cleric"}, "A"},
      {{"clerigo"}, "E"},
      {{"cleric", "bard"}, "AC"},
      {{"druid"}, ""},
      {{""}, ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(::testing::PrintToString(c.asked));
    const SpellDocument doc = ReadSpellDocument(list, encoder, ReadOptions{c.asked});
    std::string names;
    for (const ImportedSpell& spell : doc.spells) names += spell.name;
    EXPECT_EQ(names, c.names);
    // Each kept spell adds one letter, so the length of names is their count: cleric and bard keep
    // "AC", and 5 - 2 = 3 are left out. The 5 is the size of list and must change with it.
    EXPECT_EQ(doc.left_out, 5 - static_cast<int>(names.size()));
    // A spell left out by the filter is counted apart from one refused for its fields.
    EXPECT_EQ(doc.skipped, 0);
  }
}

// Traced: the first "" stays, "a\n\n\nb" gives a, one empty line and b, the next "" separates the
// paragraphs, and the last "" is dropped. In the paragraph that opens in bold both lines get ~L~,
// and the bold text is set between ~E+~ and ~E-~.
TEST(SpellDocument, LineForLineBodyNeverEndsTheEntryEarly) {
  const SpellDocument doc = One(
      R"("name": "S", "level": 1, "schools": [], "reversible": true, "reverse": "Undo",
         "attributes": [], "desc": ["", "a\n\n\nb", "", "**c**\nd", ""])");
  ASSERT_EQ(doc.spells.size(), 1u);
  const ImportedSpell& spell = doc.spells[0];
  EXPECT_TRUE(spell.reversible);
  EXPECT_EQ(spell.reverse, "Undo");
  // One empty line may begin the body; runs of them become one; none ends it.
  EXPECT_EQ(spell.body, (std::vector<std::string>{"", "a", "", "b", "", "~L~ ~E+~c~E-~", "~L~ d"}));
}

}  // namespace
}  // namespace grimwell::catalogue_json
