#include "platform/break_keys.h"

#include <gtest/gtest.h>

namespace grimwell::platform {
namespace {

int g_calls = 0;
int g_depth = 0;
int g_deepest = 0;

void Count() {
  ++g_calls;
}

// A handler that is itself interrupted by a break, as a second Ctrl-C
// arriving while the first one's beep sounds would.
void BreaksAgain() {
  ++g_calls;
  ++g_depth;
  if (g_depth > g_deepest) g_deepest = g_depth;
  if (g_calls == 1) CallBreakHandler();
  --g_depth;
}

class BreakKeysTest : public ::testing::Test {
 protected:
  void SetUp() override { g_calls = g_depth = g_deepest = 0; }
  void TearDown() override { SetBreakHandler(nullptr); }
};

TEST_F(BreakKeysTest, WithoutAHandlerABreakDoesNothing) {
  SetBreakHandler(nullptr);
  CallBreakHandler();
  EXPECT_EQ(GetBreakHandler(), nullptr);
  EXPECT_EQ(g_calls, 0);
}

TEST_F(BreakKeysTest, EachBreakCallsTheHandlerOnce) {
  SetBreakHandler(Count);
  EXPECT_EQ(GetBreakHandler(), &Count);
  CallBreakHandler();
  CallBreakHandler();
  EXPECT_EQ(g_calls, 2);
}

TEST_F(BreakKeysTest, ABreakDuringTheHandlerRunsAfterItNotInsideIt) {
  SetBreakHandler(BreaksAgain);
  CallBreakHandler();
  EXPECT_EQ(g_calls, 2);
  EXPECT_EQ(g_deepest, 1);
}

}  // namespace
}  // namespace grimwell::platform
