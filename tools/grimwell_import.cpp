// grimwell-import: makes a catalogue (spell texts, index and SPELL.INI) from a
// JSON spell list, as the open spell lists of game masters come.

#include <cstdio>
#include <fstream>
#include <iostream>
#include <iterator>
#include <sstream>
#include <string>
#include <vector>

#include "catalogue_json/catalogue_writer.h"
#include "catalogue_json/cp437_text.h"
#include "catalogue_json/spell_document.h"
#include "catalogue_json/tool_options.h"

namespace {

using grimwell::catalogue_json::Cp437Encoder;
using grimwell::catalogue_json::ReadToolCommandLine;
using grimwell::catalogue_json::ToolCommandLine;
using grimwell::catalogue_json::ToolOption;
using grimwell::catalogue_json::UsageError;

constexpr const char* kProgram = "grimwell-import";

constexpr const char* kUsage =
    "usage: grimwell-import [--append] [--class=NAME]... FILE.json DIR\n"
    "\n"
    "Makes a grimwell catalogue in DIR (created if missing) from the JSON spell\n"
    "list FILE.json (\"-\" reads standard input): the spell texts LEV_0.TXT ..\n"
    "LEV_10.TXT, the index SPELLS.IDX, and a SPELL.INI when DIR has none.\n"
    "\n"
    "The list may be an array of spells with \"desc\" paragraphs (the open 5e\n"
    "database in any of its languages, or what grimwell-export writes), Open5e\n"
    "data fixtures or an Open5e API page ({\"count\": ..., \"results\": [...]}),\n"
    "of its first version or its present one, or a single spell of any of these.\n"
    "\n"
    "  --append       add the spells after the entries and records of the\n"
    "                 catalogue that DIR holds already, whose bytes stay as they\n"
    "                 are; without it a DIR that holds an index or spell texts\n"
    "                 is refused\n"
    "  --class=NAME   import only the spells of that class, named as the list\n"
    "                 names or keys it, in any letter case; repeat it for more\n"
    "                 classes\n"
    "  -h, --help     show this text\n"
    "  -V, --version  show the version\n"
    "\n"
    "Spells without a name, with a level outside 0 to 10 or an unknown school\n"
    "are left out with a warning; fields that have no place in the entries are\n"
    "named (\"ignored: ...\"). Exit status: 0 when the catalogue was written, 1\n"
    "when nothing was written, 2 for bad usage.\n";

constexpr grimwell::catalogue_json::ToolInfo kTool = {kProgram, kUsage};

bool ReadInput(const std::string& name, std::string& text) {
  if (name == "-") {
    // Stream buffer iterators take every byte as it comes; the formatted istream_iterator would
    // drop the white space, also inside JSON strings.
    text.assign(std::istreambuf_iterator<char>(std::cin), std::istreambuf_iterator<char>());
    return !std::cin.bad();
  }
  // Binary mode keeps the bytes as they are in the file, without translation of line ends on
  // systems that do it.
  std::ifstream in(name, std::ios::binary);
  if (!in) return false;
  std::ostringstream ss;
  ss << in.rdbuf();
  text = ss.str();
  return !in.bad();
}

}  // namespace

int main(int argc, char** argv) {
  // The order fixes the indexes used below: 0 is --append, 1 is --class, both in line.options and
  // in line.arguments. A null message marks --append as an option without an argument.
  const ToolOption options[] = {{"append", nullptr}, {"class", "--class needs a class name"}};
  const ToolCommandLine line = ReadToolCommandLine(argc, argv, kTool, options);
  if (line.status != grimwell::catalogue_json::kRunTool) return line.status;
  // Must precede ImportSpellList, which writes the catalogue files, so that an interrupt during
  // the writing is already handled.
  if (!grimwell::catalogue_json::EndOnSignals(kTool)) return 1;
  const std::vector<std::string>& operands = line.operands;
  if (operands.size() != 2) {
    return UsageError(kTool, "give a JSON spell list and a catalogue directory");
  }
  // Only the presence counts: an option without an argument holds an empty string when it was
  // given, so its text says nothing.
  const bool append = line.options[0].has_value();
  const std::string& input = operands[0];
  const std::string& dir = operands[1];

  std::string text;
  if (!ReadInput(input, text)) {
    std::perror((std::string(kProgram) + ": " + input).c_str());
    return 1;
  }
  grimwell::catalogue_json::ReadOptions read;
  // Taken from arguments, not options, because options keeps just the last value. "--class=Bard
  // --class=Druid" gives both names here, while options[1] would hold "Druid" alone. Without
  // --class the vector is empty.
  read.classes = line.arguments[1];
  // Passed by reference and shared by the whole import, so its counts cover every spell by the
  // time Report is called.
  Cp437Encoder encoder;
  const auto outcome = grimwell::catalogue_json::ImportSpellList(text, dir, append, encoder, read);
  const auto& document = outcome.document;
  // Warnings and ignored fields are printed before outcome.ok is looked at, so that a failed
  // import also shows which spells were dropped and why.
  for (const std::string& warning : document.warnings)
    std::fprintf(stderr, "%s: warning: %s\n", kProgram, warning.c_str());
  if (!document.ignored.empty()) {
    std::string names;
    for (const std::string& field : document.ignored) names += (names.empty() ? "" : ", ") + field;
    std::fprintf(stderr, "%s: ignored: %s\n", kProgram, names.c_str());
  }
  if (!outcome.ok) {
    // Messages about the document name it.
    const bool about_input = !document.error.empty() || document.spells.empty();
    // An unusable list gives "grimwell-import: FILE.json: WHY". When the document was read and has
    // spells, the input is not to blame and the line is just "grimwell-import: WHY". A document
    // left with no spells counts as a matter of the input.
    std::fprintf(stderr, "%s: %s%s%s\n", kProgram, about_input ? input.c_str() : "",
                 about_input ? ": " : "", outcome.error.c_str());
    return 1;
  }
  // Reached only after a successful import, so the report speaks of text that went into the
  // catalogue; an empty report prints nothing.
  if (const std::string report = encoder.Report(); !report.empty())
    std::fprintf(stderr, "%s: %s\n", kProgram, report.c_str());
  std::string files;
  for (const std::string& f : outcome.written.files) files += (files.empty() ? "" : " ") + f;
  // The count appears only when a class filter was given. It starts with a comma because it
  // follows "skipped" directly: "3 skipped, 40 of other classes left out".
  const std::string left_out = read.classes.empty() ? ""
                                                    : ", " + std::to_string(document.left_out) +
                                                          " of other classes left out";
  std::printf("%s: %zu %s imported, %d skipped%s, from %s into %s (%s)\n", kProgram,
              document.spells.size(), document.spells.size() == 1 ? "spell" : "spells",
              document.skipped, left_out.c_str(), document.shape.c_str(), dir.c_str(),
              files.c_str());
  return 0;
}
