// Searching bytes for a text with the letters a to z folded to A to Z: the
// folding (UpCase on every byte) and the search, both of which take sixteen
// bytes at a time where the processor compares that many at once.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string_view>

namespace grimwell {

// The bytes that must be readable after the end of a text that FindText
// searches or UpCaseInPlace changes: each loads sixteen bytes at a time.
inline constexpr std::size_t kTextSearchSlack = 16;

// What FindText gives when the key does not occur.
inline constexpr std::size_t kTextNotFound = static_cast<std::size_t>(-1);

// Writes each of the n bytes at in, upper-cased as UpCase does, to out.
// Nothing is read past in + n, nothing written past out + n.
void UpCaseBytes(const std::uint8_t* in, std::size_t n, char* out);

// Upper-cases the n bytes of text in place as UpCase does, where text holds
// kTextSearchSlack bytes more than n that may be changed too.
void UpCaseInPlace(char* text, std::size_t n);

// Returns where key first occurs in the n bytes of text, which has
// kTextSearchSlack readable bytes after its end; kTextNotFound when it does
// not. An empty key occurs at 0. The bytes are compared as they are: fold
// both first.
std::size_t FindText(const char* text, std::size_t n, std::string_view key);

// Tells whether key occurs in the n bytes of text, as FindText finds it.
inline bool ContainsText(const char* text, std::size_t n, std::string_view key) {
  return FindText(text, n, key) != kTextNotFound;
}

}  // namespace grimwell
