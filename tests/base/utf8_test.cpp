/*
 * Checks UTF-8 decoding of one character at a time, reading through a whole text, and encoding.
 * The decoder reports a kind and a length; the reader built for whole texts turns broken bytes
 * into U+FFFD and moves its index on, so a loop over any of these texts ends.
 */
#include "base/utf8.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace grimwell {
namespace {

using Kind = Utf8Decoded::Kind;

TEST(Utf8Test, DecodesWholeCharactersAndRefusesTheForbiddenForms) {
  struct Case {
    const char* name;
    std::string bytes;
    Kind kind;
    char32_t ch;  // for kChar
    std::size_t length;
  };
  // For an incomplete character the length is the number of bytes present; for an invalid one it
  // is the number to skip. E2 95 followed by A gives 2, so the A is left to be decoded next.
  const std::vector<Case> cases = {
      {"ASCII", "A!", Kind::kChar, U'A', 1},
      {"two bytes", "\xC3\xA9x", Kind::kChar, U'\u00E9', 2},
      {"three bytes", "\xE2\x95\x94", Kind::kChar, U'\u2554', 3},
      {"four bytes", "\xF0\x9F\x90\x89", Kind::kChar, U'\U0001F409', 4},
      {"last code point", "\xF4\x8F\xBF\xBF", Kind::kChar, U'\U0010FFFF', 4},
      {"empty", "", Kind::kIncomplete, 0, 0},
      {"cut after the lead", "\xE2", Kind::kIncomplete, 0, 1},
      {"cut after two of four", "\xF0\x9F", Kind::kIncomplete, 0, 2},
      {"lone continuation byte",
       "\x80"
       "A",
       Kind::kInvalid, 0, 1},
      {"overlong lead C0", "\xC0\x80", Kind::kInvalid, 0, 1},
      {"overlong lead C1", "\xC1\x81", Kind::kInvalid, 0, 1},
      {"overlong three bytes", "\xE0\x80\x80", Kind::kInvalid, 0, 1},
      {"overlong four bytes", "\xF0\x80\x80\x80", Kind::kInvalid, 0, 1},
      {"surrogate", "\xED\xA0\x80", Kind::kInvalid, 0, 1},
      {"past U+10FFFF", "\xF4\x90\x80\x80", Kind::kInvalid, 0, 1},
      {"lead F5", "\xF5\x80\x80\x80", Kind::kInvalid, 0, 1},
      {"broken by a new character",
       "\xE2\x95"
       "A",
       Kind::kInvalid, 0, 2},
      {"broken by Esc", "\xC3\x1B", Kind::kInvalid, 0, 1},
  };
  for (const Case& c : cases) {
    const Utf8Decoded d = DecodeUtf8(c.bytes);
    EXPECT_EQ(d.kind, c.kind) << c.name;
    EXPECT_EQ(d.length, c.length) << c.name;
    if (c.kind == Kind::kChar) {
      EXPECT_EQ(d.ch, c.ch) << c.name;
    }
  }
}

TEST(Utf8Test, NextGivesReplacementCharactersAndGoesOnFromTheBreakingByte) {
  // Nine bytes give six characters: a, é, one U+FFFD for the lone 80, one for E2 95 cut short by
  // b, then b itself, and one for the unfinished F0 9F.
  const std::string text =
      "a\xC3\xA9\x80\xE2\x95"
      "b\xF0\x9F";
  std::vector<char32_t> got;
  std::size_t i = 0;
  while (i < text.size()) got.push_back(NextUtf8(text, i));
  EXPECT_EQ(i, text.size());
  EXPECT_EQ(got, (std::vector<char32_t>{U'a', U'\u00E9', U'\uFFFD', U'\uFFFD', U'b', U'\uFFFD'}));
}

TEST(Utf8Test, EncodingThenDecodingGivesTheCharacterBack) {
  // These sit at the edges where the encoded length changes: U+07FF is the last character of two
  // bytes and U+0800 the first of three.
  for (const char32_t ch :
       {U'\0', U'~', U'\u0080', U'\u07FF', U'\u0800', U'\uFFFD', U'\U00010000', U'\U0010FFFF'}) {
    std::string bytes;
    AppendUtf8(bytes, ch);
    const Utf8Decoded d = DecodeUtf8(bytes);
    EXPECT_EQ(d.kind, Kind::kChar) << static_cast<unsigned>(ch);
    EXPECT_EQ(d.ch, ch) << static_cast<unsigned>(ch);
    EXPECT_EQ(d.length, bytes.size()) << static_cast<unsigned>(ch);
  }
}

}  // namespace
}  // namespace grimwell
