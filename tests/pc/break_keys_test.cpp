#include "pc/break_keys.h"

#include <gtest/gtest.h>

namespace grimwell::pc {
namespace {

int calls = 0;
int depth = 0;
int deepest = 0;

void Count() {
  ++calls;
}

// A handler that is itself interrupted by a break, as a second Ctrl-C
// arriving while the first one's beep sounds would.
void BreaksAgain() {
  ++calls;
  ++depth;
  if (depth > deepest) deepest = depth;
  if (calls == 1) CallBreakHandler();
  --depth;
}

class BreakKeysTest : public ::testing::Test {
 protected:
  void SetUp() override { calls = depth = deepest = 0; }
  void TearDown() override { SetBreakHandler(nullptr); }
};

TEST_F(BreakKeysTest, WithoutAHandlerABreakDoesNothing) {
  SetBreakHandler(nullptr);
  CallBreakHandler();
  EXPECT_EQ(GetBreakHandler(), nullptr);
  EXPECT_EQ(calls, 0);
}

TEST_F(BreakKeysTest, EachBreakCallsTheHandlerOnce) {
  SetBreakHandler(Count);
  EXPECT_EQ(GetBreakHandler(), &Count);
  CallBreakHandler();
  CallBreakHandler();
  EXPECT_EQ(calls, 2);
}

TEST_F(BreakKeysTest, ABreakDuringTheHandlerRunsAfterItNotInsideIt) {
  SetBreakHandler(BreaksAgain);
  CallBreakHandler();
  EXPECT_EQ(calls, 2);
  EXPECT_EQ(deepest, 1);
}

}  // namespace
}  // namespace grimwell::pc
