// The order of spells in its two forms: the comparison, and the key bytes
// and heads the catalogue's sort compares instead. They must agree on every
// pair, or the sort's order depends on which form decided it.
#include "catalogue/spell_order.h"

#include <gtest/gtest.h>

#include <cstring>
#include <random>
#include <string>
#include <vector>

namespace grimwell {
namespace {

int Sign(int c) {
  return (c > 0) - (c < 0);
}

std::vector<std::uint8_t> Bytes(SpellKey spell, std::uint16_t key) {
  std::vector<std::uint8_t> out(kSpellKeyBytes + 1, 0xAA);  // one byte more: never written
  PutKeyBytes(spell, key, out.data());
  EXPECT_EQ(out.back(), 0xAA) << "PutKeyBytes wrote past its key";
  out.pop_back();
  return out;
}

int CompareHeads(const SpellKeyHead& a, const SpellKeyHead& b) {
  if (a.first != b.first) return a.first < b.first ? -1 : 1;
  if (a.more != b.more) return a.more < b.more ? -1 : 1;
  return 0;
}

TEST(SpellOrderTest, ComparesByLevelOrNameAsTheSortCommandDoes) {
  struct Case {
    SpellKey a, b;
    std::uint16_t key;
    int want;
  };
  const Case cases[] = {
      {{2, "B"}, {3, "A"}, kSortByLevel, -1},
      {{2, "B"}, {3, "A"}, kSortByName, 1},
      {{3, "A"}, {2, "A"}, kSortByName, 1},  // equal names: the level decides
      {{4, "Web"}, {4, "Web"}, kSortByLevel, 0},
      {{4, "Web"}, {4, "web"}, kSortByName, -1},        // upper case first
      {{1, "Fire"}, {1, "Fireball"}, kSortByName, -1},  // a prefix first
      {{1, "Fire"}, {1, std::string_view("Fire\0", 5)}, kSortByName, -1},
      {{200, "X"}, {5, "X"}, kSortByLevel, 1},        // levels are unsigned
      {{1, "\xE9t\xE9"}, {1, "zz"}, kSortByName, 1},  // so are name bytes
      {{0, ""}, {0, "A"}, kSortByLevel, -1},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(CompareSpells(c.a, c.b, c.key), c.want) << c.a.name << " / " << c.b.name;
    EXPECT_EQ(CompareSpells(c.b, c.a, c.key), -c.want) << c.b.name << " / " << c.a.name;
  }
}

TEST(SpellOrderTest, KeyBytesAndHeadsOrderEveryPairAsTheComparison) {
  // Names from a few bytes, with 0 (the padding's byte) and 255 among them,
  // so that prefixes, padding look-alikes and long shared heads all occur;
  // some are over sixty, which count as their first sixty.
  const char alphabet[] = {'\0', 'A', 'a', '\xFF'};
  std::mt19937 rng(2024);
  std::vector<std::string> names;
  for (int i = 0; i < 300; ++i) {
    const std::size_t shared = rng() % 3 == 0 ? 12 : 0;  // a long head, as runs have
    std::string name(shared, 'S');
    const std::size_t more = rng() % 4 == 0 ? 50 + rng() % 20 : rng() % 6;
    for (std::size_t k = 0; k < more; ++k) name += alphabet[rng() % sizeof alphabet];
    names.push_back(name);
  }
  auto spell = [&](std::size_t i) {
    const std::string& n = names[i % names.size()];
    return SpellKey{static_cast<std::uint8_t>(i % 3 == 0 ? 255 : i % 2),
                    std::string_view(n).substr(0, kSpellNameMax)};
  };
  for (std::uint16_t key : {kSortByLevel, kSortByName}) {
    for (int pair = 0; pair < 20000; ++pair) {
      const SpellKey a = spell(rng()), b = spell(rng());
      const int want = CompareSpells(a, b, key);
      const std::vector<std::uint8_t> x = Bytes(a, key), y = Bytes(b, key);
      ASSERT_EQ(Sign(std::memcmp(x.data(), y.data(), kSpellKeyBytes)), want)
          << "key " << key << ": " << testing::PrintToString(a.name) << " level " << int{a.level}
          << " / " << testing::PrintToString(b.name) << " level " << int{b.level};
      const int heads = CompareHeads(HeadOf(a, key), HeadOf(b, key));
      if (heads != 0) {
        ASSERT_EQ(heads, want) << "the heads order the pair against the keys";
      } else {
        ASSERT_EQ(std::memcmp(x.data(), y.data(), 10), 0) << "equal heads of unequal key heads";
      }
    }
  }
}

}  // namespace
}  // namespace grimwell
