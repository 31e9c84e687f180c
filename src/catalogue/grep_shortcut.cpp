#include "catalogue/grep_shortcut.h"

#include <algorithm>

#include "catalogue/spell_text.h"
#include "lists/linked_list.h"
#include "pc/memory.h"

namespace grimwell {
namespace {

constexpr std::int8_t kUnknown = -1;
// The bytes first asked of the text file for an entry; doubled until the
// entry lies whole in them.
constexpr std::size_t kFirstLook = 2 * 1024;
// The lines of a description that come from the record, at most: name,
// schools, reversible, the empty line, level.
constexpr int kRecordLines = 6;
// A node of the line list: a line of at most 255 characters and its length.
constexpr std::uint16_t kLineElement = 256;

}  // namespace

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

GrepShortcut::GrepShortcut(KeywordMatcher& matcher) : matcher_(matcher) {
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

bool GrepShortcut::RecordHit(const SpellRecord& spell) {
  return level_hit_[spell.level] || (spell.IsReversible() && reversible_hit_) ||
         SchoolsHit(spell.schools) || matcher_.LineHasKeyword(TitleLine(spell));
}

bool GrepShortcut::SchoolsHit(SchoolSet set) {
  std::int8_t& hit = school_hit_[set & ((1u << kSchoolCount) - 1)];
  if (hit == kUnknown) hit = matcher_.LineHasKeyword(SchoolsLine(set)) ? 1 : 0;
  return hit == 1;
}

GrepShortcut::Answer GrepShortcut::ForText(platform::TextReader& file, std::uint32_t position,
                                           bool reversible, bool record_hit) {
  if (!TextSeek(file, position)) return Answer::kFormat;
  const std::uint8_t* data = nullptr;
  std::size_t size = 0;
  SpellTextSpan span;
  for (std::size_t want = kFirstLook;; want *= 2) {
    bool at_end = false;
    if (!file.Buffered(want, data, size, at_end)) return Answer::kFormat;
    if (SpellTextExtent({data, size}, at_end, reversible, span)) break;
    if (at_end || size >= file.BufferSize()) return Answer::kFormat;  // longer than the buffer
  }
  const std::int64_t room = (span.lines + kRecordLines) * NodeBudget(kLineElement);
  if (pc::TheMemory().LargestFreeBlock() < room) return Answer::kFormat;
  if (record_hit) return Answer::kKeyword;
  switch (matcher_.SearchRaw(data, span.length, span.body)) {
    case KeywordMatcher::Raw::kNone:
      return Answer::kNoKeyword;
    case KeywordMatcher::Raw::kSure:
      return Answer::kKeyword;
    case KeywordMatcher::Raw::kMaybe:
      break;
  }
  return Answer::kFormat;
}

}  // namespace grimwell
