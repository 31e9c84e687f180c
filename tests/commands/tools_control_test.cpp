/*
 * Drives the tools menu with queued keys and judges each choice by the screens recorded at key
 * reads. Each case rebuilds the catalogue, tags one spell and queues its keys before the command
 * runs, since the command must use them all.
 */
#include "commands/tools_control.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "pc/keys.h"
#include "support/command_fixture.h"
#include "ui/screen.h"

namespace grimwell::testing {
namespace {

using pc::kEsc;

class ToolsControlTest : public CommandTest {
 protected:
  void Run() {
    failed_ = !ToolsControl(*session_);
    EXPECT_EQ(Vm().KeysLeft(), 0u) << "the command ended before every key was used";
  }
  // Leaves a mark that only a fresh drawing of that cell removes, which Redrawn then looks for.
  void Scribble() { WriteAt(40, 20, 0x07, "#"); }
  bool Redrawn() const { return Text(40, 20, 1) != "#"; }
};

TEST_F(ToolsControlTest, EachItemRunsItsToolAndTheMainWindowIsDrawnAfter) {
  struct Case {
    std::string name;
    std::vector<pc::PcKey> keys;
    std::string shown;  // what only the chosen tool shows
  };
  using pc::CharKey;
  const std::vector<Case> cases = {
      {"grep", {CharKey('g'), kEsc, CharKey(' ')}, "Type the keywords separated by commas"},
      {"write book",
       {CharKey('W'), CharKey('n'), CharKey(' ')},
       "Tag information will be lost. Continue?"},
      {"sort", {CharKey('s'), CharKey('b')}, "FIELD :"},
      {"back", {CharKey('b')}, ""},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    ResetCatalogue();
    MakeCatalogue({{.name = "Light"}, {.name = "Sleep"}});
    ShowMainWindow();
    Tag({"Sleep"});
    for (const auto& k : c.keys) Vm().Type(k);
    // Drops screens recorded during set-up, so front() below is the menu at the command's first
    // key read.
    Vm().screens_at_reads.clear();
    Scribble();
    Run();
    EXPECT_NE(Vm().screens_at_reads.front().find("Grep     Write book     Sort     Back"),
              std::string::npos);
    for (const char* other : {"Type the keywords", "Tag information", "FIELD :"}) {
      // A prefix test: "FIELD :" is skipped for sort, while the empty text of back skips none, so
      // all three must be absent.
      if (c.shown.rfind(other, 0) != 0) {
        EXPECT_FALSE(Showed(other)) << other;
      }
    }
    if (!c.shown.empty()) {
      EXPECT_TRUE(Showed(c.shown));
    }
    EXPECT_EQ(TaggedNames(), std::vector<std::string>{"Sleep"});
    EXPECT_TRUE(Redrawn());
    EXPECT_FALSE(failed_);
  }
}

}  // namespace
}  // namespace grimwell::testing
