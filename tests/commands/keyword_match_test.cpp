// TextHasKeyword against a plain search written out here, on random lines
// and keywords: every line length up to 255, keywords at the start, the end
// and across every sixteen-byte boundary, keywords longer than the line,
// bytes above 7Fh and the neighbours of the letters ("[" and "{", "@" and
// "`").
#include <gtest/gtest.h>

#include <random>
#include <string>
#include <vector>

#include "commands/grep_control.h"
#include "lists/string_list.h"

namespace grimwell {
namespace {

std::string UpperAToZ(std::string s) {
  for (char& c : s)
    if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 32);
  return s;
}

bool Reference(const std::vector<std::string>& lines, const std::vector<std::string>& keys) {
  for (const auto& line : lines) {
    const std::string upper = UpperAToZ(line);
    for (const auto& key : keys)
      if (upper.find(key) != std::string::npos) return true;
  }
  return false;
}

TEST(KeywordMatchTest, AgreesWithAPlainSearchOnRandomLines) {
  const std::string alphabet = "aAbBsS[{@`~ \x80\xe1\xff";
  std::mt19937 rng(4711);
  auto random_text = [&](std::size_t n) {
    std::string s;
    for (std::size_t i = 0; i < n; ++i) s += alphabet[rng() % alphabet.size()];
    return s;
  };
  int found = 0;
  for (int round = 0; round < 3000; ++round) {
    std::vector<std::string> lines;
    const int line_count = 1 + static_cast<int>(rng() % 3);
    for (int i = 0; i < line_count; ++i) lines.push_back(random_text(rng() % 256));
    std::vector<std::string> keys;
    const int key_count = 1 + static_cast<int>(rng() % 3);
    for (int i = 0; i < key_count; ++i) {
      std::string key;
      if (rng() % 2 == 0 && !lines[0].empty()) {
        // A piece of the first line, so that hits are common.
        const std::size_t at = rng() % lines[0].size();
        key = UpperAToZ(lines[0].substr(at, 1 + rng() % 20));
      } else {
        key = UpperAToZ(random_text(1 + rng() % 4));
      }
      keys.push_back(key);
    }
    StringList line_list, key_list;
    for (const auto& l : lines) line_list.AddString(l);
    for (const auto& k : keys) key_list.AddString(k);
    const bool want = Reference(lines, keys);
    found += want;
    ASSERT_EQ(TextHasKeyword(line_list, key_list), want) << "round " << round;
  }
  EXPECT_GT(found, 1000);  // both answers were asked for often
  EXPECT_LT(found, 2800);
}

// The lines of a description may be searched as one text; a keyword never
// fits across the end of a line, also when it holds the byte that could
// join them, and a description too long to be held as one text is searched
// line by line.
TEST(KeywordMatchTest, NoKeywordFitsAcrossTwoLines) {
  struct Case {
    std::vector<std::string> lines;
    std::string key;
    bool found;
  };
  const std::string long_line(255, 'x');
  std::vector<std::string> many(300, long_line);  // more than 64 KiB
  std::vector<std::string> many_with_key = many;
  many_with_key.back() = long_line.substr(0, 250) + "magic";
  const std::vector<Case> cases = {
      {{"xxA", "Bxx"}, "AB", false}, {{"xxA", "", "Bxx"}, "AB", false},
      {{"xxA", "Bxx"}, "A", true},   {{"xA", "By"}, "A\nB", false},
      {{"xA\nBy"}, "A\nB", true},    {{"xA", "B\ny"}, "B\nY", true},
      {many, "MAGIC", false},        {many_with_key, "MAGIC", true},
      {many, "X\nX", false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.key);
    StringList lines, keys;
    for (const auto& l : c.lines) lines.AddString(l);
    keys.AddString(c.key);
    EXPECT_EQ(TextHasKeyword(lines, keys), c.found);
  }
}

}  // namespace
}  // namespace grimwell
