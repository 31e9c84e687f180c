// Where the benchmarks find the catalogues make_corpus wrote, and the
// records of a catalogue's index in memory.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "catalogue/spell_record.h"

namespace grimwell::bench {

// The corpus root: DIR/1k, DIR/10k and DIR/100k are catalogues of that many
// spells, and DIR/100k/LOAD.IDX holds 1M records. Taken from --corpus=DIR
// (removed from argv) or the GRIMWELL_CORPUS variable.
std::string CorpusRoot(int& argc, char** argv);

// The directory of the catalogue of n spells, ending in "/".
std::string CatalogueDir(const std::string& root, long long spells);

// The records of an index file, in file order; empty when it cannot be read.
std::vector<SpellRecord> ReadRecords(const std::string& index_path);

// The records in an order of their own, the same for every run: a catalogue
// as a user's merged and edited index leaves it, not the file order.
std::vector<SpellRecord> Shuffled(std::vector<SpellRecord> records, std::uint64_t seed);

}  // namespace grimwell::bench
