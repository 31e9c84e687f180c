// Inputs the key parser's fuzz target found: what a pause must settle.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "terminal/key_parser.h"

namespace grimwell::platform {
namespace {

constexpr int kTimeout = 50;

std::vector<pc::PcKey> TakeAll(KeyParser& p) {
  std::vector<pc::PcKey> out;
  while (p.HasKey()) out.push_back(p.TakeKey());
  return out;
}

// A sequence too long to be a key (longer than any terminal sends) is
// dropped up to its final byte; when a pause cuts it off instead, the keys
// typed after the pause are typed keys again.
TEST(KeyParserPauseTest, PauseEndsASequenceTooLongToBeAKey) {
  const std::string overlong = "\x1b[" + std::string(40, '9');
  struct Case {
    const char* what;
    bool pause;
    std::string after;
    std::vector<pc::PcKey> keys;
  };
  const std::vector<Case> cases = {
      {"final byte ends it, no pause", false, "~ab", {pc::CharKey('a'), pc::CharKey('b')}},
      {"more parameters, then a pause", true, "ab", {pc::CharKey('a'), pc::CharKey('b')}},
      {"a digit after the pause", true, "7", {pc::CharKey('7')}},
      {"a final-byte letter after the pause", true, "x~", {pc::CharKey('x'), pc::CharKey('~')}},
      {"Esc after the pause", true, "\x1b[A", {pc::kUp}},
  };
  for (const Case& c : cases) {
    KeyParser p(kTimeout);
    p.Feed(overlong);
    EXPECT_TRUE(TakeAll(p).empty()) << c.what;
    if (c.pause) p.Tick(kTimeout);
    EXPECT_EQ(p.State(), KeyParser::Status::kIdle) << c.what;
    p.Feed(c.after);
    p.Tick(kTimeout);
    EXPECT_EQ(TakeAll(p), c.keys) << c.what;
  }
}

// A pause shorter than the timeout does not end it.
TEST(KeyParserPauseTest, ShortPauseKeepsSkippingTheSequence) {
  KeyParser p(kTimeout);
  p.Feed("\x1b[" + std::string(40, '9'));
  p.Tick(kTimeout - 1);
  p.Feed("99~a");
  p.Tick(kTimeout);
  EXPECT_EQ(TakeAll(p), (std::vector<pc::PcKey>{pc::CharKey('a')}));
}

}  // namespace
}  // namespace grimwell::platform
