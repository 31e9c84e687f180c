// The in-process benchmarks: catalogue_bench (index load, sort, formatter,
// Read), grep_bench (the keyword grep) and text_search_bench (its folded
// search), on one virtual machine.
#include <benchmark/benchmark.h>

#include <cstdio>

#include "bench_machine.h"
#include "config/settings.h"
#include "corpus.h"
#include "platform/machine.h"
#include "platform/memory.h"

namespace grimwell::bench {
namespace {

std::string g_root;
platform::VirtualBackend g_machine;

}  // namespace

const std::string& Root() {
  return g_root;
}

platform::VirtualBackend& Machine() {
  return g_machine;
}

}  // namespace grimwell::bench

int main(int argc, char** argv) {
  using namespace grimwell;
  bench::g_root = bench::CorpusRoot(argc, argv);
  if (bench::g_root.empty()) {
    std::fputs("usage: grimwell_bench --corpus=DIR [benchmark flags]\n", stderr);
    return 2;
  }
  TheSettings() = Settings();
  platform::TheMemory() = platform::Memory();
  bench::g_machine.record_screens = false;
  platform::InstallBackend(&bench::g_machine);
  benchmark::Initialize(&argc, argv);
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  platform::InstallBackend(nullptr);
  return 0;
}
