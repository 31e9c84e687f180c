// Benchmarks of the catalogue and the reader: loading an index, sorting the
// catalogue (against std::stable_sort of the same records), formatting a
// spell, and Read's Next spell. They run on the virtual machine over the
// catalogues make_corpus wrote (--corpus=DIR or GRIMWELL_CORPUS).
#include <benchmark/benchmark.h>
#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "base/short_string.h"
#include "bench_machine.h"
#include "catalogue/index_file.h"
#include "catalogue/spell_list.h"
#include "catalogue/spell_order.h"
#include "catalogue/spell_text.h"
#include "commands/read_control.h"
#include "commands/session.h"
#include "config/settings.h"
#include "corpus.h"
#include "lists/string_list.h"
#include "pc/machine.h"
#include "ui/event_loop.h"
#include "ui/menu_bar.h"
#include "ui/tag_list.h"
#include "virtual/virtual_backend.h"

namespace grimwell::bench {
namespace {

constexpr long long kLoadRecords = 1000000;
constexpr long long kCatalogueSpells = 100000;
constexpr std::uint64_t kShuffleSeed = 7;

std::string SpellsDir() {
  return CatalogueDir(Root(), kCatalogueSpells);
}

// The spell texts of the 100k catalogue.
SpellTexts CorpusTexts() {
  BasicShortString<80> dir;
  dir.Assign(SpellsDir());
  return SpellTexts(dir);
}

// ---- index load ----

// As File / Load index does it on the run's catalogue: the catalogue is
// emptied (untimed), then the index is loaded into it. The first load of a
// run, into memory the process has never touched, is memory_peak's
// load_seconds; here one untimed load comes first.
void BM_LoadIndexFile(benchmark::State& state) {
  const std::string path = SpellsDir() + "LOAD.IDX";
  const ShortString name(path);
  SpellList catalogue;
  // A load before the timed ones, so that the memory is the process's own
  // already, as it is for every load of a run after the first; the timed
  // loads check the result.
  static_cast<void>(LoadIndexFile(name, catalogue));
  for (auto _ : state) {
    state.PauseTiming();
    catalogue.Clear();
    state.ResumeTiming();
    if (!LoadIndexFile(name, catalogue) || catalogue.GetCount() != kLoadRecords) {
      state.SkipWithError("the 1M-record index did not load whole");
      break;
    }
  }
  state.SetBytesProcessed(state.iterations() * kLoadRecords * kSpellRecordSize);
  state.SetItemsProcessed(state.iterations() * kLoadRecords);
}
BENCHMARK(BM_LoadIndexFile)->Unit(benchmark::kMillisecond)->UseRealTime();

// What cat does with the same file, in this process: read it in 128 KiB
// blocks and throw the bytes away.
void BM_ReadIndexBytes(benchmark::State& state) {
  const std::string path = SpellsDir() + "LOAD.IDX";
  std::vector<char> buffer(128 * 1024);
  for (auto _ : state) {
    const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) {
      state.SkipWithError("cannot open the 1M-record index");
      break;
    }
    long long total = 0;
    ssize_t n;
    while ((n = ::read(fd, buffer.data(), buffer.size())) > 0) total += n;
    ::close(fd);
    benchmark::DoNotOptimize(total);
  }
  state.SetBytesProcessed(state.iterations() * kLoadRecords * kSpellRecordSize);
}
BENCHMARK(BM_ReadIndexBytes)->Unit(benchmark::kMillisecond)->UseRealTime();

// ---- sort ----

const std::vector<SpellRecord>& SortInput() {
  static const std::vector<SpellRecord> kRecords =
      Shuffled(ReadRecords(SpellsDir() + "SPELLS.IDX"), kShuffleSeed);
  return kRecords;
}

std::string_view NameView(const SpellRecord& r) {
  return std::string_view(r.name_chars.data(), std::min<std::size_t>(r.name_length, kSpellNameMax));
}

void SortRecords(std::vector<SpellRecord>& v, int key, bool ascending) {
  const auto sort_key = static_cast<std::uint16_t>(key);
  if (ascending) {
    std::stable_sort(v.begin(), v.end(), [sort_key](const SpellRecord& a, const SpellRecord& b) {
      return CompareSpells(KeyOf(a), KeyOf(b), sort_key) < 0;
    });
  } else {
    std::stable_sort(v.begin(), v.end(), [sort_key](const SpellRecord& a, const SpellRecord& b) {
      return CompareSpells(KeyOf(a), KeyOf(b), sort_key) > 0;
    });
  }
}

std::unique_ptr<SpellList> ListOf(const std::vector<SpellRecord>& records, std::size_t n) {
  auto list = std::make_unique<SpellList>();
  for (std::size_t i = 0; i < n && i < records.size(); ++i) list->AddRecord(records[i]);
  list->ReadStatus();
  return list;
}

// The list's sort and std::stable_sort must give the same order, or the
// comparison of their times means nothing.
bool SortsAgree() {
  const auto& input = SortInput();
  if (input.empty()) {
    std::fprintf(stderr, "catalogue_bench: no records in %sSPELLS.IDX\n", SpellsDir().c_str());
    return false;
  }
  for (int key : {1, 2}) {
    for (bool ascending : {true, false}) {
      auto list = ListOf(input, input.size());
      list->Sort(static_cast<std::uint16_t>(key), ascending);
      std::vector<SpellRecord> v = input;
      SortRecords(v, key, ascending);
      std::size_t i = 0;
      bool same = list->GetCount() == static_cast<std::int32_t>(v.size());
      for (list->GoFirst(); same && !list->AtEnd(); list->GoNext(), ++i) {
        const SpellRecord r = list->CurrentSpell();
        same = NameView(r) == NameView(v[i]) && r.level == v[i].level &&
               r.text_file == v[i].text_file && r.text_position == v[i].text_position;
      }
      if (!same) {
        std::fprintf(stderr, "catalogue_bench: the orders differ for key %d %s at %zu\n", key,
                     ascending ? "ascending" : "descending", i);
        return false;
      }
    }
  }
  return true;
}

bool SortsAgreeOnce() {
  static const bool kAgree = SortsAgree();
  return kAgree;
}

void BM_ListSort(benchmark::State& state) {
  if (!SortsAgreeOnce()) {
    state.SkipWithError("the list's sort and std::stable_sort give different orders");
    return;
  }
  const int key = static_cast<int>(state.range(0));
  const bool ascending = state.range(1) != 0;
  const auto n = static_cast<std::size_t>(state.range(2));
  const auto& input = SortInput();
  if (input.size() < n) {
    state.SkipWithError("the catalogue holds too few spells");
    return;
  }
  for (auto _ : state) {
    state.PauseTiming();
    auto list = ListOf(input, n);
    state.ResumeTiming();
    list->Sort(static_cast<std::uint16_t>(key), ascending);
    state.PauseTiming();
    list.reset();
    state.ResumeTiming();
  }
  state.SetComplexityN(state.range(2));
}

void BM_VectorStableSort(benchmark::State& state) {
  if (!SortsAgreeOnce()) {
    state.SkipWithError("the list's sort and std::stable_sort give different orders");
    return;
  }
  const int key = static_cast<int>(state.range(0));
  const bool ascending = state.range(1) != 0;
  const auto n = static_cast<std::size_t>(state.range(2));
  const auto& input = SortInput();
  if (input.size() < n) {
    state.SkipWithError("the catalogue holds too few spells");
    return;
  }
  for (auto _ : state) {
    state.PauseTiming();
    std::vector<SpellRecord> v(input.begin(), input.begin() + static_cast<std::ptrdiff_t>(n));
    state.ResumeTiming();
    SortRecords(v, key, ascending);
    benchmark::DoNotOptimize(v.data());
    state.PauseTiming();
    v.clear();
    v.shrink_to_fit();
    state.ResumeTiming();
  }
  state.SetComplexityN(state.range(2));
}

// Level and name, ascending and descending, at 100k.
void SortArgs(benchmark::internal::Benchmark* b) {
  b->ArgNames({"key", "ascending", "n"});
  for (int key : {1, 2})
    for (int ascending : {1, 0}) b->Args({key, ascending, kCatalogueSpells});
}
BENCHMARK(BM_ListSort)->Apply(SortArgs)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_VectorStableSort)->Apply(SortArgs)->Unit(benchmark::kMillisecond)->UseRealTime();

// How the list's sort grows, by name ascending, from 1k to 100k.
void GrowthArgs(benchmark::internal::Benchmark* b) {
  b->ArgNames({"key", "ascending", "n"});
  for (long long n = 1000; n <= kCatalogueSpells; n *= 10) b->Args({2, 1, n});
  b->Args({2, 1, 3000})->Args({2, 1, 30000});
}
BENCHMARK(BM_ListSort)
    ->Name("BM_ListSortGrowth")
    ->Apply(GrowthArgs)
    ->Complexity(benchmark::oNLogN)
    ->Unit(benchmark::kMicrosecond)
    ->UseRealTime();
BENCHMARK(BM_VectorStableSort)
    ->Name("BM_VectorStableSortGrowth")
    ->Apply(GrowthArgs)
    ->Complexity(benchmark::oNLogN)
    ->Unit(benchmark::kMicrosecond)
    ->UseRealTime();

// ---- formatter ----

const std::vector<SpellRecord>& FileOrder() {
  static const std::vector<SpellRecord> kRecords = ReadRecords(SpellsDir() + "SPELLS.IDX");
  return kRecords;
}

// One spell per iteration, as Read and Write format it: the text file is
// opened, the entry read from its byte, the list filled and emptied again.
void BM_FormatSpellText(benchmark::State& state) {
  const auto& records = FileOrder();
  const SpellTexts texts = CorpusTexts();
  StringList lines;
  std::size_t i = 0;
  long long line_count = 0;
  for (auto _ : state) {
    if (FormatSpellText(texts, records[i], lines) != SpellTextEnd::kWhole) {
      state.SkipWithError("a spell of the corpus did not format");
      break;
    }
    line_count += lines.GetCount();
    lines.Clear();
    if (++i == records.size()) i = 0;
  }
  state.counters["lines_per_spell"] =
      benchmark::Counter(static_cast<double>(line_count) / static_cast<double>(state.iterations()));
}
BENCHMARK(BM_FormatSpellText)->Unit(benchmark::kMicrosecond);

// The same from a text file held open, as a walk over many spells does.
void BM_FormatSpellTextFrom(benchmark::State& state) {
  const auto& records = FileOrder();
  const SpellTexts texts = CorpusTexts();
  std::vector<std::unique_ptr<platform::TextReader>> files(kSpellTextFileCount);
  StringList lines;
  std::size_t i = 0;
  for (auto _ : state) {
    const SpellRecord& r = records[i];
    auto& file = files[r.text_file];
    if (!file) {
      file = std::make_unique<platform::TextReader>();
      if (!texts.Open(r, *file)) {
        state.SkipWithError("a spell text file of the corpus did not open");
        break;
      }
    }
    if (FormatSpellTextFrom(*file, r, lines) != SpellTextEnd::kWhole) {
      state.SkipWithError("a spell of the corpus did not format");
      break;
    }
    lines.Clear();
    if (++i == records.size()) i = 0;
  }
}
BENCHMARK(BM_FormatSpellTextFrom)->Unit(benchmark::kMicrosecond);

// ---- Read ----

// ReadControl over the 100k catalogue with the bar on the first spell: N
// pressed kSteps times, then B. Each N formats the next spell and draws the
// reader window and the menu bar; the time is given per N.
void BM_ReadNextSpell(benchmark::State& state) {
  constexpr int kSteps = 1000;
  Settings settings;
  settings.spells_dir.Assign(SpellsDir());
  pc::TheDisplay() = pc::Display();
  SpellList catalogue;
  for (const auto& r : FileOrder()) catalogue.AddRecord(r);
  catalogue.ReadStatus();
  TagList main_window(18, 5, 62, 22);
  MenuBar menu_bar(24);
  menu_bar.SetVisible(1);
  menu_bar.SetActive(1);
  main_window.SetList(&catalogue);
  main_window.TakeStatus();
  ActivateView(main_window);
  Session session(catalogue, main_window, menu_bar, settings);
  auto& vm = Machine();
  for (auto _ : state) {
    state.PauseTiming();
    for (int i = 0; i < kSteps; ++i) vm.Type("N");
    vm.Type("B");
    state.ResumeTiming();
    const bool done = ReadControl(session);
    if (!done || vm.KeysLeft() != 0) {
      state.SkipWithError("Read did not take every Next spell");
      break;
    }
  }
  state.counters["per_spell"] = benchmark::Counter(
      kSteps + 1, benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
}
BENCHMARK(BM_ReadNextSpell)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace

}  // namespace grimwell::bench
