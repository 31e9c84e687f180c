// grimwell-export: writes a catalogue (an index and its spell texts) as a JSON
// spell list that grimwell-import, and other tools, read.

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include "catalogue_json/catalogue_export.h"
#include "catalogue_json/tool_options.h"
#include "platform/file_beside.h"

namespace {

namespace fs = std::filesystem;
using grimwell::catalogue_json::ReadToolCommandLine;
using grimwell::catalogue_json::ToolCommandLine;
using grimwell::catalogue_json::ToolOption;
using grimwell::catalogue_json::UsageError;

constexpr const char* kProgram = "grimwell-export";

constexpr const char* kUsage =
    "usage: grimwell-export [--spells DIR] INDEX.IDX FILE.json\n"
    "\n"
    "Writes every spell of the index INDEX.IDX, with its description from the\n"
    "spell texts, to FILE.json (\"-\" writes standard output) as an array of\n"
    "spells: \"name\", \"level\", \"school\", \"schools\", \"reversible\", the\n"
    "attribute lines as fields (\"range\", \"duration\", \"components\" ...) and\n"
    "as \"attributes\", and the body as \"desc\" paragraphs with Markdown bold.\n"
    "grimwell-import makes the same descriptions from it again.\n"
    "\n"
    "  --spells DIR  the directory of the spell texts; by default the SPELLS\n"
    "                of a SPELL.INI beside the index, else the index's own\n"
    "                directory\n"
    "  -h, --help    show this text\n"
    "  -V, --version show the version\n"
    "\n"
    "Exit status: 0 when the file was written, 1 when it was not, 2 for bad\n"
    "usage.\n";

constexpr grimwell::catalogue_json::ToolInfo kTool = {kProgram, kUsage};

// Writes text to path whole (to standard output for "-"): under a temporary
// name beside it, renamed over it once written and synced. Returns false,
// with the reason in error, when it cannot.

bool WriteWhole(const std::string& path, const std::string& text, std::string& error) {
  // The flush belongs to the test: fwrite may only fill the stdio buffer, so a full disk or a
  // closed output can show up first in fflush.
  if (path == "-") {
    const bool ok =
        std::fwrite(text.data(), 1, text.size(), stdout) == text.size() && std::fflush(stdout) == 0;
    if (!ok) error = std::string("standard output: ") + std::strerror(errno);
    return ok;
  }
  const fs::path target(path);
  // A bare file name has an empty parent path, and "." takes its place so that a message can name
  // a directory: "out.json" gives ".", "lists/out.json" gives "lists".
  const fs::path dir = target.parent_path().empty() ? fs::path(".") : target.parent_path();
  grimwell::platform::FileBeside file;
  // Writing and renaming are two steps, so an older file at path keeps its contents until
  // PutInPlace succeeds.
  const grimwell::platform::FileBeside::End end = file.Write(path, text);
  if (end != grimwell::platform::FileBeside::End::kWritten) {
    // When the temporary file could not even be created, the directory is what refused it, so the
    // message names dir; a later failure names the target itself.
    error = (end == grimwell::platform::FileBeside::End::kNotCreated ? dir.string() : path) + ": " +
            std::strerror(errno);
    return false;
  }
  if (!file.PutInPlace()) {
    error = path + ": " + std::strerror(errno);
    return false;
  }
  return true;
}

}  // namespace

int main(int argc, char** argv) {
  // The position in this array is the position in line.options: "spells" is entry 0 there as well.
  const ToolOption options[] = {{"spells", "--spells needs a directory"}};
  const ToolCommandLine line = ReadToolCommandLine(argc, argv, kTool, options);
  if (line.status != grimwell::catalogue_json::kRunTool) return line.status;
  // Comes before any file is made, so that a signal during WriteWhole finds the handlers that
  // remove the temporary file.
  if (!grimwell::catalogue_json::EndOnSignals(kTool)) return 1;
  const std::vector<std::string>& operands = line.operands;
  if (operands.size() != 2) return UsageError(kTool, "give an index file and a JSON file to write");
  std::string spells_dir = line.options[0].value_or("");
  const std::string& index = operands[0];
  const std::string& output = operands[1];
  if (spells_dir.empty()) spells_dir = grimwell::catalogue_json::SpellsDirOf(index);

  const auto outcome = grimwell::catalogue_json::ExportCatalogue(index, spells_dir);
  // The export is complete in memory before the output is touched, so a failure here can
  // truthfully say that nothing was written.
  if (!outcome.error.empty()) {
    std::fprintf(stderr, "%s: %s; nothing written\n", kProgram, outcome.error.c_str());
    return 1;
  }
  for (const std::string& warning : outcome.warnings)
    std::fprintf(stderr, "%s: warning: %s\n", kProgram, warning.c_str());
  std::string error;
  // dump(2) indents by two blanks and ends without a line break, so one is added to make the last
  // line a whole text line.
  if (!WriteWhole(output, outcome.spells.dump(2) + "\n", error)) {
    std::fprintf(stderr, "%s: %s; nothing written\n", kProgram, error.c_str());
    return 1;
  }
  // With "-" the JSON itself goes to standard output, so the summary moves to standard error;
  // mixed into the output it would make the JSON unreadable for the next program.
  std::fprintf(output == "-" ? stderr : stdout, "%s: %zu %s exported, %d skipped, to %s\n",
               kProgram, outcome.spells.size(), outcome.spells.size() == 1 ? "spell" : "spells",
               outcome.skipped, output.c_str());
  return 0;
}
