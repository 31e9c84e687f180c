#include "commands/grep_control.h"

#include <algorithm>
#include <array>
#include <cstring>
#include <memory>
#include <new>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "base/text_search.h"
#include "base/text_utils.h"
#include "catalogue/spell_text.h"
#include "commands/catalogue_check.h"
#include "pc/keys.h"
#include "pc/machine.h"
#include "pc/memory.h"
#include "platform/text_reader.h"
#include "ui/boxes.h"

namespace grimwell {
namespace {

constexpr std::int16_t kKeywordsWidth = 70;
// Memory the keyword list needs before parsing, and the run before it starts.
constexpr std::int64_t kParseMemory = 4;
constexpr std::int64_t kRunMemory = 18;

constexpr std::uint8_t kFirstKeyChar = 49;  // "1"
constexpr std::uint8_t kLastKeyChar = 121;  // "y"

// The C library's copy, which is quick for a short line: memmove, since a
// memcpy of a length the compiler knows to be below 256 becomes a string
// instruction that is slow to start.
void CopyBytes(char* to, const std::uint8_t* from, std::size_t n) {
  std::memmove(to, from, n);
}

// Whether the m bytes at text + at lie in one line of DOS text that starts
// at text or after it, within the line's first 255 characters.
bool InOneLine(const char* text, std::size_t at, std::size_t m) {
  std::size_t start = at;
  while (start > 0 && text[start - 1] != '\r' && text[start - 1] != '\n') --start;
  if (at + m - start > 255) return false;
  for (std::size_t i = start; i < at + m; ++i) {
    if (text[i] == '\r' || text[i] == '\n' || text[i] == 26) return false;
  }
  return true;
}

// The keywords of one run, copied out of their list once, so every line of
// every spell is tested without walking the list again.
class KeywordMatcher {
 public:
  explicit KeywordMatcher(StringList& keywords) {
    for (keywords.GoFirst(); !keywords.AtEnd(); keywords.GoNext()) {
      const std::uint8_t* text = keywords.CurrentText();
      if (text != nullptr) keys_.emplace_back(reinterpret_cast<const char*>(text + 1), text[0]);
    }
    keywords.ReadStatus();
    // The lines can be searched as one text, joined by a byte that no
    // keyword holds: no keyword then fits across two lines.
    bool joinable = true;
    for (const std::string& key : keys_)
      joinable = joinable && key.find(kJoin) == std::string::npos;
    if (joinable) text_.reset(new (std::nothrow) char[kTextRoom + kLoad]);
  }

  // A stored string (length byte, characters), upper-cased, against every
  // keyword in list order; the first hit ends the test.
  bool LineHasKeyword(const std::uint8_t* stored) const {
    return BytesHaveKeyword(stored + 1, stored[0]);
  }
  bool LineHasKeyword(const ShortString& line) const {
    return BytesHaveKeyword(reinterpret_cast<const std::uint8_t*>(line.data()), line.size());
  }

  // What the n bytes of a spell's text (any, as they lie in its file) tell
  // of the keywords, upper-cased: kNone when none occurs in them; kSure when
  // one lies whole in a line that starts at or after body (counted from the
  // bytes' start) and within its first 255 characters (the line then stands
  // as read in the description); kMaybe otherwise, and when they do not fit
  // the room.
  enum class Raw { kNone, kSure, kMaybe };
  Raw SearchRaw(const std::uint8_t* bytes, std::size_t n, std::size_t body) {
    if (!text_ || n > kTextRoom) return Raw::kMaybe;
    char* const text = text_.get();
    UpCaseBytes(bytes, n, text);
    std::memset(text + n, 0, kLoad);
    bool any = false;
    for (const std::string& key : keys_) {
      if (ContainsText(text, n, key)) {
        any = true;
        break;
      }
    }
    if (!any) return Raw::kNone;
    for (const std::string& key : keys_) {
      const std::size_t at = FindText(text + body, n - body, key);
      if (at != kTextNotFound && InOneLine(text + body, at, key.size())) return Raw::kSure;
    }
    return Raw::kMaybe;
  }
  bool CanSearchRaw() const { return text_ != nullptr; }
  const std::vector<std::string>& Keys() const { return keys_; }

  bool TextHasKeyword(StringList& lines) {
    if (text_ && TextOfLinesHasKeyword(lines)) return found_;
    bool found = false;
    for (lines.GoFirst(); !lines.AtEnd() && !found; lines.GoNext()) {
      const std::uint8_t* text = lines.CurrentText();
      if (text != nullptr) found = LineHasKeyword(text);
    }
    return found;
  }

 private:
  static constexpr std::size_t kLoad = kTextSearchSlack;
  static constexpr char kJoin = '\n';
  static constexpr std::size_t kTextRoom = 64 * 1024;

  // At most 255 bytes upper-cased, against every keyword in list order.
  bool BytesHaveKeyword(const std::uint8_t* bytes, std::size_t n) const {
    // The line upper-cased, with zeros after it for the 16-byte loads of
    // the search.
    alignas(16) char upper[255 + kLoad];
    UpCaseBytes(bytes, n, upper);
    std::memset(upper + n, 0, kLoad);
    for (const std::string& key : keys_) {
      if (ContainsText(upper, n, key)) return true;
    }
    return false;
  }

  // The lines joined by kJoin into one text, upper-cased and searched for
  // every keyword at once: found_ is the answer. False when the lines do
  // not fit the room, and nothing is answered.
  bool TextOfLinesHasKeyword(StringList& lines) {
    char* const text = text_.get();
    std::size_t used = 0;
    for (lines.GoFirst(); !lines.AtEnd(); lines.GoNext()) {
      const std::uint8_t* line = lines.CurrentText();
      if (line == nullptr) continue;
      const std::size_t n = line[0];
      if (used + n + 1 > kTextRoom) return false;
      CopyBytes(text + used, line + 1, n);
      used += n;
      text[used++] = kJoin;
    }
    std::memset(text + used, 0, kLoad);
    UpCaseInPlace(text, used);
    found_ = false;
    for (const std::string& key : keys_) {
      if (ContainsText(text, used, key)) {
        found_ = true;
        break;
      }
    }
    return true;
  }

  std::vector<std::string> keys_;
  std::unique_ptr<char[]> text_;  // kTextRoom + kLoad bytes; null: line by line
  bool found_ = false;
};

// Whether a keyword, set anywhere over the text `mark`, agrees with it in
// every byte where the two overlap (at least one): it could then hold part
// of that markup where the markup stands in a line.
bool CouldOverlap(std::string_view key, std::string_view mark) {
  const auto k = static_cast<long>(key.size());
  const auto m = static_cast<long>(mark.size());
  for (long shift = 1 - m; shift < k; ++shift) {  // mark[0] lies at key[shift]
    bool agree = true;
    for (long i = std::max(0L, shift); i < std::min(k, shift + m) && agree; ++i)
      agree = key[static_cast<std::size_t>(i)] == mark[static_cast<std::size_t>(i - shift)];
    if (agree) return true;
  }
  return false;
}

// Tells before a spell is formatted what its description holds, where that
// is sure without formatting it. The lines that come from the record (name,
// schools, reversible, level) are made and searched as the formatter makes
// them; every other line is a line of the text file, cut at 255 characters,
// with an attribute line's markup put in. So when no keyword can overlap
// that markup, a keyword in such a line stands in the file's bytes that the
// formatter reads (found by its own reading rules, without copying a line):
// where these hold none, nor does the description; and a keyword within
// the first 255 characters of a body line (appended as read) is in it. The
// answer is kFormat unless formatting could not fail either (the bytes
// read without error, and memory for every line).
class GrepShortcut {
 public:
  enum class Answer { kNoKeyword, kKeyword, kFormat };

  explicit GrepShortcut(KeywordMatcher& matcher) : matcher_(matcher) {
    on_ = matcher.CanSearchRaw();
    for (const std::string& key : matcher.Keys()) {
      on_ = on_ && !CouldOverlap(key, kAttributeOn) && !CouldOverlap(key, kAttributeOff);
    }
    if (!on_) return;
    reversible_hit_ = matcher.LineHasKeyword(ShortString(kReversibleLine));
    for (int level = 0; level < 256; ++level)
      level_hit_[static_cast<std::size_t>(level)] =
          matcher.LineHasKeyword(LevelLine(static_cast<std::uint8_t>(level)));
    school_hit_.assign(std::size_t{1} << kSchoolCount, kUnknown);
  }

  bool On() const { return on_; }

  Answer For(const SpellRecord& spell, platform::TextReader& file) {
    if (!on_) return Answer::kFormat;
    const bool record_hit = level_hit_[spell.level] || (spell.IsReversible() && reversible_hit_) ||
                            SchoolsHit(spell.schools) || matcher_.LineHasKeyword(TitleLine(spell));
    if (!TextSeek(file, spell.text_position)) return Answer::kFormat;
    const std::uint8_t* data = nullptr;
    std::size_t size = 0;
    SpellTextSpan span;
    for (std::size_t want = kFirstLook;; want *= 2) {
      bool at_end = false;
      if (!file.Buffered(want, data, size, at_end)) return Answer::kFormat;
      if (SpellTextExtent({data, size}, at_end, spell.IsReversible(), span)) break;
      if (at_end || size >= file.BufferSize()) return Answer::kFormat;  // longer than the buffer
    }
    const std::int64_t room = (span.lines + kRecordLines) * NodeBudget(256);
    if (platform::TheMemory().LargestFreeBlock() < room) return Answer::kFormat;
    if (record_hit) return Answer::kKeyword;
    switch (matcher_.SearchRaw(data, span.length, span.body)) {
      case KeywordMatcher::Raw::kNone:
        return Answer::kNoKeyword;
      case KeywordMatcher::Raw::kSure:
        return Answer::kKeyword;
      default:
        return Answer::kFormat;
    }
  }

 private:
  static constexpr std::int8_t kUnknown = -1;
  static constexpr std::size_t kFirstLook = 4096;
  static constexpr int kRecordLines = 6;  // at most: name, schools, reversible, "", level

  bool SchoolsHit(SchoolSet set) {
    std::int8_t& hit = school_hit_[set & ((1u << kSchoolCount) - 1)];
    if (hit == kUnknown) hit = matcher_.LineHasKeyword(SchoolsLine(set)) ? 1 : 0;
    return hit == 1;
  }

  KeywordMatcher& matcher_;
  bool on_ = false;
  bool reversible_hit_ = false;
  std::array<bool, 256> level_hit_{};
  std::vector<std::int8_t> school_hit_;  // by the school bits: -1 not yet known
};

// Sorts keys into ascending order on their bits from low up: a radix sort
// on one byte at a time from the top (bits shift to shift + 7 first), each
// byte's buckets swapped into place and every bucket then sorted on the
// next byte; a byte that all keys of a bucket share is passed over. A
// bucket of at most kSortChunk keys is sorted from its lowest bits up
// instead, eleven at a time through buffer (room for kSortChunk keys): a
// byte from the top parts few of its keys when it comes to that, and
// passes over it would cost more than the keys. Keys of a look-ahead are
// spread evenly over their files, so no branch guesses wrong as often as
// in a comparison sort, and no second array of all the keys is needed.
constexpr std::size_t kSortChunk = 8192;

void SortChunkFromBelow(std::uint64_t* keys, std::size_t n, int low, int high,
                        std::uint64_t* buffer) {
  constexpr int kDigit = 11;
  constexpr std::uint64_t kMask = (std::uint64_t{1} << kDigit) - 1;
  std::uint64_t* from = keys;
  std::uint64_t* to = buffer;
  for (int shift = low; shift < high; shift += kDigit) {
    std::array<std::uint32_t, kMask + 1> start{};
    for (std::size_t i = 0; i < n; ++i) ++start[(from[i] >> shift) & kMask];
    if (start[(from[0] >> shift) & kMask] == n) continue;
    std::uint32_t sum = 0;
    for (std::uint32_t& s : start) sum += std::exchange(s, sum);
    for (std::size_t i = 0; i < n; ++i) to[start[(from[i] >> shift) & kMask]++] = from[i];
    std::swap(from, to);
  }
  if (from != keys) std::memcpy(keys, from, n * sizeof(std::uint64_t));
}

void SortKeys(std::uint64_t* first, std::uint64_t* last, int shift, int low,
              std::uint64_t* buffer) {
  constexpr std::size_t kSmall = 32;
  for (;;) {
    const auto n = static_cast<std::size_t>(last - first);
    if (n <= kSmall) {
      for (std::uint64_t* p = first + (n > 0 ? 1 : 0); p < last; ++p) {
        const std::uint64_t key = *p;
        std::uint64_t* q = p;
        for (; q > first && q[-1] > key; --q) *q = q[-1];
        *q = key;
      }
      return;
    }
    if (shift < low) return;  // the keys agree in every bit from low up
    if (n <= kSortChunk) {
      SortChunkFromBelow(first, n, low, shift + 8, buffer);
      return;
    }
    std::array<std::size_t, 256> count{};
    for (const std::uint64_t* p = first; p != last; ++p) ++count[(*p >> shift) & 0xFF];
    if (count[(*first >> shift) & 0xFF] == n) {
      shift -= 8;
      continue;
    }
    std::array<std::uint64_t*, 256> next{};
    std::array<std::uint64_t*, 256> end{};
    std::uint64_t* at = first;
    for (std::size_t b = 0; b < 256; ++b) {
      next[b] = at;
      at += count[b];
      end[b] = at;
    }
    for (std::size_t b = 0; b < 256; ++b) {
      while (next[b] != end[b]) {
        std::uint64_t key = *next[b];
        std::size_t to = (key >> shift) & 0xFF;
        while (to != b) {
          std::swap(key, *next[to]++);
          to = (key >> shift) & 0xFF;
        }
        *next[b]++ = key;
      }
    }
    std::uint64_t* start = first;
    for (std::size_t b = 0; b < 256; ++b) {
      if (count[b] > 1) SortKeys(start, start + count[b], shift - 8, low, buffer);
      start += count[b];
    }
    return;
  }
}

// The spell text files of one run. Each is opened the first time a spell
// needs it and stays open to the end of the run, so spells that follow one
// another in a file are read on from the same buffer.
class SpellTextFiles {
 public:
  explicit SpellTextFiles(const SpellTexts& texts) : texts_(texts) {}

  // The open file of the spell's text-file number; null when it cannot be
  // opened.
  platform::TextReader* For(const SpellRecord& spell) {
    if (spell.text_file >= kSpellTextFileCount) return nullptr;
    platform::TextReader& file = files_[spell.text_file];
    if (!file.IsOpen() && !texts_.Open(spell, file)) return nullptr;
    return &file;
  }

 private:
  const SpellTexts& texts_;
  std::array<platform::TextReader, kSpellTextFileCount> files_;
};

// The shortcut's answers for the spells of a stretch of the catalogue,
// found ahead of the run in the order of their bytes in the text files:
// after a sort the catalogue's order jumps about the files, and each jump
// out of a file's buffer costs a read of it. The answers depend only on the
// bytes and on the memory free, which stays as it is over the stretch, so
// they are those the run would find spell by spell. A spell found to hold a
// keyword is tagged at once, while its node is at hand; the run then takes
// the spells in catalogue order, reads the keys after each and moves on
// from the array of the nodes without looking at them again. Where the run
// stops before the end (Esc, a failure), the tags set ahead for the spells
// it did not reach are taken back, so the catalogue ends as a run spell by
// spell leaves it; nothing is drawn meanwhile. A stretch in file order
// already is left to the run; so is what is left of one once a key is
// waiting, so that it is read at the next spell.
class GrepLookAhead {
 public:
  using Answer = GrepShortcut::Answer;
  // At most this many spells are looked at ahead at a time: their place
  // and their number in the stretch share 64 bits.
  static constexpr std::size_t kStretch = std::size_t{1} << 24;

  // Finds what it can of the answers for the spells from node on (at most
  // kStretch of them, of the left that follow; done spells of the list come
  // before node); Known tells which it found.
  void Find(SpellList& list, ListNode* node, std::size_t done, std::size_t left,
            GrepShortcut& shortcut, SpellTextFiles& files) {
    own_.clear();
    own_.shrink_to_fit();
    nodes_ = nullptr;
    count_ = 0;
    answers_.clear();
    answers_.shrink_to_fit();
    if (!shortcut.On()) return;
    std::vector<std::uint64_t> order;  // text file, byte, number in the stretch
    std::vector<std::uint64_t> sort_buffer;
    std::array<std::int64_t, kSpellTextFileCount> last{};
    last.fill(-1);
    bool in_file_order = true;
    const auto note = [&](const ListNode* n, std::size_t k) {
      const std::uint8_t text_file = SpellList::TextFileOf(n);
      const std::uint32_t position = SpellList::TextPositionOf(n);
      if (text_file < kSpellTextFileCount) {
        std::int64_t& previous = last[text_file];
        in_file_order = in_file_order && position >= previous;
        previous = position;
      }
      order.push_back((std::uint64_t{text_file} << 56) | (std::uint64_t{position} << 24) | k);
    };
    try {
      const std::size_t stretch = std::min(left, kStretch);
      // Sized once: grown by doubling, the arrays would hold up to twice
      // what they need, and more while they move.
      order.reserve(stretch);
      ListNode* const* in_order = list.NodesInOrder();
      if (in_order != nullptr && in_order[done] == node) {
        // The nodes in list order as the sort left them: read from an
        // array, they are fetched side by side, not one link after another.
        nodes_ = in_order + done;
        count_ = stretch;
        for (std::size_t k = 0; k < count_; ++k) {
          if (k + 2 * kFetchFar < count_) Fetch(nodes_[k + 2 * kFetchFar]);
          if (k + kFetchFar < count_) FetchElement(nodes_[k + kFetchFar]);
          note(nodes_[k], k);
        }
      } else {
        own_.reserve(stretch);
        list.FetchNodes();
        for (; node != nullptr && own_.size() < kStretch; node = node->next) {
          note(node, own_.size());
          own_.push_back(node);
        }
        nodes_ = own_.data();
        count_ = own_.size();
      }
      if (!in_file_order) {
        answers_.assign(count_, kNotFound);
        sort_buffer.resize(std::min(count_, kSortChunk));
      }
    } catch (const std::bad_alloc&) {
      answers_.clear();
    }
    if (answers_.empty()) {
      own_.clear();
      nodes_ = nullptr;
      count_ = 0;
      return;
    }
    // The number in the stretch, below bit 24, only tells the keys apart.
    SortKeys(order.data(), order.data() + order.size(), 56, 24, sort_buffer.data());
    for (std::size_t k = 0; k < order.size(); ++k) {
      // The node pointers come from about the array, so they are fetched
      // first, and the nodes once their pointers are in.
      if (k + 2 * kFetchAhead < order.size())
        __builtin_prefetch(&nodes_[order[k + 2 * kFetchAhead] & (kStretch - 1)]);
      if (k + kFetchAhead < order.size()) Fetch(nodes_[order[k + kFetchAhead] & (kStretch - 1)]);
      if (k % kKeyLook == 0 && platform::KeyPressed()) break;
      const std::size_t i = order[k] & (kStretch - 1);
      const SpellRecord spell = SpellList::RecordOf(nodes_[i]);
      platform::TextReader* file = files.For(spell);
      if (file == nullptr) continue;
      const Answer answer = shortcut.For(spell, *file);
      answers_[i] = static_cast<std::uint8_t>(answer);
      if (answer == Answer::kKeyword) {
        // Through the cursor, which goes back at once to the run's spell.
        list.SetCursor(nodes_[i]);
        if (!list.IsTagged()) {
          list.SetTag();
          answers_[i] = kTaggedAhead;
        }
        list.SetCursor(nodes_[0]);
      }
    }
  }

  // The answer for the i-th spell of the stretch, if it was found; a spell
  // answered kKeyword is tagged already.
  bool Known(std::size_t i) const { return i < answers_.size() && answers_[i] != kNotFound; }
  Answer At(std::size_t i) const {
    return answers_[i] == kTaggedAhead ? Answer::kKeyword : static_cast<Answer>(answers_[i]);
  }

  // Moves the list's cursor from the i-th spell of the stretch to the next.
  void Next(SpellList& list, std::size_t i) const {
    if (i + 1 < count_ && !answers_.empty()) {
      list.SetCursor(nodes_[i + 1]);
    } else {
      list.GoNext();
    }
  }

  // Clears the tags set ahead for the spells of the stretch from the i-th
  // on; the cursor stays where it is.
  void TakeBack(SpellList& list, std::size_t i) const {
    ListNode* const at = list.GetCursor();
    for (; i < answers_.size(); ++i) {
      if (answers_[i] != kTaggedAhead) continue;
      list.SetCursor(nodes_[i]);
      list.ClearTag();
    }
    list.SetCursor(at);
  }

 private:
  static constexpr std::uint8_t kNotFound = 0xFF;
  static constexpr std::uint8_t kTaggedAhead = 0xFE;  // kKeyword, and the tag set here
  static constexpr std::size_t kFetchAhead = 8;
  // How far ahead the nodes of the sort's array are fetched while only
  // their text places are read (the nodes twice as far, then their
  // elements from the pointers in them): after a sort each lies on a page
  // of its own, whose address takes the machine longer to find than the
  // few instructions spent on a node.
  static constexpr std::size_t kFetchFar = 48;
  // The keys are looked at every this many spells found ahead: a key
  // waiting ends the finding within a few microseconds, and the run, which
  // reads the keys after every spell, still sees it at the next spell.
  static constexpr std::size_t kKeyLook = 32;

  // Asks for a node and its element in the cache, without waiting for it:
  // the element follows the node's header in the same allocation, so every
  // cache line of both lies within the node's first bytes.
  static void Fetch(const ListNode* node) {
    const auto* bytes = reinterpret_cast<const char*>(node);
    constexpr std::size_t kLast = sizeof(ListNode) + kSpellElementSize - 1;
    __builtin_prefetch(bytes);
    __builtin_prefetch(bytes + kLast / 2);
    __builtin_prefetch(bytes + kLast);
  }
  // Asks for the element of a node already in the cache, by the node's
  // pointer to it (the lines Fetch asks for when the element follows the
  // node).
  static void FetchElement(const ListNode* node) {
    __builtin_prefetch(node->element);
    __builtin_prefetch(node->element + kSpellElementSize - 1);
  }
  // The nodes of the stretch in list order: the list's own array of them,
  // or own_ when it has none.
  ListNode* const* nodes_ = nullptr;
  std::size_t count_ = 0;
  std::vector<ListNode*> own_;
  std::vector<std::uint8_t> answers_;
};

}  // namespace

std::int16_t KeywordStart(const ShortString& text, std::int16_t start) {
  const auto length = static_cast<std::int16_t>(text.size());
  std::int16_t p = start < 1 ? std::int16_t{1} : start;
  while (p <= length) {
    const std::uint8_t c = text.At(static_cast<std::size_t>(p));
    if (c >= kFirstKeyChar && c <= kLastKeyChar) return p;
    ++p;
  }
  return static_cast<std::int16_t>(length + 1);
}

bool ParseKeywords(const ShortString& text, StringList& keywords) {
  const auto length = static_cast<std::int16_t>(text.size());
  std::int16_t position = 1;
  while (position <= length) {
    position = KeywordStart(text, position);
    if (position > length) break;
    const std::int16_t comma = CharPos(',', text, position);
    ShortString keyword =
        text.Copy(static_cast<std::size_t>(position), static_cast<std::size_t>(comma - position));
    for (std::size_t i = 0; i < keyword.size(); ++i)
      keyword[i] = static_cast<char>(UpCase(static_cast<std::uint8_t>(keyword[i])));
    while (!keyword.empty() && keyword[keyword.size() - 1] == ' ')
      keyword.SetLength(keyword.size() - 1);
    position = static_cast<std::int16_t>(position + static_cast<std::int16_t>(keyword.size()));
    keywords.AddString(keyword);
    if (keywords.ReadStatus() != ListStatus::kOk) return false;
  }
  return true;
}

bool TextHasKeyword(StringList& lines, StringList& keywords) {
  KeywordMatcher matcher(keywords);
  return matcher.TextHasKeyword(lines);
}

bool GrepSpells(SpellList& catalogue, StringList& keywords, const SpellTexts& texts) {
  if (platform::TheMemory().LargestFreeBlock() < kRunMemory) return false;
  bool cancelled = false;
  bool missing_file = false;
  bool refused = false;
  {
    StringList text;
    KeywordMatcher matcher(keywords);
    GrepShortcut shortcut(matcher);
    SpellTextFiles files(texts);
    GrepLookAhead ahead;
    std::size_t in_stretch = GrepLookAhead::kStretch;
    std::size_t done = 0;  // spells of the run so far
    catalogue.GoFirst();
    while (!catalogue.AtEnd() && !cancelled) {
      text.Clear();
      if (in_stretch == GrepLookAhead::kStretch) {
        ahead.Find(catalogue, catalogue.GetCursor(), done,
                   static_cast<std::size_t>(catalogue.GetCount()) - done, shortcut, files);
        in_stretch = 0;
      }
      const std::size_t here = in_stretch++;

      // A spell answered ahead has its file open, and is tagged if it
      // holds a keyword.
      const bool known = ahead.Known(here);
      GrepShortcut::Answer answer = known ? ahead.At(here) : GrepShortcut::Answer::kFormat;
      SpellRecord spell;
      platform::TextReader* file = nullptr;
      if (!known || answer == GrepShortcut::Answer::kFormat) {
        spell = catalogue.CurrentSpell();
        file = files.For(spell);
        if (file == nullptr) {
          missing_file = true;
          break;
        }
        if (!known) answer = shortcut.For(spell, *file);
      }
      if (answer == GrepShortcut::Answer::kKeyword) {
        if (!known) catalogue.SetTag();
      } else if (answer == GrepShortcut::Answer::kFormat) {
        const SpellTextEnd end = FormatSpellTextFrom(*file, spell, text);
        refused = end == SpellTextEnd::kListRefused;
        // A text file that cannot be read is one that cannot be opened.
        missing_file = end == SpellTextEnd::kUnreadable;
        if (refused || missing_file) break;

        if (matcher.TextHasKeyword(text)) catalogue.SetTag();
      }

      // Every waiting key is read; only the last one decides.
      while (platform::KeyPressed()) {
        const platform::PcKey key = platform::ReadKey();
        cancelled = !key.Extended() && key.code == platform::kKeyEsc;
      }
      ahead.Next(catalogue, here);
      ++done;
    }
    // The spell the run stopped at, when it did not come to the end, and
    // those after it were not done.
    if (missing_file || refused) ahead.TakeBack(catalogue, in_stretch - 1);
    if (cancelled) ahead.TakeBack(catalogue, in_stretch);
  }
  if (refused) return false;
  if (missing_file) MessageBox("Error reading spell file.");
  if (cancelled) MessageBox("Search canceled.");
  return true;
}

namespace {

// The prompt, the keywords and the run of GrepControl; false when one fails.
bool AskAndGrep(SpellList& catalogue, const SpellTexts& texts) {
  const std::optional<PromptAnswer> answer =
      PromptBox("Type the keywords separated by commas", kKeywordsWidth, ShortString());
  if (!answer) return false;
  const ShortString& typed = answer->text;
  if (typed.empty() || answer->last_key == platform::kKeyEsc) {
    MessageBox("Options canceled.");
    return true;
  }
  if (platform::TheMemory().LargestFreeBlock() < kParseMemory) return false;
  StringList keywords;
  if (!ParseKeywords(typed, keywords)) return false;
  if (keywords.GetCount() == 0) {
    MessageBox("No keys found.");
    return true;
  }
  return GrepSpells(catalogue, keywords, texts);
}

}  // namespace

bool GrepControl(TagList& main_window, SpellList& catalogue, const SpellTexts& texts) {
  if (!CatalogueHasSpells(catalogue)) return true;
  const bool done = AskAndGrep(catalogue, texts);
  main_window.Draw();
  return done;
}

}  // namespace grimwell
