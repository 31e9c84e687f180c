#include "commands/grep_control.h"

#include <algorithm>
#include <array>
#include <bit>
#include <cstring>
#include <memory>
#include <new>
#include <string>
#include <string_view>
#include <vector>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

#include "catalogue/spell_text.h"
#include "platform/dos_file.h"
#include "platform/keys.h"
#include "platform/machine.h"
#include "platform/memory.h"
#include "shell/text_utils.h"
#include "ui/boxes.h"

namespace grimwell {
namespace {

constexpr std::int16_t kKeywordsWidth = 70;
// Memory the keyword list needs before parsing, and the run before it starts.
constexpr std::int64_t kParseMemory = 4;
constexpr std::int64_t kRunMemory = 18;

constexpr std::uint8_t kFirstKeyChar = 49;  // "1"
constexpr std::uint8_t kLastKeyChar = 121;  // "y"

// The letters a to z upper-cased, every other byte unchanged.
constexpr std::array<char, 256> MakeUpperTable() {
  std::array<char, 256> table{};
  for (int c = 0; c < 256; ++c) {
    const int u = (c >= 'a' && c <= 'z') ? c - 'a' + 'A' : c;
    table[static_cast<std::size_t>(c)] = static_cast<char>(static_cast<unsigned char>(u));
  }
  return table;
}
constexpr std::array<char, 256> kUpper = MakeUpperTable();

// The letters a to z of n bytes upper-cased into out: sixteen bytes at a
// time where the processor compares that many at once (a byte between "a"
// and "z", compared as signed bytes so none from 80h up, loses 20h), then
// eight at a time (in each byte below 80h that lies between "a" and "z",
// bit 5 is cleared), then one by one. Nothing is read past in + n.
void UpperCase(const std::uint8_t* in, std::size_t n, char* out) {
  std::size_t i = 0;
#if defined(__SSE2__)
  const __m128i before_a = _mm_set1_epi8('a' - 1);
  const __m128i after_z = _mm_set1_epi8('z' + 1);
  const __m128i case_bit = _mm_set1_epi8(0x20);
  for (; i + 16 <= n; i += 16) {
    const __m128i x = _mm_loadu_si128(reinterpret_cast<const __m128i*>(in + i));
    const __m128i lower = _mm_and_si128(_mm_cmpgt_epi8(x, before_a), _mm_cmpgt_epi8(after_z, x));
    _mm_storeu_si128(reinterpret_cast<__m128i*>(out + i),
                     _mm_sub_epi8(x, _mm_and_si128(lower, case_bit)));
  }
#endif
  constexpr std::uint64_t kLow7 = 0x7F7F7F7F7F7F7F7FULL;
  constexpr std::uint64_t kHigh = 0x8080808080808080ULL;
  constexpr std::uint64_t kFromA = 0x1F1F1F1F1F1F1F1FULL;  // 80h - "a"
  constexpr std::uint64_t kPastZ = 0x0505050505050505ULL;  // 80h - ("z" + 1)
  for (; i + 8 <= n; i += 8) {
    std::uint64_t x;
    std::memcpy(&x, in + i, 8);
    const std::uint64_t h = x & kLow7;
    const std::uint64_t lower = (h + kFromA) & ~(h + kPastZ) & ~x & kHigh;
    x ^= lower >> 2;
    std::memcpy(out + i, &x, 8);
  }
  for (; i < n; ++i) out[i] = kUpper[in[i]];
}

// The C library's copy, which is quick for a short line: memmove, since a
// memcpy of a length the compiler knows to be below 256 becomes a string
// instruction that is slow to start.
void CopyBytes(char* to, const std::uint8_t* from, std::size_t n) {
  std::memmove(to, from, n);
}

// The letters a to z of text upper-cased in place, where text holds 16
// bytes more than n that may be changed too.
void UpperCaseWhole(char* text, std::size_t n) {
#if defined(__SSE2__)
  const __m128i before_a = _mm_set1_epi8('a' - 1);
  const __m128i after_z = _mm_set1_epi8('z' + 1);
  const __m128i case_bit = _mm_set1_epi8(0x20);
  for (std::size_t i = 0; i < n; i += 16) {
    auto* at = reinterpret_cast<__m128i*>(text + i);
    const __m128i x = _mm_loadu_si128(at);
    const __m128i lower = _mm_and_si128(_mm_cmpgt_epi8(x, before_a), _mm_cmpgt_epi8(after_z, x));
    _mm_storeu_si128(at, _mm_sub_epi8(x, _mm_and_si128(lower, case_bit)));
  }
#else
  UpperCase(reinterpret_cast<const std::uint8_t*>(text), n, text);
#endif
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

  // Whether one of the keywords occurs in n bytes (any, as they lie in a
  // file) upper-cased; true too when they do not fit the room, or there is
  // none (so a caller takes the sure way).
  bool RawHasKeyword(const std::uint8_t* bytes, std::size_t n) {
    if (!text_ || n > kTextRoom) return true;
    char* const text = text_.get();
    UpperCase(bytes, n, text);
    std::memset(text + n, 0, kLoad);
    for (const std::string& key : keys_) {
      if (Contains(text, n, key)) return true;
    }
    return false;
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
  static constexpr std::size_t kLoad = 16;
  static constexpr char kJoin = '\n';
  static constexpr std::size_t kTextRoom = 64 * 1024;

  // At most 255 bytes upper-cased, against every keyword in list order.
  bool BytesHaveKeyword(const std::uint8_t* bytes, std::size_t n) const {
    // The line upper-cased, with zeros after it for the 16-byte loads of
    // the search.
    alignas(16) char upper[255 + kLoad];
    UpperCase(bytes, n, upper);
    std::memset(upper + n, 0, kLoad);
    for (const std::string& key : keys_) {
      if (Contains(upper, n, key)) return true;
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
    UpperCaseWhole(text, used);
    found_ = false;
    for (const std::string& key : keys_) {
      if (Contains(text, used, key)) {
        found_ = true;
        break;
      }
    }
    return true;
  }

  // Whether key occurs in the n bytes of line, which has kLoad readable
  // bytes after its end. The places where the key's first and last bytes
  // both stand are found sixteen at a time; the rest of the key is compared
  // only there.
  static bool Contains(const char* line, std::size_t n, const std::string& key) {
    const std::size_t m = key.size();
    if (m == 0) return true;
    if (m > n) return false;
#if defined(__SSE2__)
    const std::size_t last = n - m;  // the last place the key can start
    const __m128i first = _mm_set1_epi8(key[0]);
    const __m128i closing = _mm_set1_epi8(key[m - 1]);
    for (std::size_t i = 0; i <= last; i += kLoad) {
      const __m128i a = _mm_loadu_si128(reinterpret_cast<const __m128i*>(line + i));
      const __m128i b = _mm_loadu_si128(reinterpret_cast<const __m128i*>(line + i + m - 1));
      auto hits = static_cast<unsigned>(
          _mm_movemask_epi8(_mm_and_si128(_mm_cmpeq_epi8(a, first), _mm_cmpeq_epi8(b, closing))));
      if (last - i < kLoad - 1) hits &= (1u << (last - i + 1)) - 1;
      while (hits != 0) {
        const std::size_t at = i + static_cast<std::size_t>(std::countr_zero(hits));
        if (m <= 2 || std::memcmp(line + at + 1, key.data() + 1, m - 2) == 0) return true;
        hits &= hits - 1;
      }
    }
    return false;
#else
    return std::string_view(line, n).find(key) != std::string_view::npos;
#endif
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

// Tells before a spell is formatted that its description cannot hold any
// keyword, so the grep need not format it. The lines that come from the
// record (name, schools, reversible, level) are made and searched as the
// formatter makes them; every other line is a line of the text file, cut
// at 255 characters, with an attribute line's markup put in. So when no
// keyword can overlap that markup, a keyword in such a line stands in the
// file's bytes that the formatter reads, and where these hold none (found
// by the formatter's own reading rules, without copying a line) nor do the
// lines. The test answers "cannot" only when formatting could not fail
// either (the bytes read without error, and memory for every line).
class CannotMatchTest {
 public:
  explicit CannotMatchTest(KeywordMatcher& matcher) : matcher_(matcher) {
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

  bool CannotMatch(const SpellRecord& spell, platform::TextReader& file) {
    if (!on_) return false;
    if (level_hit_[spell.Level] || (spell.IsReversible() && reversible_hit_) ||
        SchoolsHit(spell.Schools) || matcher_.LineHasKeyword(TitleLine(spell))) {
      return false;
    }
    if (!TextSeek(file, spell.TextPosition)) return false;
    const std::uint8_t* data = nullptr;
    std::size_t size = 0;
    std::size_t length = 0;
    int lines = 0;
    for (std::size_t want = kFirstLook;; want *= 2) {
      bool at_end = false;
      if (!file.Buffered(want, data, size, at_end)) return false;
      if (SpellTextExtent(data, size, at_end, spell.IsReversible(), length, lines)) break;
      if (at_end || size >= file.BufferSize()) return false;  // longer than the buffer
    }
    const std::int64_t room = (lines + kRecordLines) * NodeBudget(256);
    if (platform::TheMemory().LargestFreeBlock() < room) return false;
    return !matcher_.RawHasKeyword(data, length);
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

// The spell text files of one run. Each is opened the first time a spell
// needs it and stays open to the end of the run, so spells that follow one
// another in a file are read on from the same buffer.
class SpellTextFiles {
 public:
  // The open file of the spell's text-file number; null when it cannot be
  // opened.
  platform::TextReader* For(const SpellRecord& spell) {
    if (spell.TextFile >= kSpellTextFileCount) return nullptr;
    platform::TextReader& file = files_[spell.TextFile];
    if (!file.IsOpen() && !OpenSpellText(spell, file)) return nullptr;
    return &file;
  }

 private:
  std::array<platform::TextReader, kSpellTextFileCount> files_;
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

void ParseKeywords(const ShortString& text, StringList& keywords, bool& failed) {
  failed = false;
  const auto length = static_cast<std::int16_t>(text.size());
  std::int16_t position = 1;
  while (position <= length && !failed) {
    position = KeywordStart(text, position);
    if (position > length) break;
    const std::int16_t comma = CharPos(',', text, position);
    ShortString keyword =
        text.Copy(static_cast<std::size_t>(position), static_cast<std::size_t>(comma - position));
    for (std::size_t i = 0; i < keyword.size(); ++i)
      keyword[i] = kUpper[static_cast<std::uint8_t>(keyword[i])];
    while (!keyword.empty() && keyword[keyword.size() - 1] == ' ')
      keyword.SetLength(keyword.size() - 1);
    position = static_cast<std::int16_t>(position + static_cast<std::int16_t>(keyword.size()));
    keywords.AddString(keyword);
    failed = keywords.ReadStatus() != kListOk;
  }
}

bool TextHasKeyword(StringList& lines, StringList& keywords) {
  KeywordMatcher matcher(keywords);
  return matcher.TextHasKeyword(lines);
}

void GrepSpells(SpellList& catalogue, StringList& keywords, bool& failed) {
  failed = false;
  if (platform::TheMemory().LargestFreeBlock() < kRunMemory) {
    failed = true;
    return;
  }
  bool cancelled = false;
  bool missing_file = false;
  {
    StringList text;
    KeywordMatcher matcher(keywords);
    CannotMatchTest cannot_match(matcher);
    SpellTextFiles files;
    catalogue.GoFirst();
    while (!catalogue.AtEnd() && !cancelled && !failed) {
      text.GoFirst();
      text.DeleteToEnd();
      text.ReadStatus();

      const SpellRecord spell = catalogue.CurrentSpell();
      platform::TextReader* file = files.For(spell);
      if (file == nullptr) {
        missing_file = true;
        break;
      }
      if (!cannot_match.CannotMatch(spell, *file)) {
        bool file_failed = false;
        bool read_failed = false;
        FormatSpellTextFrom(*file, spell, text, file_failed, read_failed);
        failed = read_failed;
        if (failed) break;
        // A text file that cannot be read is one that cannot be opened.
        if (file_failed) {
          missing_file = true;
          break;
        }

        if (matcher.TextHasKeyword(text)) catalogue.SetTag();
      }

      // Every waiting key is read; only the last one decides.
      while (platform::KeyPressed()) {
        const platform::PcKey key = platform::ReadKey();
        cancelled = !key.Extended() && key.code == platform::kKeyEsc;
      }
      catalogue.GoNext();
    }
  }
  if (missing_file) MessageBox("Error reading spell file.");
  if (cancelled) MessageBox("Search canceled.");
}

void grepControl(TagList& mainWindow, SpellList& catalogue, bool& failed) {
  failed = false;
  if (catalogue.GetCount() == 0) {
    MessageBox("No data stored!");
    return;
  }
  ShortString typed;
  std::uint8_t last_key = 0;
  PromptBox("Type the keywords separated by commas", kKeywordsWidth, ShortString(), typed, last_key,
            failed);
  if (!failed) {
    if (typed.empty() || last_key == platform::kKeyEsc) {
      MessageBox("Options canceled.");
    } else if (platform::TheMemory().LargestFreeBlock() < kParseMemory) {
      failed = true;
    } else {
      StringList keywords;
      ParseKeywords(typed, keywords, failed);
      if (!failed) {
        if (keywords.GetCount() == 0) {
          MessageBox("No keys found.");
        } else {
          GrepSpells(catalogue, keywords, failed);
        }
      }
    }
  }
  mainWindow.Draw();
}

}  // namespace grimwell
