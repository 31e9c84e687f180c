// memory_peak: the resident memory a catalogue takes. A fresh process notes
// its resident size, loads an index with LoadIndexFile (as File / Load index
// does), and notes its peak resident size (VmHWM), the heap in use and how
// long the load took (the first load of a run, into fresh memory). The
// figures are set against the records' own bytes plus their links: per
// spell 72 record bytes, the tag byte and two list pointers.
//
//   memory_peak INDEX.IDX
//
// Prints one JSON object.
#include <malloc.h>

#include <chrono>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <string>

#include "catalogue/index_file.h"
#include "catalogue/spell_list.h"
#include "catalogue/spell_record.h"

namespace {

// A field of /proc/self/status in kB; -1 when it is missing.
long long StatusKb(const char* field) {
  std::ifstream in("/proc/self/status");
  std::string line;
  const std::size_t n = std::strlen(field);
  while (std::getline(in, line)) {
    if (line.compare(0, n, field) == 0 && line.size() > n && line[n] == ':') {
      return std::stoll(line.substr(n + 1));
    }
  }
  return -1;
}

long long HeapInUse() {
  const struct mallinfo2 info = mallinfo2();
  return static_cast<long long>(info.uordblks + info.hblkhd);
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 2) {
    std::fputs("usage: memory_peak INDEX.IDX\n", stderr);
    return 2;
  }
  const long long rss_before = StatusKb("VmRSS");
  const long long hwm_before = StatusKb("VmHWM");
  const long long heap_before = HeapInUse();

  grimwell::SpellList catalogue;
  bool failed = false;
  const auto start = std::chrono::steady_clock::now();
  failed = !grimwell::LoadIndexFile(grimwell::ShortString(argv[1]), catalogue);
  const double load_seconds =
      std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
  if (failed) {
    std::fprintf(stderr, "memory_peak: %s did not load\n", argv[1]);
    return 1;
  }
  const long long hwm = StatusKb("VmHWM");
  const long long rss = StatusKb("VmRSS");
  const long long heap = HeapInUse() - heap_before;
  const long long spells = catalogue.GetCount();
  constexpr long long kOwnBytes = grimwell::kSpellRecordSize + 1 + 2 * sizeof(void*);
  const long long own = spells * kOwnBytes;

  std::printf(
      "{\"spells\": %lld, \"own_bytes_per_spell\": %lld, \"own_bytes\": %lld, "
      "\"rss_before_kb\": %lld, \"hwm_before_kb\": %lld, \"hwm_kb\": %lld, \"rss_kb\": %lld, "
      "\"heap_bytes\": %lld, \"load_seconds\": %.6f}\n",
      spells, kOwnBytes, own, rss_before, hwm_before, hwm, rss, heap, load_seconds);
  return 0;
}
