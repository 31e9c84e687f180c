// grimwell-index: makes an index file (.IDX) from a directory of spell text
// files. It reads LEV_0.TXT .. LEV_10.TXT and PR_1.TXT .. PR_8.TXT, finds the
// header line of every entry, and writes one 72-byte SpellRecord per entry:
// name, level, schools and reversibility from the header and the file, the
// file's number and the byte at which the header line begins.
//
// The entries are walked the way grimwell reads them, so every offset the
// tool writes lands on a header that grimwell's reader takes as one.

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

#include "base/about.h"
#include "base/short_string.h"
#include "catalogue/spell_order.h"
#include "catalogue/spell_record.h"
#include "catalogue/spell_text.h"
#include "catalogue_json/ascii_text.h"
#include "catalogue_json/tool_options.h"
#include "platform/dos_names.h"
#include "platform/record_file.h"
#include "platform/text_reader.h"

namespace {

using grimwell::kSpellTextFile;
using grimwell::kSpellTextFileCount;
using grimwell::SchoolSet;
using grimwell::SpellRecord;
using grimwell::catalogue_json::Upper;

// Returns the spell level of a text file's number: LEV_n (0..10) holds the
// spells of level n; PR_n (number 10 + n) the priest spells of level n.
int LevelOfFile(int number) {
  // The limit includes 10, since LEV_10 is still a level file: number 10 gives level 10, while 11
  // (PR_1) gives level 1 and 18 (PR_8) gives 8.
  return number <= 10 ? number : number - 10;
}

constexpr std::string_view kReversibleMark = "[Reversible]";
constexpr std::string_view kReverseLine = "Reverse:";

const char* const kUsage =
    "usage: grimwell-index [--order file|level|name] [--list] SPELL_DIR OUTPUT.IDX\n"
    "\n"
    "Reads the spell text files LEV_0.TXT .. LEV_10.TXT and PR_1.TXT .. PR_8.TXT\n"
    "found in SPELL_DIR (missing ones are skipped) and writes one 72-byte record\n"
    "for every spell entry to OUTPUT.IDX.\n"
    "\n"
    "An entry is laid out as follows:\n"
    "  NAME (SCHOOL / SCHOOL ...)              the header line\n"
    "  NAME (SCHOOL ...) [Reversible]          the header of a reversible spell,\n"
    "  Reverse: ...                            followed by this line\n"
    "  Range: ...                              attribute lines, \"name: value\",\n"
    "  Duration: ...                           ended by one empty line\n"
    "\n"
    "  body text; single empty lines between paragraphs\n"
    "                                          two empty lines end the entry\n"
    "\n"
    "NAME is at most 60 characters. The schools are named as grimwell names them\n"
    "(CHARM ENCHANTMENT ILLUSION PHANTASM ALTERATION EVOCATION ABJURATION\n"
    "INVOCATION SUMMONING CONJURATION DIVINATION NECROMANCY TRANSMUTATION\n"
    "ELEMENTAL, WILD MAGIC, METAMAGIC), in any letter case, separated by \"/\";\n"
    "\"()\" gives a spell of no school. The level is n for LEV_n.TXT and for\n"
    "PR_n.TXT. Empty lines before a header are skipped.\n"
    "\n"
    "  --order file   records in file order: LEV_0 .. LEV_10, PR_1 .. PR_8, each\n"
    "                 file from top to bottom (the default)\n"
    "  --order level  by level, then by name\n"
    "  --order name   by name, then by level\n"
    "  --list         print every record written: file, offset, level, schools\n"
    "  -h, --help     show this help and exit\n"
    "  -V, --version  show the version and exit\n"
    "\n"
    "Exit status: 0 when the index was written, 1 for bad input, 2 for bad usage.\n";

// Strips blanks and tabs only. The result is a view into the caller's characters, so it must not
// outlive them.
std::string_view Trim(std::string_view s) {
  while (!s.empty() && (s.front() == ' ' || s.front() == '\t')) s.remove_prefix(1);
  while (!s.empty() && (s.back() == ' ' || s.back() == '\t')) s.remove_suffix(1);
  return s;
}

// The size test has to come first: for a shorter s the subtraction would wrap around and substr
// would throw.
bool EndsWithNoCase(std::string_view s, std::string_view tail) {
  return s.size() >= tail.size() && Upper(s.substr(s.size() - tail.size())) == Upper(tail);
}

// Needs no size test, since substr clamps its length and a shorter s then compares unequal. Letter
// case matters here, unlike in EndsWithNoCase, so "reverse:" does not match "Reverse:".
bool StartsWith(std::string_view s, std::string_view head) {
  return s.substr(0, head.size()) == head;
}

struct Header {
  std::string name;
  SchoolSet schools = 0;
  bool reversible = false;
};

// Reads "NAME (SCHOOL / SCHOOL) [Reversible]". On failure the reason is in
// error and the result is false.
bool ParseHeader(std::string_view line, Header& header, std::string& error) {
  std::string_view rest = Trim(line);
  // Starts from a clean value so that nothing of an earlier header remains. After a failure the
  // fields may be partly filled, so callers use them only when the result is true.
  header = Header();
  if (EndsWithNoCase(rest, kReversibleMark)) {
    header.reversible = true;
    rest = Trim(rest.substr(0, rest.size() - kReversibleMark.size()));
  }
  // The last parenthesis is taken, so a name may hold some of its own: "LIGHT (LESSER)
  // (EVOCATION)" has the name "LIGHT (LESSER)".
  const std::size_t open = rest.rfind('(');
  // The test for empty must stay in front, because back() on an empty view is undefined.
  if (rest.empty() || rest.back() != ')' || open == std::string_view::npos) {
    error = "a header must end with its schools in parentheses, e.g. \"NAME (EVOCATION)\"";
    return false;
  }
  const std::string_view name = Trim(rest.substr(0, open));
  if (name.empty()) {
    error = "the header has no spell name before the schools";
    return false;
  }
  if (name.size() > static_cast<std::size_t>(grimwell::kSpellNameMax)) {
    error = "the spell name \"" + std::string(name) + "\" is " + std::to_string(name.size()) +
            " characters long; at most " + std::to_string(grimwell::kSpellNameMax) + " are allowed";
    return false;
  }
  header.name = std::string(name);
  // Takes what lies between the parentheses. For "X (A)" the size is 5 and open is 2, so 5 - 2 - 2
  // = 1 character, "A"; for "X ()" it is 0. The count cannot go below zero, since the closing
  // parenthesis stands after open.
  const std::string_view list = Trim(rest.substr(open + 1, rest.size() - open - 2));
  if (list.empty()) return true;  // a spell of no school
  std::size_t start = 0;
  // Each round takes one item up to the next slash, or to the end of the list. In "CHARM /
  // ENCHANTMENT" the slash is at 6, so the first item is "CHARM" and the next search starts at 7.
  // A slash at the end leaves one more, empty item, which is an error.
  for (;;) {
    const std::size_t slash = list.find('/', start);
    const std::string_view item =
        Trim(list.substr(start, slash == std::string_view::npos ? list.npos : slash - start));
    const std::string school = Upper(item);
    int bit = -1;
    for (int k = 0; k < grimwell::kSchoolCount; ++k) {
      // The index in the table is the school's number in the set; -1 remains when no name matches.
      // Since item is in upper case by now, the table's names must be too.
      if (school == grimwell::kSchoolName[static_cast<std::size_t>(k)]) bit = k;
    }
    if (bit < 0) {
      error = item.empty() ? std::string("an empty school name in the list of schools")
                           : "unknown school \"" + std::string(item) + "\"";
      return false;
    }
    grimwell::SchoolSetInclude(header.schools, static_cast<std::uint8_t>(bit));
    if (slash == std::string_view::npos) break;
    start = slash + 1;
  }
  return true;
}

// Reports whether a body line would pass for a header: the sign that an
// entry before it did not end with two empty lines.
bool LooksLikeHeader(std::string_view line) {
  Header header;
  std::string error;
  // Stricter than ParseHeader: a line ending in "()" parses as a header of no school but is not
  // counted, so at least one known school has to be named.
  return ParseHeader(line, header, error) && header.schools != 0;
}

// A record together with the place it came from. The file and line serve the messages, and the
// line also tells ReadTextFile whether the header was the line just before.
struct Entry {
  SpellRecord record;
  std::string file;
  long line = 0;
};

// Walks one spell text file and appends its entries. False on bad input, with
// a message already printed.
bool ReadTextFile(const std::string& path, int number, std::vector<Entry>& entries) {
  grimwell::platform::TextReader reader;
  // Messages name the file as the table spells it, while path carries the spelling found on disk.
  const std::string shown = kSpellTextFile[static_cast<std::size_t>(number)];
  if (!reader.Open(path)) {
    std::fprintf(stderr, "grimwell-index: %s: cannot be opened\n", path.c_str());
    return false;
  }
  // An entry goes from kSeekHeader through kReverse (only if marked reversible) to kAttributes, to
  // kBody at the first empty line, and back to kSeekHeader after two empty lines in a row.
  enum class State { kSeekHeader, kReverse, kAttributes, kBody };
  State state = State::kSeekHeader;
  int empties = 0;
  long line_number = 0;
  std::string current;  // name of the entry being read, for messages
  // Captures by reference, so a message carries the line number and spell name of the moment it is
  // called. It returns false so that callers can print and leave in one statement.
  auto fail = [&](const std::string& why) {
    std::fprintf(stderr, "grimwell-index: %s line %ld: %s\n", shown.c_str(), line_number,
                 why.c_str());
    return false;
  };
  while (!reader.Eof()) {
    // Must be read before ReadLine moves on: the record needs the byte at which the header line
    // starts, not the one after it.
    const std::int64_t at = reader.Position();
    grimwell::ShortString text;
    if (!reader.ReadLine(text)) return fail("read error");
    ++line_number;
    const std::string_view line = text.view();
    // grimwell ends attributes and entries only at truly empty lines, so a
    // line of blanks inside an entry would quietly change its shape.
    const bool empty = line.empty();
    // Between entries such a line does no harm and is skipped below, so kSeekHeader is exempt.
    if (state != State::kSeekHeader && !empty && Trim(line).empty()) {
      return fail("a line of only blanks in \"" + current + "\": leave empty lines truly empty");
    }
    switch (state) {
      case State::kSeekHeader: {
        if (Trim(line).empty()) break;
        Header header;
        std::string error;
        if (!ParseHeader(line, header, error)) {
          return fail(error + " in header \"" + std::string(line) + "\"");
        }
        // The record holds the position in 32 bits; without this test the cast further down would
        // wrap and point at a wrong place.
        if (at > static_cast<std::int64_t>(UINT32_MAX)) return fail("file too large");
        Entry entry;
        entry.record.SetName(header.name);
        entry.record.level = static_cast<std::uint8_t>(LevelOfFile(number));
        entry.record.schools = header.schools;
        entry.record.reversible = header.reversible ? 1 : 0;
        entry.record.text_file = static_cast<std::uint8_t>(number);
        entry.record.text_position = static_cast<std::uint32_t>(at);
        entry.file = shown;
        entry.line = line_number;
        entries.push_back(entry);
        current = header.name;
        state = header.reversible ? State::kReverse : State::kAttributes;
        break;
      }
      case State::kReverse:
        if (!StartsWith(line, kReverseLine)) {
          return fail("the reversible spell \"" + current +
                      "\" needs a line beginning with \"Reverse:\" right after its header");
        }
        state = State::kAttributes;
        break;
      case State::kAttributes:
        if (StartsWith(line, kReverseLine) && entries.back().record.reversible == 0 &&
            entries.back().line == line_number - 1) {
          return fail("\"" + current +
                      "\" has a \"Reverse:\" line but its header is not marked [Reversible]");
        }
        // An empty line straight after the header also ends the attributes, so an entry may have
        // none.
        if (empty) {
          state = State::kBody;
          // The empty line that ends the attributes does not count towards the two that end the
          // entry.
          empties = 0;
        }
        break;
      case State::kBody:
        if (empty) {
          // The second empty line in a row ends the entry; further ones are skipped while seeking
          // the next header.
          if (++empties == 2) state = State::kSeekHeader;
        } else {
          // Tested only after an empty line, where a new entry could have been meant. Inside a
          // paragraph a line may end with a school in parentheses without being refused.
          if (empties > 0 && LooksLikeHeader(line)) {
            return fail("\"" + std::string(Trim(line)) +
                        "\" looks like a header but is read as the body of \"" + current +
                        "\": end every entry with two empty lines");
          }
          // Text breaks the run, so single empty lines between paragraphs never add up to two.
          empties = 0;
        }
        break;
    }
  }
  // The end of the file is accepted in the other states, so the last entry needs no two empty
  // lines after it. Only a promised "Reverse:" line that never came is an error.
  if (state == State::kReverse) {
    return fail("the file ends before the \"Reverse:\" line of \"" + current + "\"");
  }
  return true;
}

// Reports whether a comes before b in the order of the Sort command by
// sort_key.
bool Before(const Entry& a, const Entry& b, std::uint16_t sort_key) {
  return grimwell::SortsBefore(grimwell::KeyOf(a.record), grimwell::KeyOf(b.record), sort_key,
                               true);
}

// Lists the schools in the order of the table, whatever their order in the header, with the
// separator that ParseHeader reads. A set without schools gives an empty string.
std::string SchoolList(SchoolSet set) {
  std::string s;
  for (int k = 0; k < grimwell::kSchoolCount; ++k) {
    if (!grimwell::SchoolSetContains(set, static_cast<std::uint8_t>(k))) continue;
    if (!s.empty()) s += " / ";
    s += grimwell::kSchoolName[static_cast<std::size_t>(k)];
  }
  return s;
}

const grimwell::catalogue_json::ToolInfo kInfo{"grimwell-index", kUsage};

int Usage(const std::string& why) {
  return grimwell::catalogue_json::UsageError(kInfo, why);
}

}  // namespace

int main(int argc, char** argv) {
  const grimwell::catalogue_json::ToolOption options[] = {
      {"order", "--order needs file, level or name"}, {"list", nullptr}};
  const grimwell::catalogue_json::ToolCommandLine line =
      grimwell::catalogue_json::ReadToolCommandLine(argc, argv, kInfo, options);
  if (line.status != grimwell::catalogue_json::kRunTool) return line.status;
  if (!grimwell::catalogue_json::EndOnSignals(kInfo)) return 1;
  const std::string order = line.options[0].value_or("file");
  // Checked before the directory is read, so a misspelt order ends with the usage and status 2
  // rather than after a long run.
  if (order != "file" && order != "level" && order != "name") {
    return Usage("--order takes file, level or name");
  }
  const bool list = line.options[1].has_value();
  const std::vector<std::string>& operands = line.operands;
  if (operands.size() != 2) return Usage("give a spell directory and an output file");
  const std::string& dir = operands[0];
  const std::string& output = operands[1];

  std::error_code ec;
  // The overload with an error code reports a path it cannot examine as no directory instead of
  // throwing.
  if (!std::filesystem::is_directory(dir, ec)) {
    std::fprintf(stderr, "grimwell-index: spell directory not found: %s\n", dir.c_str());
    return 1;
  }

  std::vector<Entry> entries;
  int files = 0;
  // The loop index is the file's number: it goes into text_file and through LevelOfFile, and its
  // rising order is what "--order file" means.
  for (int n = 0; n < kSpellTextFileCount; ++n) {
    // The files are found without regard to letter case, as grimwell finds them.
    const std::string path = grimwell::platform::ResolveExisting(
        (std::filesystem::path(dir) / kSpellTextFile[static_cast<std::size_t>(n)]).string());
    if (path.empty()) continue;
    ++files;
    // One bad file ends the run before the output is created, so an index is never made from only
    // the entries that happened to be good.
    if (!ReadTextFile(path, n, entries)) return 1;
  }
  if (files == 0) {
    std::fprintf(stderr,
                 "grimwell-index: %s holds none of LEV_0.TXT .. LEV_10.TXT, PR_1.TXT .. PR_8.TXT\n",
                 dir.c_str());
    return 1;
  }
  if (entries.empty()) {
    std::fprintf(stderr, "grimwell-index: no spell entries found in %s\n", dir.c_str());
    return 1;
  }

  // The spellbook generator tells records apart by level and name.
  for (std::size_t i = 0; i < entries.size(); ++i) {
    // Compares each entry with those before it. Levels count, not files, so a spell of the same
    // name in LEV_3 and PR_3 is reported, both being level 3. The entry is still written, and the
    // break limits it to one warning. This runs before the sort, so "repeats" refers to reading
    // order.
    for (std::size_t j = 0; j < i; ++j) {
      if (entries[i].record.level == entries[j].record.level &&
          entries[i].record.Name() == entries[j].record.Name()) {
        std::fprintf(stderr, "grimwell-index: warning: %s line %ld repeats \"%s\" of level %d\n",
                     entries[i].file.c_str(), entries[i].line,
                     entries[i].record.Name().str().c_str(), entries[i].record.level);
        break;
      }
    }
  }

  if (order != "file") {
    const std::uint16_t sort_key =
        order == "level" ? grimwell::kSortByLevel : grimwell::kSortByName;
    // Stable, so entries that compare equal stay in file order and the same input gives the same
    // index.
    std::stable_sort(entries.begin(), entries.end(),
                     [sort_key](const Entry& a, const Entry& b) { return Before(a, b, sort_key); });
  }

  grimwell::platform::RecordFile out(grimwell::kSpellRecordSize);
  if (!out.Create(output)) {
    std::fprintf(stderr, "grimwell-index: %s cannot be created\n", output.c_str());
    return 1;
  }
  for (const Entry& entry : entries) {
    std::uint8_t bytes[grimwell::kSpellRecordSize];
    entry.record.ToBytes(bytes);
    if (!out.Write(bytes)) {
      std::fprintf(stderr, "grimwell-index: writing %s failed\n", output.c_str());
      return 1;
    }
    // Printed as each record is written, in the final order. " [R]" marks a reversible spell, and
    // a spell of no school shows "()".
    if (list) {
      std::printf("%-10s %7u  level %2d  %s%s  (%s)\n", entry.file.c_str(),
                  static_cast<unsigned>(entry.record.text_position), entry.record.level,
                  entry.record.Name().str().c_str(), entry.record.IsReversible() ? " [R]" : "",
                  SchoolList(entry.record.schools).c_str());
    }
  }
  // The result counts only once Commit has succeeded, so the closing message with the totals waits
  // for it.
  if (!out.Commit()) {
    std::fprintf(stderr, "grimwell-index: writing %s failed\n", output.c_str());
    return 1;
  }
  std::printf("grimwell-index: %zu spells from %d files written to %s\n", entries.size(), files,
              output.c_str());
  return 0;
}
