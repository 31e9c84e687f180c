// The keyword grep of the Tools menu over whole catalogues: GrepSpells with
// the keywords as ParseKeywords splits them from the typed text, on the
// virtual machine with no key waiting, so every spell is formatted and
// tested.
#include <benchmark/benchmark.h>

#include <memory>
#include <string>

#include "bench_machine.h"
#include "catalogue/spell_list.h"
#include "commands/grep_control.h"
#include "corpus.h"
#include "lists/string_list.h"

namespace grimwell::bench {
namespace {

// What the user types at the prompt (the prompt upper-cases it; the parser
// upper-cases it again).
constexpr const char* kTyped = "BASILISK, SILVER MIRROR, QUICKSILVER";

// The keywords of BM_GrepKinds: fitting most spells, and none.
constexpr const char* kTypedKinds[] = {"THE, CASTER", "WYVERN, QUICKSAND"};

void RunGrep(benchmark::State& state, long long spells, const char* typed, bool sorted);

void BM_GrepSpells(benchmark::State& state) {
  RunGrep(state, state.range(0), kTyped, false);
}

// The 100k grep for each keyword kind, in file order and after Sort by name.
void BM_GrepKinds(benchmark::State& state) {
  RunGrep(state, 100000, kTypedKinds[state.range(0)], state.range(1) != 0);
}

void RunGrep(benchmark::State& state, long long spells, const char* typed, bool sorted) {
  const std::string dir = CatalogueDir(Root(), spells);
  BasicShortString<80> spells_dir;
  spells_dir.Assign(dir);
  const SpellTexts texts(spells_dir);
  SpellList catalogue;
  for (const auto& r : ReadRecords(dir + "SPELLS.IDX")) catalogue.AddRecord(r);
  catalogue.TakeStatus();
  if (catalogue.GetCount() != spells) {
    state.SkipWithError("the catalogue's index did not load");
    return;
  }
  if (sorted) catalogue.Sort(kSortByName, true);
  StringList keywords;
  if (!ParseKeywords(ShortString(typed), keywords) || keywords.GetCount() == 0) {
    state.SkipWithError("the keywords did not parse");
    return;
  }
  long long tagged = 0;
  for (auto _ : state) {
    state.PauseTiming();
    for (catalogue.GoFirst(); !catalogue.AtEnd(); catalogue.GoNext()) catalogue.ClearTag();
    catalogue.TakeStatus();
    state.ResumeTiming();
    const bool failed = GrepSpells(catalogue, keywords, texts) == GrepEnd::kFailed;
    state.PauseTiming();
    tagged = 0;
    for (catalogue.GoFirst(); !catalogue.AtEnd(); catalogue.GoNext())
      tagged += catalogue.IsTagged();
    catalogue.TakeStatus();
    state.ResumeTiming();
    if (failed) {
      state.SkipWithError("the grep failed");
      break;
    }
  }
  state.counters["spells_tagged"] = benchmark::Counter(static_cast<double>(tagged));
  state.SetItemsProcessed(state.iterations() * spells);
}
BENCHMARK(BM_GrepSpells)
    ->ArgName("spells")
    ->Arg(1000)
    ->Arg(10000)
    ->Arg(100000)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();
BENCHMARK(BM_GrepKinds)
    ->ArgNames({"most_spells0_none1", "sorted"})
    ->ArgsProduct({{0, 1}, {0, 1}})
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();

}  // namespace
}  // namespace grimwell::bench
