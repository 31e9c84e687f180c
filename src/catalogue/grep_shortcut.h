// The keyword grep's shortcut: what a spell's description holds, told from
// the bytes of its entry in the text file without formatting it, where that
// is sure.
//
// The lines that come from the record (name, schools, reversible, level)
// are made and searched as the formatter makes them; every other line is a
// line of the text file, cut at 255 characters, with an attribute line's
// markup put in. So when no keyword can overlap that markup, a keyword in
// such a line stands in the bytes of the entry (found by the entry's own
// walk, spell_text_walk.h, with nothing copied): where these hold none, nor
// does the description; and a keyword within the first 255 characters of a
// body line (appended as read) is in it. The answer is to format unless
// formatting could not fail either: the bytes read without error, and
// there is memory for every line.
#pragma once

#include <array>
#include <cstdint>
#include <string_view>
#include <vector>

#include "catalogue/keyword_match.h"
#include "catalogue/spell_record.h"
#include "platform/text_reader.h"

namespace grimwell {

// Reports whether a keyword, set anywhere over the text mark, agrees with
// it in every byte where the two overlap (at least one): it could then hold
// part of that markup where the markup stands in a line.
bool CouldOverlap(std::string_view key, std::string_view mark);

class GrepShortcut {
 public:
  enum class Answer { kNoKeyword, kKeyword, kFormat };

  // Works out, once, what the keywords say of the lines a record alone
  // makes (levels, reversible), and whether the shortcut is on. The matcher
  // stays the caller's, and is used by For.
  explicit GrepShortcut(KeywordMatcher& matcher);

  // Reports whether the shortcut is on: false when no answer but kFormat is
  // ever given (a keyword that could overlap the markup, or no room to
  // search the bytes in).
  bool On() const { return on_; }

  // Returns the answer for a spell whose text file is open in file (its
  // read position moves); kFormat when the shortcut is off.
  Answer For(const SpellRecord& spell, platform::TextReader& file) {
    if (!on_) return Answer::kFormat;
    return ForText(file, spell.text_position, spell.IsReversible(), RecordHit(spell));
  }
  // RecordHit and ForText do what For does, in two parts: RecordHit reports
  // whether a keyword lies in one of the lines that come from the record,
  // and ForText returns the answer from the bytes of the entry at position
  // in file, given that. Only when On.
  bool RecordHit(const SpellRecord& spell);
  Answer ForText(platform::TextReader& file, std::uint32_t position, bool reversible,
                 bool record_hit);

 private:
  bool SchoolsHit(SchoolSet set);

  KeywordMatcher& matcher_;
  bool on_ = false;
  bool reversible_hit_ = false;
  std::array<bool, 256> level_hit_{};
  std::vector<std::int8_t> school_hit_;  // by the school bits: -1 not yet known
};

}  // namespace grimwell
