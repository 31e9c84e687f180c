#include "base/text_search.h"

#include <array>
#include <bit>
#include <cstring>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

#include "base/text_utils.h"

namespace grimwell {
namespace {

constexpr std::array<char, 256> MakeUpCaseTable() {
  std::array<char, 256> table{};
  for (int c = 0; c < 256; ++c) {
    table[static_cast<std::size_t>(c)] = static_cast<char>(UpCase(static_cast<std::uint8_t>(c)));
  }
  return table;
}
constexpr std::array<char, 256> kUpCase = MakeUpCaseTable();

}  // namespace

// Upper-cases sixteen bytes at a time where the processor compares that
// many at once (a byte between "a" and "z", compared as signed bytes so
// none from 80h up, loses 20h), then eight at a time (in each byte below
// 80h that lies between "a" and "z", bit 5 is cleared), then one by one.
void UpCaseBytes(const std::uint8_t* in, std::size_t n, char* out) {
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
  for (; i < n; ++i) out[i] = kUpCase[in[i]];
}

void UpCaseInPlace(char* text, std::size_t n) {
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
  UpCaseBytes(reinterpret_cast<const std::uint8_t*>(text), n, text);
#endif
}

// Finds the places where the key's first and last bytes both stand sixteen
// at a time, and compares the rest of the key only there.
std::size_t FindText(const char* text, std::size_t n, std::string_view key) {
  const std::size_t m = key.size();
  if (m == 0) return 0;
  if (m > n) return kTextNotFound;
#if defined(__SSE2__)
  constexpr std::size_t kLoad = kTextSearchSlack;
  const std::size_t last = n - m;  // the last place the key can start
  const __m128i first = _mm_set1_epi8(key[0]);
  const __m128i closing = _mm_set1_epi8(key[m - 1]);
  for (std::size_t i = 0; i <= last; i += kLoad) {
    const __m128i a = _mm_loadu_si128(reinterpret_cast<const __m128i*>(text + i));
    const __m128i b = _mm_loadu_si128(reinterpret_cast<const __m128i*>(text + i + m - 1));
    auto hits = static_cast<unsigned>(
        _mm_movemask_epi8(_mm_and_si128(_mm_cmpeq_epi8(a, first), _mm_cmpeq_epi8(b, closing))));
    if (last - i < kLoad - 1) hits &= (1u << (last - i + 1)) - 1;
    while (hits != 0) {
      const std::size_t at = i + static_cast<std::size_t>(std::countr_zero(hits));
      if (m <= 2 || std::memcmp(text + at + 1, key.data() + 1, m - 2) == 0) return at;
      hits &= hits - 1;
    }
  }
  return kTextNotFound;
#else
  const std::size_t at = std::string_view(text, n).find(key);
  return at == std::string_view::npos ? kTextNotFound : at;
#endif
}

}  // namespace grimwell
