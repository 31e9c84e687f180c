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
  Cp437Encoder encoder;
  return ReadSpellDocument("[{\"desc\": [], " + fields + "}]", encoder);
}

TEST(SpellDocument, NamesLevelsAndSchools) {
  struct Case {
    std::string fields;
    std::string refusal;  // empty: imported
    std::string name;
    int level;
    SchoolSet schools;
  };
  const SchoolSet evocation = 1u << 5;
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
      {R"("name": "Spark", "level": 1, "school": {"index": "evocation"})", "has no school name", "",
       0, 0},
      {R"("name": "\u00ad", "level": 1, "school": "Evocation")", "has no name", "", 0, 0},
      {R"("name": 7, "level": 1, "school": "Evocation")", "has no name", "", 0, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.fields);
    const SpellDocument doc = One(c.fields);
    ASSERT_TRUE(doc.error.empty()) << doc.error;
    if (!c.refusal.empty()) {
      EXPECT_TRUE(doc.spells.empty());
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
    EXPECT_EQ(doc.spells[0].position, 1);
  }
}

TEST(SpellDocument, AttributeLinesFromEachForm) {
  using Lines = std::vector<std::string>;
  const std::string head = R"("name": "S", "level": 1, "school": "Evocation", )";
  struct Case {
    std::string fields;
    Lines attributes;
  };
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
      // The line-for-line form takes its lines as they stand; empty ones
      // would end the attributes and are left out.
      {R"("range": "ignored", "attributes": ["Saving Throw: None", "", "no colon"])",
       {"Saving Throw: None", "no colon"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.fields);
    const SpellDocument doc = One(head + c.fields);
    ASSERT_EQ(doc.spells.size(), 1u) << (doc.warnings.empty() ? doc.error : doc.warnings[0]);
    EXPECT_EQ(doc.spells[0].attributes, c.attributes);
  }
}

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
