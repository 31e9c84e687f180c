// The folding and the search against plain ones written out here: every
// byte, every length across the sixteen- and eight-byte steps, keys at every
// place, and the bytes after the end that the search loads but must not
// match. Random lines and keywords are in keyword_match_test.
#include "base/text_search.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

namespace grimwell {
namespace {

std::string PlainUpCase(std::string s) {
  for (char& c : s)
    if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 32);
  return s;
}

// The text with the slack the search may read after it, filled with what
// it must not find.
std::vector<char> WithSlack(const std::string& text, char fill) {
  std::vector<char> bytes(text.begin(), text.end());
  bytes.resize(text.size() + kTextSearchSlack, fill);
  return bytes;
}

TEST(TextSearchTest, UpCaseChangesOnlyTheLettersAToZ) {
  std::string all;
  for (int c = 0; c < 256; ++c) all += static_cast<char>(c);
  const std::string want = PlainUpCase(all);
  // Every start and length, so each of the three steps meets every byte.
  for (std::size_t start = 0; start < 24; ++start) {
    for (std::size_t n = 0; start + n <= all.size(); n += 7) {
      std::string out(n + 1, '#');
      UpCaseBytes(reinterpret_cast<const std::uint8_t*>(all.data() + start), n, out.data());
      EXPECT_EQ(out.substr(0, n), want.substr(start, n)) << start << " " << n;
      EXPECT_EQ(out[n], '#') << "nothing is written past the end";

      std::vector<char> in_place = WithSlack(all.substr(start, n), 'a');
      UpCaseInPlace(in_place.data(), n);
      EXPECT_EQ(std::string(in_place.data(), n), want.substr(start, n)) << start << " " << n;
    }
  }
}

TEST(TextSearchTest, FindsTheFirstPlaceOfTheKeyAtEveryPlaceAndLength) {
  for (std::size_t n = 0; n <= 70; ++n) {
    for (std::size_t m = 1; m <= 18 && m <= n; ++m) {
      for (std::size_t at = 0; at + m <= n; ++at) {
        std::string text(n, 'x');
        std::string key(m, 'k');
        key.front() = m % 2 == 0 ? 'K' : '\xE1';  // a byte above 7Fh too
        key.back() = 'Q';
        text.replace(at, m, key);
        // The slack holds the key's ending, which must not make a hit.
        const std::vector<char> bytes = WithSlack(text, 'Q');
        ASSERT_EQ(FindText(bytes.data(), n, key), at) << n << " " << m << " " << at;
      }
      // The key fills the slack: a hit there is none.
      const std::vector<char> none = WithSlack(std::string(n, 'x'), 'y');
      EXPECT_EQ(FindText(none.data(), n, std::string(m, 'y')), kTextNotFound);
      EXPECT_EQ(FindText(none.data(), n, std::string(m, 'x')), 0u);
    }
  }
  const std::vector<char> empty = WithSlack("", 'x');
  EXPECT_EQ(FindText(empty.data(), 0, ""), 0u) << "an empty key occurs at once";
  EXPECT_EQ(FindText(empty.data(), 0, "x"), kTextNotFound) << "nor in the slack";
  const std::vector<char> short_text = WithSlack("AB", 'C');
  EXPECT_EQ(FindText(short_text.data(), 2, "ABC"), kTextNotFound) << "a key longer than the text";
}

}  // namespace
}  // namespace grimwell
