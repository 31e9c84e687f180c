// ShortString: the length-prefixed string of the system. One length byte and
// at most 255 characters; a declared maximum cuts every assignment, and every
// concatenation is cut at 255 characters.
#pragma once

#include <algorithm>
#include <compare>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string>
#include <string_view>

namespace grimwell {

// Compares a and b byte by byte as unsigned values; returns -1, 0 or 1 as a
// sorts before, with or after b. A prefix sorts before the longer text.
inline int CompareShortBytes(std::string_view a, std::string_view b) {
  const std::size_t n = std::min(a.size(), b.size());
  for (std::size_t i = 0; i < n; ++i) {
    const auto x = static_cast<unsigned char>(a[i]);
    const auto y = static_cast<unsigned char>(b[i]);
    if (x != y) return x < y ? -1 : 1;
  }
  if (a.size() == b.size()) return 0;
  return a.size() < b.size() ? -1 : 1;
}

template <std::size_t Max = 255>
class BasicShortString {
  static_assert(Max >= 1 && Max <= 255, "a ShortString holds 1 to 255 characters");

 public:
  static constexpr std::size_t kMax = Max;

  BasicShortString() = default;
  BasicShortString(std::string_view s) { Assign(s); }  // NOLINT: implicit by design
  BasicShortString(const char* s) { Assign(std::string_view(s)); }
  BasicShortString(const std::string& s) { Assign(std::string_view(s)); }
  template <std::size_t M>
  BasicShortString(const BasicShortString<M>& other) {  // NOLINT
    Assign(other.view());
  }

  void Assign(std::string_view s) {
    len_ = static_cast<std::uint8_t>(std::min(s.size(), Max));
    if (len_ != 0) std::memcpy(buf_, s.data(), len_);
  }

  std::size_t size() const { return len_; }
  std::size_t length() const { return len_; }
  bool empty() const { return len_ == 0; }
  const char* data() const { return buf_; }
  char* data() { return buf_; }
  std::string_view view() const { return std::string_view(buf_, len_); }
  std::string str() const { return std::string(buf_, len_); }
  operator std::string_view() const { return view(); }  // NOLINT

  // Returns the character at 0-based index i (or a reference to it),
  // unchecked.
  char operator[](std::size_t i) const { return buf_[i]; }
  char& operator[](std::size_t i) { return buf_[i]; }
  // Returns the character at 1-based position pos; 0 outside the text.
  std::uint8_t At(std::size_t pos) const {
    return (pos >= 1 && pos <= len_) ? static_cast<std::uint8_t>(buf_[pos - 1]) : 0;
  }

  // Cuts or extends the text (an extension shows whatever bytes lie there,
  // defined only where they were written before).
  void SetLength(std::size_t n) { len_ = static_cast<std::uint8_t>(std::min(n, Max)); }

  BasicShortString& Append(std::string_view s) {
    const std::size_t room = Max - len_;
    const std::size_t n = std::min(room, s.size());
    if (n != 0) std::memcpy(buf_ + len_, s.data(), n);
    len_ = static_cast<std::uint8_t>(len_ + n);
    return *this;
  }
  BasicShortString& Append(char c) { return Append(std::string_view(&c, 1)); }
  BasicShortString& operator+=(std::string_view s) { return Append(s); }
  BasicShortString& operator+=(char c) { return Append(c); }

  // Returns count characters from 1-based position pos on (a pos below 1
  // counts as 1), cut at the end of the text; empty past it.
  BasicShortString Copy(std::size_t pos, std::size_t count) const {
    if (pos < 1) pos = 1;
    if (pos > len_) return BasicShortString();
    return BasicShortString(view().substr(pos - 1, count));
  }
  // Deletes count characters from 1-based position pos on, cut at the end
  // of the text; nothing for a pos outside the text.
  void Delete(std::size_t pos, std::size_t count) {
    if (pos < 1 || pos > len_ || count == 0) return;
    const std::size_t start = pos - 1;
    const std::size_t n = std::min(count, len_ - start);
    std::memmove(buf_ + start, buf_ + start + n, len_ - start - n);
    len_ = static_cast<std::uint8_t>(len_ - n);
  }
  // Inserts src before 1-based position pos (held within 1 and the length
  // + 1); the result is cut at the maximum.
  void Insert(std::string_view src, std::size_t pos) {
    if (pos < 1) pos = 1;
    if (pos > static_cast<std::size_t>(len_) + 1) pos = static_cast<std::size_t>(len_) + 1;
    std::string all = str();
    all.insert(pos - 1, src);
    Assign(all);
  }

  // Writes the stored form: length byte followed by the characters.
  void ToBytes(std::uint8_t* out) const {
    out[0] = len_;
    if (len_ != 0) std::memcpy(out + 1, buf_, len_);
  }
  static BasicShortString FromBytes(const std::uint8_t* in) {
    BasicShortString s;
    s.Assign(std::string_view(reinterpret_cast<const char*>(in + 1), in[0]));
    return s;
  }

 private:
  std::uint8_t len_ = 0;
  char buf_[Max];  // only the first len_ bytes are ever read
};

using ShortString = BasicShortString<255>;

template <std::size_t A, std::size_t B>
bool operator==(const BasicShortString<A>& a, const BasicShortString<B>& b) {
  return a.view() == b.view();
}
template <std::size_t A>
bool operator==(const BasicShortString<A>& a, std::string_view b) {
  return a.view() == b;
}
template <std::size_t A>
bool operator==(const BasicShortString<A>& a, const char* b) {
  return a.view() == std::string_view(b);
}
template <std::size_t A, std::size_t B>
std::strong_ordering operator<=>(const BasicShortString<A>& a, const BasicShortString<B>& b) {
  return CompareShortBytes(a.view(), b.view()) <=> 0;
}

template <std::size_t A, std::size_t B>
ShortString operator+(const BasicShortString<A>& a, const BasicShortString<B>& b) {
  ShortString r(a);
  r.Append(b.view());
  return r;
}
template <std::size_t A>
ShortString operator+(const BasicShortString<A>& a, std::string_view b) {
  ShortString r(a);
  r.Append(b);
  return r;
}
template <std::size_t A>
ShortString operator+(const BasicShortString<A>& a, const char* b) {
  return a + std::string_view(b);
}
template <std::size_t A>
ShortString operator+(std::string_view a, const BasicShortString<A>& b) {
  ShortString r(a);
  r.Append(b.view());
  return r;
}
template <std::size_t A>
ShortString operator+(const char* a, const BasicShortString<A>& b) {
  return std::string_view(a) + b;
}
template <std::size_t A>
ShortString operator+(const BasicShortString<A>& a, char c) {
  ShortString r(a);
  r.Append(c);
  return r;
}

}  // namespace grimwell
