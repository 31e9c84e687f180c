#include "catalogue/keyword_match.h"

#include <cstring>
#include <new>

#include "base/text_search.h"

namespace grimwell {
namespace {

constexpr std::size_t kLoad = kTextSearchSlack;
// The byte the lines are joined by when they are searched as one text: no
// keyword that holds it is searched that way, so none fits across two lines.
constexpr char kJoin = '\n';
// The most bytes searched as one text.
constexpr std::size_t kTextRoom = 64 * 1024;

// Copies n bytes with the C library's copy, which is quick for a short
// line: memmove, since a memcpy of a length the compiler knows to be below
// 256 becomes a string instruction that is slow to start.
void CopyBytes(char* to, const std::uint8_t* from, std::size_t n) {
  std::memmove(to, from, n);
}

// Reports whether the m bytes at text + at lie in one line of DOS text that
// starts at text or after it, within the line's first 255 characters (an
// end-of-file byte ends the line too).
bool InOneLine(const char* text, std::size_t at, std::size_t m) {
  std::size_t start = at;
  while (start > 0 && text[start - 1] != '\r' && text[start - 1] != '\n') --start;
  if (at + m - start > ShortString::kMax) return false;
  for (std::size_t i = start; i < at + m; ++i) {
    if (text[i] == '\r' || text[i] == '\n' || text[i] == 26) return false;
  }
  return true;
}

}  // namespace

KeywordMatcher::KeywordMatcher(StringList& keywords) {
  for (keywords.GoFirst(); !keywords.AtEnd(); keywords.GoNext()) {
    const std::uint8_t* text = keywords.CurrentText();
    if (text != nullptr) keys_.emplace_back(reinterpret_cast<const char*>(text + 1), text[0]);
  }
  keywords.ReadStatus();
  bool joinable = true;
  for (const std::string& key : keys_) joinable = joinable && key.find(kJoin) == std::string::npos;
  if (joinable) text_.reset(new (std::nothrow) char[kTextRoom + kLoad]);
}

bool KeywordMatcher::AnyKeyIn(const char* text, std::size_t n) const {
  for (const std::string& key : keys_) {
    if (ContainsText(text, n, key)) return true;
  }
  return false;
}

bool KeywordMatcher::LineHasKeyword(const std::uint8_t* stored) const {
  return BytesHaveKeyword(stored + 1, stored[0]);
}

bool KeywordMatcher::LineHasKeyword(const ShortString& line) const {
  return BytesHaveKeyword(reinterpret_cast<const std::uint8_t*>(line.data()), line.size());
}

bool KeywordMatcher::BytesHaveKeyword(const std::uint8_t* bytes, std::size_t n) const {
  // The line upper-cased, with zeros after it for the sixteen-byte loads of
  // the search.
  alignas(16) char upper[ShortString::kMax + kLoad];
  UpCaseBytes(bytes, n, upper);
  std::memset(upper + n, 0, kLoad);
  return AnyKeyIn(upper, n);
}

bool KeywordMatcher::TextHasKeyword(StringList& lines) {
  bool found = false;
  if (text_ && TextHasKeywordJoined(lines, found)) return found;
  for (lines.GoFirst(); !lines.AtEnd() && !found; lines.GoNext()) {
    const std::uint8_t* text = lines.CurrentText();
    if (text != nullptr) found = LineHasKeyword(text);
  }
  return found;
}

// Joins the lines by kJoin into one text, upper-cases it and searches it
// for every keyword at once, setting found. Returns false, with found left
// alone, when the lines do not fit the room.
bool KeywordMatcher::TextHasKeywordJoined(StringList& lines, bool& found) {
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
  found = AnyKeyIn(text, used);
  return true;
}

KeywordMatcher::Raw KeywordMatcher::SearchRaw(const std::uint8_t* bytes, std::size_t n,
                                              std::size_t body) {
  if (!text_ || n > kTextRoom) return Raw::kMaybe;
  char* const text = text_.get();
  UpCaseBytes(bytes, n, text);
  std::memset(text + n, 0, kLoad);
  if (!AnyKeyIn(text, n)) return Raw::kNone;
  for (const std::string& key : keys_) {
    const std::size_t at = FindText(text + body, n - body, key);
    if (at != kTextNotFound && InOneLine(text + body, at, key.size())) return Raw::kSure;
  }
  return Raw::kMaybe;
}

}  // namespace grimwell
