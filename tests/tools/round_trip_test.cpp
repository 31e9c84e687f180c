// grimwell-export and the way back: a catalogue written as JSON and imported
// again gives every spell the same formatted description, for the demo
// catalogue and for imported ones; the JSON holds the spell's fields for
// other tools; and the export's own failures.
#include <gtest/gtest.h>

#include <filesystem>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "support/command_fixture.h"
#include "support/virtual_machine.h"
#include "tools/tool_run.h"

namespace grimwell::testing {
namespace {

namespace fs = std::filesystem;
using nlohmann::json;

const std::string kDemo = std::string(GRIMWELL_SOURCE_DIR) + "/data/demo";

class RoundTripTest : public ::testing::Test {
 protected:
  // Exports the catalogue of index into json_name, imports that into
  // dir_name, and checks that every spell formats as before.
  void ExpectRoundTrip(const std::string& index, const std::string& spells_dir,
                       const std::string& json_name, const std::string& dir_name) {
    const ToolRun exported = RunTool("grimwell-export", {index, tmp_.File(json_name)});
    ASSERT_EQ(exported.status, 0) << exported.err;
    EXPECT_TRUE(exported.err.empty()) << exported.err;
    const ToolRun imported =
        RunTool("grimwell-import", {tmp_.File(json_name), tmp_.File(dir_name)});
    ASSERT_EQ(imported.status, 0) << imported.err;
    EXPECT_NE(imported.out.find(" 0 skipped"), std::string::npos) << imported.out;
    const auto before = ReadIndex(index);
    const auto after = ReadIndex(tmp_.File(dir_name) + "/SPELLS.IDX");
    ASSERT_EQ(after.size(), before.size());
    for (std::size_t i = 0; i < before.size(); ++i) {
      SCOPED_TRACE(before[i].Name().str());
      const auto lines = Formatted(spells_dir, before[i]);
      ASSERT_FALSE(lines.empty());
      EXPECT_EQ(Formatted(tmp_.File(dir_name), after[i]), lines);
      EXPECT_EQ(after[i].Name(), before[i].Name());
      EXPECT_EQ(after[i].level, before[i].level);
      EXPECT_EQ(after[i].schools, before[i].schools);
      EXPECT_EQ(after[i].reversible, before[i].reversible);
    }
    // Exported once more, the catalogue gives the same JSON.
    const ToolRun again = RunTool(
        "grimwell-export", {tmp_.File(dir_name) + "/SPELLS.IDX", tmp_.File(json_name + ".again")});
    ASSERT_EQ(again.status, 0) << again.err;
    EXPECT_EQ(ReadBytes(tmp_.File(json_name + ".again")), ReadBytes(tmp_.File(json_name)));
  }
  TempDir tmp_;
};

TEST_F(RoundTripTest, DemoCatalogue) {
  // Its lines of 250 to 255 characters, reversible spells, several schools
  // and priest files all come back.
  ExpectRoundTrip(kDemo + "/SPELLS.IDX", kDemo, "demo.json", "demo");
}

TEST_F(RoundTripTest, ImportedCatalogues) {
  for (const char* fixture :
       {"paragraphs.json", "open5e_fixtures.json", "open5e_page.json", "open5e_v2_fixtures.json",
        "open5e_v2_page.json", "open5e_v2_spell.json", "srd_translated.json"}) {
    SCOPED_TRACE(fixture);
    const std::string first = std::string("first-") + fixture;
    ASSERT_EQ(RunTool("grimwell-import", {Fixture(fixture), tmp_.File(first)}).status, 0);
    ExpectRoundTrip(tmp_.File(first) + "/SPELLS.IDX", tmp_.File(first),
                    std::string("again-") + fixture, std::string("second-") + fixture);
  }
}

TEST_F(RoundTripTest, TheJsonHoldsTheFieldsOfEachSpell) {
  ASSERT_EQ(RunTool("grimwell-import", {Fixture("paragraphs.json"), tmp_.File("cat")}).status, 0);
  ASSERT_EQ(RunTool("grimwell-export", {tmp_.File("cat/SPELLS.IDX"), tmp_.File("cat.json")}).status,
            0);
  const json spells = json::parse(ReadBytes(tmp_.File("cat.json")));
  ASSERT_EQ(spells.size(), 3u);
  const json& glimmer = spells[0];
  EXPECT_EQ(glimmer["name"], "Glimmer Ward");
  EXPECT_EQ(glimmer["level"], 2);
  EXPECT_EQ(glimmer["school"], json({{"name", "Abjuration"}}));
  EXPECT_EQ(glimmer["schools"], json({"ABJURATION"}));
  EXPECT_EQ(glimmer["reversible"], false);
  EXPECT_EQ(glimmer["range"], "Touch");
  EXPECT_EQ(glimmer["duration"], "Concentration, up to 1 hour");
  EXPECT_EQ(glimmer["casting_time"], "1 action");
  EXPECT_EQ(glimmer["components"], json({"V", "S", "M"}));
  EXPECT_EQ(glimmer["material"], "a pinch of powdered quartz");
  EXPECT_EQ(glimmer["ritual"], true);
  EXPECT_EQ(glimmer["concentration"], true);
  EXPECT_EQ(glimmer["classes"], json::parse(R"([{"name": "Cleric"}, {"name": "Wizard"}])"));
  ASSERT_GE(glimmer["desc"].size(), 5u);
  EXPECT_EQ(glimmer["desc"][1],
            "**Bright Edge.**\nWhen a creature within 5 feet of the warded one hits it with a "
            "melee\nattack, the ward flares and the attacker takes 1d6 radiant damage.");
  EXPECT_EQ(glimmer["desc"][3],
            "**d4   Colour  Effect**\n1    Amber   The attacker is **dazzled**\n"
            "2    Blue    Nothing more\n3-4  White   The ward hums");

  // The demo: several schools, a reversible spell with its reverse, code
  // page 437 letters in UTF-8.
  ASSERT_EQ(RunTool("grimwell-export", {kDemo + "/SPELLS.IDX", tmp_.File("demo.json")}).status, 0);
  const json demo = json::parse(ReadBytes(tmp_.File("demo.json")));
  int reversible = 0;
  for (const json& spell : demo) {
    if (spell["name"] == "HASTE") {
      EXPECT_EQ(spell["reversible"], true);
      EXPECT_EQ(spell["reverse"], "Slow");
      EXPECT_EQ(spell["schools"], json({"ALTERATION"}));
    }
    if (spell["reversible"] == true) ++reversible;
    EXPECT_EQ(spell["school"]["name"].get<std::string>().size() > 0, !spell["schools"].empty());
  }
  EXPECT_GE(reversible, 8);
}

TEST_F(RoundTripTest, SpellTextsFromSpellIniOrTheSpellsOption) {
  // A catalogue laid out as grimwell runs it: SPELL.INI names the texts'
  // directory.
  WriteIndexFile(tmp_.File("A.IDX"),
                 WriteSpellTexts(tmp_.File("SPELLS"), {{.name = "Alpha", .level = 2, .schools = {}},
                                                       {.name = "Beta", .level = 11}}));
  tmp_.Write("SPELL.INI", "SPELLS=SPELLS\r\n");
  const ToolRun run = RunTool("grimwell-export", {tmp_.File("A.IDX"), tmp_.File("a.json")});
  ASSERT_EQ(run.status, 0) << run.err;
  EXPECT_NE(run.out.find("2 spells exported, 0 skipped"), std::string::npos);
  const json spells = json::parse(ReadBytes(tmp_.File("a.json")));
  EXPECT_EQ(spells[0]["schools"], json::array());
  EXPECT_FALSE(spells[0].contains("school"));
  EXPECT_EQ(spells[1]["level"], 11);
  EXPECT_EQ(spells[1]["desc"][0], "The caster speaks the words.\nThen it is done.");
  // Level 11 is past what the importer takes: left out by name.
  const ToolRun back = RunTool("grimwell-import", {tmp_.File("a.json"), tmp_.File("back")});
  EXPECT_EQ(back.status, 0);
  EXPECT_NE(back.err.find("spell 2 (\"Beta\"): level 11 is outside 0 to 10; skipped"),
            std::string::npos);
  // A spell of no school comes back as one.
  const auto alpha = ReadIndex(tmp_.File("back/SPELLS.IDX"));
  ASSERT_EQ(alpha.size(), 1u);
  EXPECT_EQ(alpha[0].schools, 0u);
  EXPECT_EQ(Formatted(tmp_.File("back"), alpha[0]),
            Formatted(tmp_.File("SPELLS"), ReadIndex(tmp_.File("A.IDX"))[0]));

  // --spells names the directory; a missing text file leaves its spell out.
  fs::rename(tmp_.File("SPELLS"), tmp_.File("ELSEWHERE"));
  fs::remove(tmp_.File("ELSEWHERE/PR_1.TXT"));
  const ToolRun moved = RunTool("grimwell-export", {"--spells", tmp_.File("ELSEWHERE"),
                                                    tmp_.File("A.IDX"), tmp_.File("b.json")});
  EXPECT_EQ(moved.status, 0);
  EXPECT_NE(moved.err.find("warning: spell 2 (\"Beta\"): PR_1.TXT cannot be opened; skipped"),
            std::string::npos)
      << moved.err;
  EXPECT_EQ(json::parse(ReadBytes(tmp_.File("b.json"))).size(), 1u);
}

TEST_F(RoundTripTest, AnIndexThatIsNotWholeRecordsWritesNothing) {
  tmp_.Write("BAD.IDX", std::string(73, '\0'));
  const ToolRun run = RunTool("grimwell-export", {tmp_.File("BAD.IDX"), tmp_.File("out.json")});
  EXPECT_EQ(run.status, 1);
  EXPECT_NE(run.err.find("not a whole number of 72-byte records; nothing written"),
            std::string::npos);
  EXPECT_FALSE(fs::exists(tmp_.File("out.json")));
}

}  // namespace
}  // namespace grimwell::testing
