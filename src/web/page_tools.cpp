/*
 * Runs the import and export tools for the web page and returns their outcome as text. RunPageTool
 * splits the request into lines, the first naming the tool and the others its arguments, and
 * passes them to Import or Export. Both gather their messages in one string, which Finish puts
 * below a status line: 0 for success, 1 for a tool that failed, 2 for a request that is not
 * recognised.
 */
#include "web/page_tools.h"

#include <cstdio>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "catalogue_json/catalogue_export.h"
#include "catalogue_json/catalogue_writer.h"
#include "catalogue_json/cp437_text.h"
#include "catalogue_json/spell_document.h"

namespace {

std::string Finish(int status, const std::string& lines) {
  return std::to_string(status) + "\n" + lines;
}

bool ReadWhole(const std::string& path, std::string& text) {
  std::ifstream in(path, std::ios::binary);
  if (!in) return false;
  std::ostringstream ss;
  ss << in.rdbuf();
  text = ss.str();
  // An empty file counts as read: inserting nothing sets the fail state of ss, but only in is
  // tested here.
  return !in.bad();
}

// Runs grimwell-import [--append] JSON DIR, with the JSON's own name and
// the catalogue's (DIR's last name) for the messages; returns the answer for
// the page.
std::string Import(const std::string& json_path, const std::string& shown_name,
                   const std::string& dir, bool append) {
  using namespace grimwell::catalogue_json;
  constexpr const char* kProgram = "grimwell-import";
  std::string text;
  if (!ReadWhole(json_path, text)) {
    return Finish(1, std::string(kProgram) + ": " + shown_name + ": cannot be read\n");
  }
  Cp437Encoder encoder;
  const ImportOutcome outcome = ImportSpellList(text, dir, append, encoder);
  const SpellDocument& document = outcome.document;
  std::string lines;
  // Gathered before the outcome is looked at, so a failed import shows its warnings too.
  for (const std::string& warning : document.warnings) {
    lines += std::string(kProgram) + ": warning: " + warning + "\n";
  }
  if (!outcome.ok) {
    // The file is named only when the document has an error or holds no spells; other failures are
    // reported without it.
    const bool about_input = !document.error.empty() || document.spells.empty();
    lines += std::string(kProgram) + ": " + (about_input ? std::string(shown_name) + ": " : "") +
             outcome.error + "\n";
    return Finish(1, lines);
  }
  if (const std::string report = encoder.Report(); !report.empty()) {
    lines += std::string(kProgram) + ": " + report + "\n";
  }
  std::string files;
  for (const std::string& f : outcome.written.files) files += (files.empty() ? "" : " ") + f;
  const std::size_t n = document.spells.size();
  // With no slash in dir, npos + 1 wraps to 0 and the whole of dir is shown.
  lines += std::string(kProgram) + ": " + std::to_string(n) + (n == 1 ? " spell" : " spells") +
           " imported, " + std::to_string(document.skipped) + " skipped, from " + document.shape +
           " into the catalogue " + dir.substr(dir.find_last_of('/') + 1) + " (" + files + ")\n";
  return Finish(0, lines);
}

// Runs grimwell-export INDEX JSON, with the name the JSON is offered under
// for the messages; returns the answer for the page.
std::string Export(const std::string& index, const std::string& json_path,
                   const std::string& shown_name) {
  using namespace grimwell::catalogue_json;
  constexpr const char* kProgram = "grimwell-export";
  const ExportOutcome outcome = ExportCatalogue(index, SpellsDirOf(index));
  // Must come before the output is opened, since trunc would empty an existing file and the
  // message says nothing was written.
  if (!outcome.error.empty()) {
    return Finish(1, std::string(kProgram) + ": " + outcome.error + "; nothing written\n");
  }
  std::string lines;
  for (const std::string& warning : outcome.warnings) {
    lines += std::string(kProgram) + ": warning: " + warning + "\n";
  }
  std::ofstream out(json_path, std::ios::binary | std::ios::trunc);
  out << outcome.spells.dump(2) << "\n";
  // Closing flushes the buffer, so the test below also catches an error that appears only then.
  out.close();
  if (!out) return Finish(1, lines + kProgram + ": " + shown_name + ": cannot be written\n");
  const std::size_t n = outcome.spells.size();
  lines += std::string(kProgram) + ": " + std::to_string(n) + (n == 1 ? " spell" : " spells") +
           " exported, " + std::to_string(outcome.skipped) + " skipped, to " + shown_name + "\n";
  return Finish(0, lines);
}

}  // namespace

namespace grimwell::web {

std::string RunPageTool(const std::string& request) {
  std::vector<std::string> fields;
  std::size_t start = 0;
  for (std::size_t end; (end = request.find('\n', start)) != std::string::npos; start = end + 1) {
    fields.push_back(request.substr(start, end - start));
  }
  // The rest after the last newline is always added, so fields[0] exists even for an empty
  // request. A trailing newline adds an empty field, and the count no longer matches.
  fields.push_back(request.substr(start));
  // A last field other than append is taken as no append, not refused.
  if (fields[0] == "import" && fields.size() == 5) {
    return Import(fields[1], fields[2], fields[3], fields[4] == "append");
  }
  if (fields[0] == "export" && fields.size() == 4) return Export(fields[1], fields[2], fields[3]);
  return Finish(2, "grimwell: no such request of the page: " + fields[0] + "\n");
}

}  // namespace grimwell::web
