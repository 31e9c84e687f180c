// The folded text search on its own, over a text the size of the grep's
// whole-description room: folding it, and finding a key that stands at its
// end or nowhere (every place is looked at).
#include <benchmark/benchmark.h>

#include <cstdint>
#include <random>
#include <string>
#include <vector>

#include "base/text_search.h"

namespace grimwell::bench {
namespace {

constexpr std::size_t kTextSize = 64 * 1024;

// Words of lower-case letters and blanks, lines ended by CR LF.
std::string ProseText() {
  std::mt19937 rng(77);
  std::string text;
  while (text.size() < kTextSize) {
    const std::size_t word = 2 + rng() % 9;
    for (std::size_t i = 0; i < word; ++i) text += static_cast<char>('a' + rng() % 26);
    text += rng() % 12 == 0 ? "\r\n" : " ";
  }
  text.resize(kTextSize);
  return text;
}

void BM_UpCaseBytes(benchmark::State& state) {
  const std::string text = ProseText();
  std::vector<char> out(text.size() + kTextSearchSlack);
  for (auto _ : state) {
    UpCaseBytes(reinterpret_cast<const std::uint8_t*>(text.data()), text.size(), out.data());
    benchmark::DoNotOptimize(out.data());
    benchmark::ClobberMemory();
  }
  state.SetBytesProcessed(state.iterations() * static_cast<long long>(text.size()));
}
BENCHMARK(BM_UpCaseBytes);

// state.range(0): 1 puts the key at the text's end, 0 leaves it out.
void BM_FindText(benchmark::State& state) {
  const std::string key = "QUICKSILVER";
  std::string text = ProseText();
  if (state.range(0) != 0) text.replace(text.size() - key.size(), key.size(), "quicksilver");
  std::vector<char> folded(text.size() + kTextSearchSlack, 0);
  UpCaseBytes(reinterpret_cast<const std::uint8_t*>(text.data()), text.size(), folded.data());
  std::size_t at = 0;
  for (auto _ : state) {
    at = FindText(folded.data(), text.size(), key);
    benchmark::DoNotOptimize(at);
  }
  if ((at != kTextNotFound) != (state.range(0) != 0)) state.SkipWithError("the search was wrong");
  state.SetBytesProcessed(state.iterations() * static_cast<long long>(text.size()));
}
BENCHMARK(BM_FindText)->ArgName("key_at_end")->Arg(0)->Arg(1);

}  // namespace
}  // namespace grimwell::bench
