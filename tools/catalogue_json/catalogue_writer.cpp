/*
 * Writes imported spells to disk as a catalogue, a new one or an old one with entries added.
 * ImportSpellList parses the JSON and passes the spells to WriteCatalogue, which builds the new
 * contents of each file in memory, writes them all beside their targets and then puts them in
 * place, the index last. Each index record holds the byte offset of its entry in a text file, so
 * texts and index have to be built together, in one pass over the spells.
 */
#include "catalogue_json/catalogue_writer.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdint>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>

#include "catalogue/spell_record.h"
#include "catalogue/spell_text.h"
#include "catalogue_json/ascii_text.h"
#include "platform/dos_names.h"
#include "platform/file_beside.h"

namespace grimwell::catalogue_json {
namespace {

namespace fs = std::filesystem;

constexpr std::string_view kLineEnd = "\r\n";
constexpr char kEndOfFileMark = 26;
constexpr const char* kSettingsText =
    "INDEX=\r\n"
    "SPELLS=\r\n"
    "PRINTER=STANDARD\r\n"
    "MAGICRATE=100\r\n";

// Returns the regular file of that name in the directory, found without
// regard to letter case as grimwell finds it; empty when there is none.
fs::path FindInDir(const fs::path& dir, std::string_view name) {
  const std::string found = platform::ResolveExisting((dir / name).string());
  std::error_code ec;
  if (found.empty() || !fs::is_regular_file(found, ec)) return {};
  return found;
}

bool ReadWhole(const fs::path& path, std::string& bytes) {
  std::ifstream in(path, std::ios::binary);
  if (!in) return false;
  std::ostringstream ss;
  // An empty file sets the fail state of ss and not of in, so it counts as read, with no bytes.
  ss << in.rdbuf();
  bytes = ss.str();
  return !in.bad();
}

// Returns the line ends to add after an existing file's bytes so that its
// last line is ended and followed by the two empty lines that end an entry;
// none for a file that is empty or holds only empty lines.
std::string EntryEndPadding(const std::string& bytes) {
  std::size_t i = bytes.size();
  int ends = 0;
  // Counts line ends from the back, CR LF as one and a lone CR or LF as one too. "abc" gets three
  // more, "abc" with one line end gets two, and a file that ends with an entry of EntryLines gets
  // none.
  while (i > 0 && (bytes[i - 1] == '\n' || bytes[i - 1] == '\r')) {
    if (bytes[i - 1] == '\n' && i > 1 && bytes[i - 2] == '\r') --i;
    --i;
    ++ends;
  }
  std::string padding;
  if (i == 0) return padding;  // empty, or only empty lines
  for (int k = ends; k < 3; ++k) padding += kLineEnd;
  return padding;
}

std::string SystemError(const std::string& what) {
  return what + ": " + std::strerror(errno);
}

// One file of the catalogue, written beside its target first (with the
// permission bits of the file it replaces).
struct Output {
  fs::path target;
  std::string bytes;
  platform::FileBeside file;
};

bool WriteBeside(const fs::path& dir, Output& out, std::string& error) {
  switch (out.file.Write(out.target.string(), out.bytes)) {
    case platform::FileBeside::End::kWritten:
      return true;
    case platform::FileBeside::End::kNotCreated:
      error = SystemError("cannot create a file in " + dir.string());
      return false;
    case platform::FileBeside::End::kNotWritten:
      error = SystemError("writing " + out.target.filename().string() + " failed");
      return false;
  }
  return false;
}

std::string HeaderLine(const ImportedSpell& spell) {
  std::string header = spell.name + " (" + SchoolLine(spell.schools).str() + ")";
  if (spell.reversible) header += " [Reversible]";
  return header;
}

}  // namespace

// SpellObject and ExportCatalogue rely on this order: the reverse text on the second line, an
// empty line after the attributes, two empty lines at the end. An empty string among the
// attributes would end them too early.
std::vector<std::string> EntryLines(const ImportedSpell& spell) {
  std::vector<std::string> lines;
  lines.push_back(HeaderLine(spell));
  if (spell.reversible)
    lines.push_back(spell.reverse.empty() ? "Reverse:" : "Reverse: " + spell.reverse);
  lines.insert(lines.end(), spell.attributes.begin(), spell.attributes.end());
  lines.emplace_back();
  lines.insert(lines.end(), spell.body.begin(), spell.body.end());
  lines.emplace_back();
  lines.emplace_back();
  return lines;
}

WriteOutcome WriteCatalogue(const std::string& dir_name, const std::vector<ImportedSpell>& spells,
                            bool append) {
  WriteOutcome outcome;
  fs::path dir = fs::path(dir_name).lexically_normal();
  // "books/" has an empty file name and becomes "books". Left as it was, the search for missing
  // parents below would list both forms, and create_directory would return false for the second.
  if (dir.filename().empty() && dir.has_parent_path()) dir = dir.parent_path();
  std::error_code ec;
  const bool dir_exists = fs::exists(dir, ec);
  if (dir_exists && !fs::is_directory(dir, ec)) {
    outcome.error = dir_name + " is not a directory";
    return outcome;
  }

  // What the directory holds already.
  fs::path old_index;
  std::map<int, fs::path> old_texts;
  fs::path old_settings;
  if (dir_exists) {
    old_index = FindInDir(dir, kIndexName);
    for (int n = 0; n < kSpellTextFileCount; ++n) {
      const fs::path p = FindInDir(dir, kSpellTextFile[static_cast<std::size_t>(n)]);
      if (!p.empty()) old_texts[n] = p;
    }
    old_settings = FindInDir(dir, kSettingsName);
  }
  // A settings file alone does not count as a catalogue; an existing one is left as it is, with or
  // without append.
  if (!append && (!old_index.empty() || !old_texts.empty())) {
    std::string held;
    if (!old_index.empty()) held = old_index.filename().string();
    for (const auto& [n, p] : old_texts) {
      if (!held.empty()) held += ", ";
      held += p.filename().string();
    }
    outcome.error = dir_name + " already holds a catalogue (" + held +
                    "); give --append to add the spells to it";
    return outcome;
  }

  // The texts: each file's existing bytes, the padding that ends its last
  // entry, then the new entries.
  std::map<int, Output> texts;
  Output index;
  index.target = old_index.empty() ? dir / kIndexName : old_index;
  if (!old_index.empty()) {
    if (!ReadWhole(old_index, index.bytes)) {
      outcome.error = SystemError(old_index.string() + " cannot be read");
      return outcome;
    }
    // New records go at the end, so a partial record there would put them all off the 72-byte
    // grid.
    if (index.bytes.size() % kSpellRecordSize != 0) {
      outcome.error = old_index.string() + " is not a whole number of 72-byte records";
      return outcome;
    }
  }
  for (const ImportedSpell& spell : spells) {
    const int n = spell.level;  // LEV_n.TXT holds the spells of level n
    // An old text is loaded once, at the first new spell of its level; later spells add to the
    // same bytes. Levels without a new spell get no entry here, so their files are not rewritten.
    // The level has to be a valid index into kSpellTextFile.
    auto [it, added] = texts.try_emplace(n);
    Output& text = it->second;
    if (added) {
      const auto old = old_texts.find(n);
      text.target =
          old == old_texts.end() ? dir / kSpellTextFile[static_cast<std::size_t>(n)] : old->second;
      if (old != old_texts.end()) {
        if (!ReadWhole(old->second, text.bytes)) {
          outcome.error = SystemError(old->second.string() + " cannot be read");
          return outcome;
        }
        if (text.bytes.find(kEndOfFileMark) != std::string::npos) {
          outcome.error = old->second.string() +
                          " holds an end-of-file mark (character 26): entries after it would "
                          "never be read";
          return outcome;
        }
        text.bytes += EntryEndPadding(text.bytes);
      }
    }
    // text_position has 32 bits: the offset of an entry that began past UINT32_MAX would wrap in
    // the cast below.
    if (text.bytes.size() > UINT32_MAX) {
      outcome.error = text.target.filename().string() + " would grow past 4 GiB";
      return outcome;
    }
    SpellRecord record;
    record.SetName(spell.name);
    record.level = static_cast<std::uint8_t>(spell.level);
    record.schools = spell.schools;
    record.reversible = spell.reversible ? 1 : 0;
    record.text_file = static_cast<std::uint8_t>(n);
    // Taken before the entry is added, so it is the offset of the header line. An old text of 100
    // bytes that ends in a single CR LF is padded with two more, 4 bytes, and the first new entry
    // begins at 104.
    record.text_position = static_cast<std::uint32_t>(text.bytes.size());
    for (const std::string& line : EntryLines(spell)) {
      text.bytes += line;
      text.bytes += kLineEnd;
    }
    std::uint8_t bytes[kSpellRecordSize];
    record.ToBytes(bytes);
    index.bytes.append(reinterpret_cast<const char*>(bytes), sizeof bytes);
  }

  // The pointers into texts stay valid because nothing is added to or erased from the map after
  // this.
  std::vector<Output*> outputs;
  for (auto& [n, text] : texts) outputs.push_back(&text);
  Output settings;
  if (old_settings.empty()) {
    settings.target = dir / kSettingsName;
    settings.bytes = kSettingsText;
    outputs.push_back(&settings);
  }
  outputs.push_back(&index);  // last: the index makes the catalogue

  // The directory and any missing parents, remembered to be taken back.
  std::vector<fs::path> made;
  // Directories are removed children first, because remove deletes a directory only when it is
  // empty. The lambda overwrites ec, so a message that uses ec has to be built before the call.
  auto undo = [&] {
    for (Output* out : outputs) out->file.Remove();
    for (auto it = made.rbegin(); it != made.rend(); ++it) fs::remove(*it, ec);
  };
  if (!dir_exists) {
    std::vector<fs::path> missing;
    // Climbs from the deepest directory: with only "a" present, "a/b/c" lists a/b/c and then a/b,
    // which the next loop creates in reverse. A relative path ends at its empty parent, an
    // absolute one at the root, which is its own parent.
    for (fs::path p = dir; !p.empty() && !fs::exists(p, ec); p = p.parent_path()) {
      missing.push_back(p);
      if (p == p.parent_path()) break;
    }
    for (auto it = missing.rbegin(); it != missing.rend(); ++it) {
      if (!fs::create_directory(*it, ec)) {
        outcome.error = "cannot create " + it->string() + ": " + ec.message();
        undo();
        return outcome;
      }
      made.push_back(*it);
    }
  }
  // All files are written in full before the first is put in place, so a full disk is met while
  // the old catalogue is still whole.
  for (Output* out : outputs) {
    if (!WriteBeside(dir, *out, outcome.error)) {
      undo();
      return outcome;
    }
  }
  // The old index stays until the texts are in place; its offsets still fit them, since old bytes
  // are only added to at the end.
  for (Output* out : outputs) {
    if (!out->file.PutInPlace()) {
      outcome.error = SystemError("cannot put " + out->target.string() + " in place");
      undo();
      return outcome;
    }
    outcome.files.push_back(out->target.filename().string());
  }
  // Syncs the directory itself, so that the new names in it last through a crash. A failure here
  // does not change the outcome.
  if (const int fd = ::open(dir.c_str(), O_RDONLY | O_DIRECTORY); fd >= 0) {
    ::fsync(fd);
    ::close(fd);
  }
  outcome.ok = true;
  return outcome;
}

ImportOutcome ImportSpellList(std::string_view json_text, const std::string& dir, bool append,
                              Cp437Encoder& encoder, const ReadOptions& options) {
  ImportOutcome outcome;
  outcome.document = ReadSpellDocument(json_text, encoder, options);
  if (!outcome.document.error.empty()) {
    outcome.error = outcome.document.error;
    return outcome;
  }
  // Skipped spells do not stop an import as long as one spell is left. The number left out for
  // their class is told only when a class filter was given.
  if (outcome.document.spells.empty()) {
    outcome.error = "no spell to import (" + std::to_string(outcome.document.skipped) + " skipped" +
                    (options.classes.empty()
                         ? std::string()
                         : ", " + std::to_string(outcome.document.left_out) + " of other classes") +
                    "); nothing written";
    return outcome;
  }
  outcome.written = WriteCatalogue(dir, outcome.document.spells, append);
  if (!outcome.written.ok) {
    outcome.error = outcome.written.error + "; nothing written";
    return outcome;
  }
  outcome.ok = true;
  return outcome;
}

}  // namespace grimwell::catalogue_json
