// make_corpus: writes a synthetic catalogue for the benchmarks, in the real
// formats: the nineteen spell text files (DOS text, CR LF line ends) with one
// entry after another, and the index of those entries. The same seed and size
// always give the same bytes.
//
//   make_corpus --out DIR --spells N [--seed S] [--index-records M]
//
// DIR/LEV_0.TXT .. LEV_10.TXT and PR_1.TXT .. PR_8.TXT hold N entries: a
// header line, a "Reverse:" line for reversible spells, an attribute block,
// one empty line and a body of several paragraphs, then two empty lines. Some
// body lines run to 230..255 characters. DIR/SPELLS.IDX holds the N records
// in file order (LEV_0 first, PR_8 last, each file from the top). With
// --index-records, DIR/LOAD.IDX holds M records that cycle through the N
// spells (for the index load).
//
// A few rare words and phrases ("basilisk", "silver mirror", "quicksilver")
// are sown through the bodies, so a grep for them tags only some spells and
// has to read nearly every line of the others.

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>
#include <string_view>
#include <vector>

#include "catalogue/spell_record.h"
#include "catalogue/spell_text.h"

namespace {

using grimwell::kSpellTextFile;
using grimwell::kSpellTextFileCount;
using grimwell::SpellRecord;

// splitmix64: small, fast and the same on every platform (the standard
// distributions are not).
class Rng {
 public:
  explicit Rng(std::uint64_t seed) : state_(seed) {}
  // Steps the state by a fixed constant and mixes a copy of it. The generators below all draw from
  // one such sequence, so a draw added, dropped or moved changes what comes after it.
  std::uint64_t Next() {
    std::uint64_t z = (state_ += 0x9E3779B97F4A7C15ull);
    z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
    z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
    return z ^ (z >> 31);
  }
  // 0 .. n-1
  int Below(int n) { return static_cast<int>(Next() % static_cast<std::uint64_t>(n)); }
  // lo .. hi
  int Between(int lo, int hi) { return lo + Below(hi - lo + 1); }
  // Chance(30) holds for the outcomes 0 to 29 of 100. Chance(0) is never true and Chance(100)
  // always is, yet both still use up a draw.
  bool Chance(int percent) { return Below(100) < percent; }
  template <typename T, std::size_t N>
  const T& Pick(const T (&items)[N]) {
    return items[Below(static_cast<int>(N))];
  }

 private:
  std::uint64_t state_;
};

// 32 first words and 32 second words make 1024 pairs; with one of 15 endings or none that is 16384
// names, so a large catalogue repeats some where no number is added.
const char* const kNameFirst[] = {
    "Ashen",   "Bitter", "Crimson", "Dread",   "Ember",    "Fading", "Gilded",  "Hollow",
    "Iron",    "Jade",   "Kindly",  "Lunar",   "Mending",  "Nether", "Opal",    "Pale",
    "Quiet",   "Raging", "Sable",   "Thorned", "Umber",    "Veiled", "Warding", "Yawning",
    "Zealous", "Amber",  "Brazen",  "Cold",    "Drifting", "Errant", "Frost",   "Grave"};
const char* const kNameSecond[] = {
    "Lantern", "Chain",  "Veil",   "Ward",   "Hand",   "Eye",    "Step",   "Whisper",
    "Shield",  "Mantle", "Gate",   "Spire",  "Tongue", "Bolt",   "Sphere", "Circle",
    "Blade",   "Seal",   "Mirror", "Song",   "Bridge", "Flame",  "Tide",   "Crown",
    "Binding", "Wind",   "Stone",  "Thread", "Hound",  "Candle", "Wheel",  "Door"};
const char* const kNameThird[] = {"of Binding",    "of the Deep",  "of Warding",     "of the Moon",
                                  "of Ash",        "of Passing",   "of the Watcher", "of Silence",
                                  "of the Hollow", "of Returning", "of Embers",      "of the Tower",
                                  "of Thorns",     "of Frost",     "of the Wanderer"};

const char* const kRanges[] = {"0",
                               "Touch",
                               "10 yards",
                               "30 yards",
                               "60 yards + 10 yards per level",
                               "10 feet per level",
                               "Line of sight",
                               "1 mile per level"};
const char* const kDurations[] = {
    "Instantaneous",    "1 round per level", "1 turn",          "1 turn per level",
    "1 hour per level", "Permanent",         "Until dispelled", "Special"};
const char* const kAreas[] = {"One creature",
                              "20-foot radius sphere",
                              "One object",
                              "10-foot cube per level",
                              "A cone 60 feet long",
                              "The caster",
                              "A line 5 feet wide and 80 feet long"};
const char* const kComponents[] = {"V", "V, S", "V, S, M", "S, M", "V, M"};
const char* const kCasting[] = {"1", "2", "3", "5", "1 round", "1 turn", "3 turns", "1 hour"};
const char* const kSaves[] = {"None", "Half", "Negates", "Special", "Disbelief"};

// Each entry must start with a lower-case letter, because Sentence capitalises by arithmetic.
// "silver" and "mirror" also stand here singly, so chance can put them side by side without the
// rare draw.
const char* const kWords[] = {
    "the",     "caster",   "a",        "of",         "and",     "to",     "in",     "creature",
    "spell",   "light",    "each",     "level",      "who",     "may",    "is",     "with",
    "that",    "its",      "for",      "on",         "round",   "by",     "as",     "feet",
    "within",  "flame",    "shadow",   "stone",      "until",   "until",  "target", "water",
    "air",     "touched",  "turns",    "any",        "be",      "are",    "not",    "from",
    "it",      "his",      "her",      "their",      "ward",    "shield", "dice",   "damage",
    "points",  "saving",   "throw",    "successful", "halves",  "lasts",  "ends",   "when",
    "or",      "into",     "through",  "across",     "against", "spirit", "undead", "ancient",
    "glowing", "faint",    "heavy",    "narrow",     "wide",    "circle", "chalk",  "incense",
    "powder",  "bone",     "feather",  "silver",     "iron",    "copper", "gold",   "ash",
    "salt",    "mirror",   "candle",   "bell",       "rope",    "door",   "wall",   "floor",
    "ceiling", "passage",  "room",     "mind",       "memory",  "dream",  "sleep",  "fear",
    "courage", "voice",    "word",     "name",       "sign",    "rune",   "seal",   "gate",
    "path",    "distance", "time",     "hour",       "night",   "day",    "moon",   "sun",
    "storm",   "wind",     "frost",    "fire",       "ice",     "earth",  "cold",   "heat",
    "burns",   "freezes",  "shatters", "binds",      "reveals", "hides",  "speaks", "listens",
    "watches", "follows",  "returns",  "vanishes",   "appears"};

// The rare words the benchmark greps for, and how often (per mille of body
// lines) each one is sown.
const char* const kRareWords[] = {"basilisk", "silver mirror", "quicksilver"};
// Sentence tests this share of 1000 once per word. A body averages 3.5 paragraphs of 4 sentences
// of 12 words, or 168 words, so there is about one sown word or phrase to six spells.
constexpr int kRarePerMille = 1;

std::string Sentence(Rng& rng) {
  std::string s;
  const int words = rng.Between(6, 18);
  for (int i = 0; i < words; ++i) {
    std::string w = rng.Pick(kWords);
    if (rng.Below(1000) < kRarePerMille) w = rng.Pick(kRareWords);
    // Shifts a lower-case ASCII letter to its capital: 'c' is 99, and 99 - 97 + 65 = 67 is 'C'.
    if (i == 0) w[0] = static_cast<char>(w[0] - 'a' + 'A');
    if (!s.empty()) s += (i > 0 && rng.Chance(8)) ? ", " : " ";
    s += w;
  }
  s += rng.Chance(85) ? "." : ";";
  return s;
}

// A paragraph wrapped at about 72 columns; a long line runs on to near 255.
void Paragraph(Rng& rng, bool long_line, std::vector<std::string>& lines) {
  const int sentences = rng.Between(2, 6);
  std::string text;
  for (int i = 0; i < sentences; ++i) {
    if (!text.empty()) text += ' ';
    text += Sentence(rng);
  }
  // One width serves the whole paragraph, so several of its lines can run long. A text shorter
  // than the width stays a single, shorter line.
  const std::size_t width = long_line ? static_cast<std::size_t>(rng.Between(230, 255)) : 72;
  std::size_t at = 0;
  while (at < text.size()) {
    std::size_t end = at + width;
    if (end >= text.size()) {
      end = text.size();
    } else {
      // Searching from end itself lets a line use its full width: from 0 with width 72 and a space
      // at index 72, characters 0 to 71 go out. A space before at belongs to an earlier line; the
      // cut then falls at the full width, so the loop still moves on.
      const std::size_t space = text.rfind(' ', end);
      if (space != std::string::npos && space > at) end = space;
    }
    lines.push_back(text.substr(at, end - at));
    at = end;
    while (at < text.size() && text[at] == ' ') ++at;
  }
}

// The record leaves MakeSpell without its text position, which main fills in once it knows where
// the bytes will stand.
struct Spell {
  SpellRecord record;
  std::string bytes;  // the entry as it stands in its text file
};

// Draws the record's fields first and writes the entry's heading from them, so index and text
// agree. The rng runs on from the spell before, so the order of calls decides the result; index
// only serves as a number in the name.
Spell MakeSpell(Rng& rng, int index) {
  Spell spell;
  SpellRecord& r = spell.record;
  const bool priest = rng.Chance(30);
  const int level = priest ? rng.Between(1, 8) : rng.Between(0, 10);
  r.level = static_cast<std::uint8_t>(level);
  // Levels 0 to 10 take files 0 to 10, and priest levels 1 to 8 take files 11 to 18: a priest
  // spell of level 3 goes to 10 + 3 = 13, the third priest file. The value indexes main's vectors,
  // so it must stay below kSpellTextFileCount.
  r.text_file = static_cast<std::uint8_t>(priest ? 10 + level : level);
  std::string name = std::string(rng.Pick(kNameFirst)) + " " + rng.Pick(kNameSecond);
  if (rng.Chance(40)) name += std::string(" ") + rng.Pick(kNameThird);
  if (rng.Chance(50)) name += " " + std::to_string(index);
  r.SetName(name);
  // The draws may hit the same school twice, and the set keeps it once: 4, 9, 4 leaves schools 4
  // and 9, which the header lists in bit order.
  const int schools = rng.Between(1, 3);
  for (int i = 0; i < schools; ++i) {
    grimwell::SchoolSetInclude(r.schools, static_cast<std::uint8_t>(rng.Below(16)));
  }
  r.reversible = rng.Chance(15) ? 1 : 0;

  std::vector<std::string> lines;
  std::string header = name + " (";
  bool first = true;
  for (int bit = 0; bit < 16; ++bit) {
    if (!grimwell::SchoolSetContains(r.schools, static_cast<std::uint8_t>(bit))) continue;
    if (!first) header += " / ";
    header += grimwell::kSchoolName[static_cast<std::size_t>(bit)];
    first = false;
  }
  header += ")";
  if (r.reversible) header += " [Reversible]";
  lines.push_back(header);
  if (r.reversible) lines.push_back(std::string("Reverse: ") + rng.Pick(kNameFirst) + " Undoing");
  lines.push_back(std::string("Range: ") + rng.Pick(kRanges));
  lines.push_back(std::string("Duration: ") + rng.Pick(kDurations));
  lines.push_back(std::string("Area of Effect: ") + rng.Pick(kAreas));
  lines.push_back(std::string("Components: ") + rng.Pick(kComponents));
  lines.push_back(std::string("Casting Time: ") + rng.Pick(kCasting));
  lines.push_back(std::string("Saving Throw: ") + rng.Pick(kSaves));
  lines.emplace_back();
  const int paragraphs = rng.Between(2, 5);
  // -1 equals no p, so about four spells in five ask for no long paragraph.
  const int long_at = rng.Chance(20) ? rng.Below(paragraphs) : -1;
  for (int p = 0; p < paragraphs; ++p) {
    if (p > 0) lines.emplace_back();
    Paragraph(rng, p == long_at, lines);
  }
  // Paragraphs are parted by one empty line, so two in a row occur only here, at the end of an
  // entry.
  lines.emplace_back();
  lines.emplace_back();
  for (const auto& line : lines) {
    spell.bytes += line;
    spell.bytes += "\r\n";
  }
  return spell;
}

// Binary mode keeps the CR LF pairs as built. Where text mode translates line ends, each LF would
// gain another CR and the byte positions in the index would no longer fit.
bool WriteFile(const std::filesystem::path& path, const std::string& bytes) {
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
  return static_cast<bool>(out);
}

// Starts over when the list runs out: three records and a count of 7 give records 0, 1, 2, 0, 1,
// 2, 0. The list must not be empty when count is above zero, since its size is the divisor.
bool WriteIndex(const std::filesystem::path& path, const std::vector<SpellRecord>& records,
                long long count) {
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  std::uint8_t bytes[grimwell::kSpellRecordSize];
  for (long long i = 0; i < count; ++i) {
    records[static_cast<std::size_t>(i % static_cast<long long>(records.size()))].ToBytes(bytes);
    out.write(reinterpret_cast<const char*>(bytes), sizeof bytes);
  }
  return static_cast<bool>(out);
}

int Usage() {
  std::fputs("usage: make_corpus --out DIR --spells N [--seed S] [--index-records M]\n", stderr);
  return 2;
}

}  // namespace

int main(int argc, char** argv) {
  std::string out_dir;
  // -1 stands for an option not given. For --spells it is refused below, as is the 0 that atoll
  // returns for text with no number; for --index-records either value means no LOAD.IDX.
  long long spells = -1;
  long long index_records = -1;
  std::uint64_t seed = 1;
  for (int i = 1; i < argc; ++i) {
    const std::string_view arg = argv[i];
    if (i + 1 >= argc) return Usage();
    const char* value = argv[++i];
    if (arg == "--out") {
      out_dir = value;
    } else if (arg == "--spells") {
      spells = std::atoll(value);
    } else if (arg == "--seed") {
      seed = std::strtoull(value, nullptr, 10);
    } else if (arg == "--index-records") {
      index_records = std::atoll(value);
    } else {
      return Usage();
    }
  }
  if (out_dir.empty() || spells <= 0) return Usage();

  Rng rng(seed);
  // Spells come in random file order, so each file's text and records are gathered apart but in
  // step: the n-th record in a by_file list describes the n-th entry of that file.
  std::vector<std::string> files(kSpellTextFileCount);
  std::vector<std::vector<SpellRecord>> by_file(kSpellTextFileCount);
  for (long long i = 0; i < spells; ++i) {
    Spell spell = MakeSpell(rng, static_cast<int>(i));
    std::string& file = files[spell.record.text_file];
    // The size before appending is the offset of the entry's first byte: 0 for the first entry,
    // and 900 for the second if the first took 900 bytes. It must be set before the text is
    // appended and before the record is copied into by_file.
    spell.record.text_position = static_cast<std::uint32_t>(file.size());
    file += spell.bytes;
    by_file[spell.record.text_file].push_back(spell.record);
  }

  std::error_code ec;
  // With an error code this call reports failure without a filesystem exception, and a directory
  // already there is no error. ec is not read; a directory that could not be made shows when the
  // first text file fails to open.
  std::filesystem::create_directories(out_dir, ec);
  const std::filesystem::path dir(out_dir);
  std::size_t text_bytes = 0;
  // A file that drew no spells is still written, empty, so a small catalogue has the full set too.
  for (int f = 0; f < kSpellTextFileCount; ++f) {
    if (!WriteFile(dir / kSpellTextFile[static_cast<std::size_t>(f)],
                   files[static_cast<std::size_t>(f)])) {
      std::fprintf(stderr, "make_corpus: cannot write %s\n",
                   (dir / kSpellTextFile[static_cast<std::size_t>(f)]).c_str());
      return 1;
    }
    text_bytes += files[static_cast<std::size_t>(f)].size();
  }
  std::vector<SpellRecord> records;
  // Joining the lists by file number turns the random order of creation into file order, with
  // positions rising within each file.
  for (const auto& list : by_file) records.insert(records.end(), list.begin(), list.end());
  if (!WriteIndex(dir / "SPELLS.IDX", records, static_cast<long long>(records.size())) ||
      (index_records > 0 && !WriteIndex(dir / "LOAD.IDX", records, index_records))) {
    std::fprintf(stderr, "make_corpus: cannot write the index in %s\n", out_dir.c_str());
    return 1;
  }
  std::printf("%lld spells, %zu bytes of spell text, seed %llu, in %s\n", spells, text_bytes,
              static_cast<unsigned long long>(seed), out_dir.c_str());
  return 0;
}
