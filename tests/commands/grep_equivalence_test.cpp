// GrepSpells, which skips formatting a spell whose text cannot hold a
// keyword, against the plain grep written out here: format every spell in
// catalogue order, stop at the first description that cannot be read, tag
// each whose lines hold a keyword. Random catalogues over random text files:
// CR, LF, CR LF and lone CR line ends, the end-of-file mark, runs of empty
// lines, lines longer than 255 characters, descriptions longer than a file
// buffer, spells starting mid-line or past the end of their file, in the
// files' order or any other (as loaded from an index in another order, or
// as a sort leaves it), every
// level and school set, reversible or not; keywords taken from the text,
// the names, the record lines and the markup, or made up; memory budgets
// from too little for one line to plenty; and runs broken off by Esc.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <random>
#include <string>
#include <unordered_map>
#include <vector>

#include "catalogue/spell_list.h"
#include "catalogue/spell_text.h"
#include "commands/grep_control.h"
#include "lists/string_list.h"
#include "pc/keys.h"
#include "pc/machine.h"
#include "pc/memory.h"
#include "support/command_fixture.h"
#include "support/failing_read.h"

namespace grimwell::testing {
namespace {

constexpr int kFiles = 3;

std::string UpperAToZ(std::string s) {
  for (char& c : s)
    if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 32);
  return s;
}

class Random {
 public:
  explicit Random(unsigned seed) : rng_(seed) {}
  int Below(int n) { return static_cast<int>(rng_() % static_cast<unsigned>(n)); }
  bool Chance(int percent) { return Below(100) < percent; }
  template <typename T>
  const T& Pick(const std::vector<T>& items) {
    return items[static_cast<std::size_t>(Below(static_cast<int>(items.size())))];
  }

 private:
  std::mt19937 rng_;
};

const std::vector<std::string> kWords = {
    "fire",   "Ice",  "STONE", "range", "Range:", "~E+~", "~E-~",      "E+",
    "~",      ":",    "level", "Level", "1d4",    "10",   "*",         "Reversible",
    "ab",     "Ab",   "aB",    "x",     " ",      "  ",   "\x82\xe1",  "sleep",
    "Sleep.", "cold", "[",     "{",     "@",      "`",    "Evocation", "ALTERATION"};
const std::vector<std::string> kEnds = {"\r\n", "\r\n", "\r\n", "\n", "\r", "\r\r\n"};

std::string RandomLine(Random& r, int empty_percent = 25) {
  std::string line;
  if (r.Chance(empty_percent)) return line;
  const int words = r.Chance(5) ? 120 : 1 + r.Below(8);  // some past 255 characters
  for (int i = 0; i < words; ++i) {
    if (i != 0 && r.Chance(70)) line += ' ';
    line += r.Pick(kWords);
  }
  return line;
}

std::string RandomFile(Random& r) {
  std::string text;
  const int entries = 1 + r.Below(12);
  for (int e = 0; e < entries; ++e) {
    // Some descriptions are longer than a file buffer.
    const bool long_one = r.Chance(3);
    const int lines = long_one ? 900 : r.Below(14);
    for (int i = 0; i < lines; ++i) text += RandomLine(r, long_one ? 0 : 25) + r.Pick(kEnds);
    text += "\r\n\r\n";
  }
  if (r.Chance(15)) text += std::string(1, '\x1a') + RandomLine(r);
  if (r.Chance(30)) text += RandomLine(r);  // no line end at the end
  return text;
}

// Catalogue and files of one round, and the plain grep's answer.
struct Round {
  std::vector<std::string> files;
  std::vector<SpellRecord> records;
  std::vector<std::string> keywords;
};

Round RandomRound(Random& r) {
  Round round;
  for (int f = 0; f < kFiles; ++f) round.files.push_back(RandomFile(r));
  const int spells = 1 + r.Below(40);
  for (int i = 0; i < spells; ++i) {
    SpellRecord rec;
    std::string name;
    for (int w = r.Below(4); w >= 0; --w) name += r.Pick(kWords);
    rec.SetName(name);
    rec.level = static_cast<std::uint8_t>(r.Chance(50) ? r.Below(11) : r.Below(256));
    rec.schools = static_cast<SchoolSet>(r.Below(1 << 16)) & (r.Chance(50) ? 0xFFFFu : 0x21u);
    rec.reversible = static_cast<std::uint8_t>(r.Chance(30) ? 1 : 0);
    rec.text_file = static_cast<std::uint8_t>(r.Below(kFiles));
    const std::string& text = round.files[rec.text_file];
    std::size_t at = static_cast<std::size_t>(r.Below(static_cast<int>(text.size()) + 8));
    if (r.Chance(70)) {  // mostly at a line start
      while (at > 0 && at <= text.size() && text[at - 1] != '\n') --at;
    }
    rec.text_position = static_cast<std::uint32_t>(at);
    round.records.push_back(rec);
  }
  if (r.Chance(30)) {  // in the order of the text files, as loaded
    std::stable_sort(round.records.begin(), round.records.end(),
                     [](const SpellRecord& a, const SpellRecord& b) {
                       return a.text_file != b.text_file ? a.text_file < b.text_file
                                                         : a.text_position < b.text_position;
                     });
  }
  const int keys = 1 + r.Below(3);
  for (int k = 0; k < keys; ++k) {
    std::string key;
    const int kind = r.Below(6);
    if (kind <= 2) {  // a piece of a text file
      const std::string& text = r.Pick(round.files);
      const std::size_t at = static_cast<std::size_t>(r.Below(static_cast<int>(text.size())));
      key = text.substr(at, static_cast<std::size_t>(1 + r.Below(12)));
    } else if (kind == 3) {
      key = r.Pick(round.records).Name().str();
    } else {
      key = r.Pick(kWords) + (r.Chance(50) ? r.Pick(kWords) : "");
    }
    key = UpperAToZ(key);
    // As ParseKeywords leaves them: no comma, no trailing space, a first
    // character from "1" to "y".
    std::string kept;
    for (char c : key)
      if (c != ',') kept += c;
    while (!kept.empty() && kept.back() == ' ') kept.pop_back();
    while (!kept.empty() &&
           (static_cast<unsigned char>(kept[0]) < 49 || static_cast<unsigned char>(kept[0]) > 121))
      kept.erase(0, 1);
    if (kept.empty()) kept = "FIRE";
    round.keywords.push_back(kept.substr(0, 40));
  }
  return round;
}

class GrepEquivalenceTest : public CommandTest {
 protected:
  void WriteFiles(const Round& round) {
    for (int f = 0; f < kFiles; ++f) {
      std::ofstream out(spells_dir_ + kSpellTextFile[static_cast<std::size_t>(f)],
                        std::ios::binary | std::ios::trunc);
      out << round.files[static_cast<std::size_t>(f)];
    }
  }
  StringList& Keywords(const Round& round) {
    keyword_list_ = std::make_unique<StringList>();
    for (const auto& k : round.keywords) keyword_list_->AddString(ShortString(k));
    keyword_list_->ReadStatus();
    return *keyword_list_;
  }
  // The plain grep: the tags it sets (in catalogue order), whether it failed
  // and whether it ended at a description that could not be read.
  std::vector<bool> PlainGrep(const Round& round, bool& plain_failed) {
    bool unreadable = false;
    return PlainGrep(round, plain_failed, unreadable);
  }
  std::vector<bool> PlainGrep(const Round& round, bool& plain_failed, bool& unreadable) {
    std::vector<bool> tags;
    plain_failed = false;
    unreadable = false;
    StringList& keywords = Keywords(round);
    for (const SpellRecord& rec : round.records) {
      StringList lines;
      const SpellTextEnd end = FormatSpellText(session_->texts, rec, lines);
      if (end != SpellTextEnd::kWhole) {
        plain_failed = end == SpellTextEnd::kListRefused;
        unreadable = end == SpellTextEnd::kUnreadable;
        break;
      }
      tags.push_back(TextHasKeyword(lines, keywords));
    }
    tags.resize(round.records.size(), false);
    return tags;
  }
  // The catalogue of the round, sorted as a user sorts it in some rounds
  // (by level or name, either way); the round's records then follow the
  // catalogue's new order.
  void MakeCatalogue(Round& round, Random& r) {
    ResetCatalogue();
    for (const auto& rec : round.records) catalogue_->AddRecord(rec);
    catalogue_->ReadStatus();
    if (r.Chance(40)) {
      catalogue_->Sort(r.Chance(50) ? kSortByName : kSortByLevel, r.Chance(50));
      round.records.clear();
      for (const ListNode* n = catalogue_->GetHead(); n != nullptr; n = n->next)
        round.records.push_back(SpellList::RecordOf(n));
    }
  }
  std::vector<bool> Tags() {
    std::vector<bool> tags;
    for (catalogue_->GoFirst(); !catalogue_->AtEnd(); catalogue_->GoNext())
      tags.push_back(catalogue_->IsTagged());
    catalogue_->ReadStatus();
    return tags;
  }

  std::unique_ptr<StringList> keyword_list_;
};

TEST_F(GrepEquivalenceTest, TagsAndFailuresAreThoseOfFormattingEverySpell) {
  Random r(20261224);
  auto& memory = pc::TheMemory();
  int tagged = 0;
  int untagged = 0;
  int failures = 0;
  for (int n = 0; n < 400; ++n) {
    SCOPED_TRACE("round " + std::to_string(n));
    Round round = RandomRound(r);
    WriteFiles(round);
    MakeCatalogue(round, r);

    // Memory: mostly plenty, sometimes little enough that a description
    // cannot be formatted whole.
    const std::int64_t budget = memory.Budget();
    const std::int64_t room = r.Chance(80) ? budget : 18 + r.Below(3000);
    memory.SetBudget(memory.Used() + room);
    bool plain_failed = false;
    const std::vector<bool> want = PlainGrep(round, plain_failed);
    const bool grep_failed =
        GrepSpells(*catalogue_, Keywords(round), session_->texts) == GrepEnd::kFailed;
    memory.SetBudget(budget);

    ASSERT_EQ(grep_failed, plain_failed);
    const std::vector<bool> got = Tags();
    for (std::size_t i = 0; i < want.size(); ++i) {
      ASSERT_EQ(got[i], want[i]) << "spell " << i << " at " << round.records[i].text_position
                                 << " of file " << int{round.records[i].text_file} << ", keyword "
                                 << round.keywords[0];
      (want[i] ? tagged : untagged)++;
    }
    failures += plain_failed ? 1 : 0;
  }
  // The rounds reach both answers and the failure.
  EXPECT_GT(tagged, 1000);
  EXPECT_GT(untagged, 1000);
  EXPECT_GT(failures, 5);
}

// Esc, waiting from some moment of the run on, ends it at the spell the
// run is at when the key is first seen: the spells up to that one (itself
// included) are tagged as the plain grep tags them, the ones after it keep
// the tags they had, and "Search canceled." is shown.
TEST_F(GrepEquivalenceTest, EscEndsTheRunAtTheSpellItIsAtWhenTheKeyIsSeen) {
  Random r(20261225);
  int stopped = 0;
  int stopped_late = 0;  // after spells that the run tagged
  for (int n = 0; n < 300; ++n) {
    SCOPED_TRACE("round " + std::to_string(n));
    Round round = RandomRound(r);
    WriteFiles(round);
    MakeCatalogue(round, r);
    bool plain_failed = false;
    bool unreadable = false;
    const std::vector<bool> plain = PlainGrep(round, plain_failed, unreadable);
    if (plain_failed || unreadable) continue;  // ended by the failure, not by Esc
    std::vector<bool> before;
    std::unordered_map<const ListNode*, int> index;
    for (catalogue_->GoFirst(); !catalogue_->AtEnd(); catalogue_->GoNext()) {
      if (r.Chance(20)) catalogue_->SetTag();
      before.push_back(catalogue_->IsTagged());
      index[catalogue_->GetCursor()] = static_cast<int>(index.size());
    }
    catalogue_->ReadStatus();
    const int spells = static_cast<int>(round.records.size());
    // From 0 polls (waiting at once) to past the run's last check.
    Vm().TypeAfterPolls(pc::kEsc, r.Below(spells + spells / 16 + 3));
    Vm().Type(" ");    // closes the message
    int seen_at = -1;  // the spell the cursor was on when the key was first seen
    int read_at = -1;
    Vm().on_poll = [&](bool waiting) {
      if (waiting && seen_at < 0 && catalogue_->GetCursor() != nullptr)
        seen_at = index.at(catalogue_->GetCursor());
    };
    Vm().on_key_read = [&](const pc::Display&, int) {
      if (read_at < 0 && catalogue_->GetCursor() != nullptr)
        read_at = index.at(catalogue_->GetCursor());
    };
    Vm().screens_at_reads.clear();
    const bool done = GrepSpells(*catalogue_, Keywords(round), session_->texts) != GrepEnd::kFailed;
    Vm().on_poll = nullptr;
    Vm().on_key_read = nullptr;
    ASSERT_TRUE(done);
    const int last = seen_at < 0 ? spells - 1 : seen_at;
    if (seen_at < 0) {
      EXPECT_FALSE(Showed("Search canceled."));
      while (Vm().KeysLeft() > 0) pc::ReadKey();
    } else {
      ASSERT_EQ(read_at, seen_at);
      EXPECT_TRUE(Showed("Search canceled."));
      ++stopped;
    }
    const std::vector<bool> got = Tags();
    bool tagged_by_run = false;
    for (int i = 0; i < spells; ++i) {
      const auto at = static_cast<std::size_t>(i);
      const bool want = before[at] || (i <= last && plain[at]);
      ASSERT_EQ(got[at], want) << "spell " << i << " of " << spells << ", stopped at " << seen_at;
      tagged_by_run = tagged_by_run || (!before[at] && got[at]);
    }
    if (seen_at > 0 && seen_at < spells - 1 && tagged_by_run) ++stopped_late;
  }
  // Most rounds are broken off, many of them after the run has tagged
  // spells and before its end.
  EXPECT_GT(stopped, 150);
  EXPECT_GT(stopped_late, 50);
}

// A text file whose reads fail past some byte (a disk breaking mid-file):
// the spells before the break are tagged as formatting tags them, in any
// catalogue order, and the first spell (in catalogue order) whose text runs
// into the break ends the run with "Error reading spell file.", whether its
// text could hold a keyword or not; the catalogue goes on.
TEST_F(GrepEquivalenceTest, AReadFailureEndsTheRunWhereFormattingMeetsIt) {
  std::string text;
  std::vector<std::uint32_t> starts;
  for (int i = 0; i < 6; ++i) {
    starts.push_back(static_cast<std::uint32_t>(text.size()));
    text += "Header\r\nRange: " + std::to_string(i) + "\r\n\r\nBody " +
            (i % 2 == 0 ? "fire" : "ice") + "\r\n\r\n\r\n";
  }
  starts.push_back(static_cast<std::uint32_t>(text.size()));
  text += "Header\r\nRange: broken\r\n\r\nBody that never ends";
  FailingRead broken(text);
  if (!broken.Usable()) GTEST_SKIP() << "no failing file to be had here";
  std::filesystem::create_symlink(FailingRead::kPath, spells_dir_ + kSpellTextFile[0]);
  Random r(7);
  for (int n = 0; n < 40; ++n) {
    Round round;
    for (std::uint32_t at : starts) {
      SpellRecord rec;
      rec.SetName("Spell");
      rec.text_file = 0;
      rec.text_position = broken.Offset() + at;
      round.records.push_back(rec);
    }
    for (std::size_t i = round.records.size(); i > 1; --i)
      std::swap(round.records[i - 1],
                round.records[static_cast<std::size_t>(r.Below(static_cast<int>(i)))]);
    round.keywords = {r.Chance(50) ? "FIRE" : "NOWHERE"};
    ResetCatalogue();
    for (const auto& rec : round.records) catalogue_->AddRecord(rec);
    catalogue_->ReadStatus();
    bool plain_failed = false;
    bool unreadable = false;
    const std::vector<bool> want = PlainGrep(round, plain_failed, unreadable);
    EXPECT_TRUE(unreadable);
    Vm().screens_at_reads.clear();
    Vm().Type(" ");  // the message
    const bool grep_failed =
        GrepSpells(*catalogue_, Keywords(round), session_->texts) == GrepEnd::kFailed;
    ASSERT_EQ(grep_failed, plain_failed);
    EXPECT_TRUE(Showed("Error reading spell file.")) << "round " << n;
    ASSERT_EQ(Tags(), want) << "round " << n;
  }
}

}  // namespace
}  // namespace grimwell::testing
