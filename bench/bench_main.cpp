// The in-process benchmarks: catalogue_bench (index load, sort, formatter,
// Read), grep_bench (the keyword grep) and text_search_bench (its folded
// search), on one virtual machine.
#include <benchmark/benchmark.h>

#include <cstdio>

#include "bench_machine.h"
#include "corpus.h"
#include "pc/machine.h"
#include "pc/memory.h"

namespace grimwell::bench {
namespace {

std::string root_dir;
platform::VirtualBackend machine;

}  // namespace

const std::string& Root() {
  return root_dir;
}

platform::VirtualBackend& Machine() {
  return machine;
}

}  // namespace grimwell::bench

int main(int argc, char** argv) {
  using namespace grimwell;
  bench::root_dir = bench::CorpusRoot(argc, argv);
  if (bench::root_dir.empty()) {
    std::fputs("usage: grimwell_bench --corpus=DIR [benchmark flags]\n", stderr);
    return 2;
  }
  pc::TheMemory() = pc::Memory();
  bench::machine.record_screens = false;
  pc::InstallBackend(&bench::machine);
  benchmark::Initialize(&argc, argv);
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  pc::InstallBackend(nullptr);
  return 0;
}
