// Running the import and export programs as a user runs them, and reading
// back what they wrote: index records and the formatter's lines.
#pragma once

#include <string>
#include <vector>

#include "catalogue/spell_record.h"

namespace grimwell::testing {

struct ToolRun {
  int status = -1;  // exit status, -1 when the program did not exit
  std::string out;  // standard output
  std::string err;  // standard error
};

// Runs build/<program> with the arguments, without standard input.
ToolRun RunTool(const std::string& program, const std::vector<std::string>& args);

// A fixture of tests/tools/fixtures.
std::string Fixture(const std::string& name);
std::string ReadBytes(const std::string& path);
std::vector<SpellRecord> ReadIndex(const std::string& path);
// The formatter's lines for a record whose text files are in spells_dir;
// empty when the file cannot be opened or a read fails.
std::vector<std::string> Formatted(const std::string& spells_dir, const SpellRecord& record);
// Every file of a directory tree with its bytes, by path within it.
std::vector<std::pair<std::string, std::string>> Tree(const std::string& dir);

}  // namespace grimwell::testing
