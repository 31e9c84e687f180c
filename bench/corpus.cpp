/*
 * Finds the corpus root from the command line or the environment, builds catalogue paths from it
 * and reads an index into memory, where the records can be put in a repeatable random order. The
 * functions share no state: the root goes to CatalogueDir, and its result plus a file name goes to
 * ReadRecords.
 */
#include "corpus.h"

#include <cstdlib>
#include <cstring>
#include <fstream>
#include <string_view>
#include <utility>

namespace grimwell::bench {

std::string CorpusRoot(int& argc, char** argv) {
  std::string root;
  constexpr std::string_view kFlag = "--corpus=";
  int out = 1;
  for (int i = 1; i < argc; ++i) {
    const std::string_view arg = argv[i];
    if (arg.substr(0, kFlag.size()) == kFlag) {
      root = std::string(arg.substr(kFlag.size()));
    } else {
      // Kept arguments close up over removed ones; out never passes i, so no unread argument is
      // overwritten.
      argv[out++] = argv[i];
    }
  }
  argc = out;
  argv[argc] = nullptr;
  if (root.empty()) {
    if (const char* env = std::getenv("GRIMWELL_CORPUS")) root = env;
  }
  return root;
}

std::string CatalogueDir(const std::string& root, long long spells) {
  // 100000 gives "100k", while 1500 stays "1500".
  const std::string name =
      spells % 1000 == 0 ? std::to_string(spells / 1000) + "k" : std::to_string(spells);
  return root + "/" + name + "/";
}

std::vector<SpellRecord> ReadRecords(const std::string& index_path) {
  std::vector<SpellRecord> records;
  std::ifstream in(index_path, std::ios::binary);
  std::uint8_t bytes[kSpellRecordSize];
  // A partial record at the end fails the read and is dropped.
  while (in.read(reinterpret_cast<char*>(bytes), sizeof bytes)) {
    records.push_back(SpellRecord::FromBytes(bytes));
  }
  return records;
}

std::vector<SpellRecord> Shuffled(std::vector<SpellRecord> records, std::uint64_t seed) {
  // Fisher-Yates on splitmix64, so every platform gets the same order.
  std::uint64_t state = seed;
  auto next = [&state] {
    std::uint64_t z = (state += 0x9E3779B97F4A7C15ull);
    z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
    z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
    return z ^ (z >> 31);
  };
  for (std::size_t i = records.size(); i > 1; --i) {
    const std::size_t j = static_cast<std::size_t>(next() % i);
    std::swap(records[i - 1], records[j]);
  }
  return records;
}

}  // namespace grimwell::bench
