// Keywords against the lines of a spell's description: the keyword grep's
// test, on the lines as the formatter makes them, or on a spell's bytes as
// they lie in its text file. The letters a to z of the lines are folded to
// A to Z; the keywords are taken as they stand (the grep's keywords are
// upper-cased already).
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "base/short_string.h"
#include "lists/string_list.h"

namespace grimwell {

// The keywords of one run, copied out of their list once, so every line of
// every spell is tested without walking the list again.
class KeywordMatcher {
 public:
  // Copies the keywords out of their list, in list order; the list's cursor
  // moves.
  explicit KeywordMatcher(StringList& keywords);

  // Reports whether one line (a stored string: length byte, then the
  // characters) holds a keyword, trying every keyword in list order; the
  // first hit ends the test.
  bool LineHasKeyword(const std::uint8_t* stored) const;
  bool LineHasKeyword(const ShortString& line) const;

  // Reports whether a keyword occurs in one of the lines; their cursor
  // moves.
  bool TextHasKeyword(StringList& lines);

  // SearchRaw searches the n bytes of a spell's text, as they lie in its
  // file, for the keywords: it returns kNone when none occurs in them;
  // kSure when one lies whole in a line that starts at or after body
  // (counted from the bytes' start) and within that line's first 255
  // characters (such a line stands as read in the description); kMaybe
  // otherwise, and when the bytes are more than the matcher holds at once.
  enum class Raw { kNone, kSure, kMaybe };
  Raw SearchRaw(const std::uint8_t* bytes, std::size_t n, std::size_t body);
  // Reports whether SearchRaw can answer at all: false when no room could
  // be had for the bytes, or a keyword holds a line end.
  bool CanSearchRaw() const { return text_ != nullptr; }

  const std::vector<std::string>& Keys() const { return keys_; }

 private:
  bool BytesHaveKeyword(const std::uint8_t* bytes, std::size_t n) const;
  bool TextHasKeywordJoined(StringList& lines, bool& found);
  bool AnyKeyIn(const char* text, std::size_t n) const;

  std::vector<std::string> keys_;
  std::unique_ptr<char[]> text_;  // room for the lines joined; null: line by line
};

}  // namespace grimwell
