#include "tools/tool_run.h"

#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "catalogue/spell_text.h"
#include "catalogue/string_list.h"
#include "platform/dos_file.h"

namespace grimwell::testing {
namespace {

std::string Quote(const std::string& s) {
  std::string q = "'";
  for (const char c : s) q += c == '\'' ? std::string("'\\''") : std::string(1, c);
  return q + "'";
}

}  // namespace

ToolRun RunTool(const std::string& program, const std::vector<std::string>& args) {
  ToolRun run;
  char err_name[] = "/tmp/grimwell-tool-err-XXXXXX";
  const int err_fd = ::mkstemp(err_name);
  if (err_fd < 0) return run;
  ::close(err_fd);
  std::string command = Quote(std::string(GRIMWELL_BINARY_DIR) + "/" + program);
  for (const std::string& a : args) command += " " + Quote(a);
  command += " 2>" + Quote(err_name) + " </dev/null";
  FILE* pipe = ::popen(command.c_str(), "r");
  if (pipe != nullptr) {
    char buf[4096];
    std::size_t n;
    while ((n = std::fread(buf, 1, sizeof buf, pipe)) > 0) run.out.append(buf, n);
    const int raw = ::pclose(pipe);
    run.status = WIFEXITED(raw) ? WEXITSTATUS(raw) : -1;
  }
  run.err = ReadBytes(err_name);
  ::unlink(err_name);
  return run;
}

std::string Fixture(const std::string& name) {
  return std::string(GRIMWELL_SOURCE_DIR) + "/tests/tools/fixtures/" + name;
}

std::string ReadBytes(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream ss;
  ss << in.rdbuf();
  return ss.str();
}

std::vector<SpellRecord> ReadIndex(const std::string& path) {
  const std::string bytes = ReadBytes(path);
  std::vector<SpellRecord> records;
  for (std::size_t at = 0; at + kSpellRecordSize <= bytes.size(); at += kSpellRecordSize)
    records.push_back(
        SpellRecord::FromBytes(reinterpret_cast<const std::uint8_t*>(bytes.data() + at)));
  return records;
}

std::vector<std::string> Formatted(const std::string& spells_dir, const SpellRecord& record) {
  std::vector<std::string> lines;
  if (record.TextFile >= kSpellTextFileCount) return lines;
  platform::TextReader file;
  if (!file.Open(spells_dir + "/" + SpellTextFile[record.TextFile])) return lines;
  StringList list;
  bool file_failed = false;
  bool failed = false;
  FormatSpellTextFrom(file, record, list, file_failed, failed);
  if (file_failed || failed) return lines;
  for (list.GoFirst(); !list.AtEnd(); list.GoNext()) lines.push_back(list.CurrentString().str());
  return lines;
}

std::vector<std::pair<std::string, std::string>> Tree(const std::string& dir) {
  std::vector<std::pair<std::string, std::string>> files;
  std::error_code ec;
  for (std::filesystem::recursive_directory_iterator it(dir, ec), end; !ec && it != end;
       it.increment(ec)) {
    const std::string rel = std::filesystem::relative(it->path(), dir).string();
    files.emplace_back(rel, it->is_regular_file() ? ReadBytes(it->path().string()) : "<dir>");
  }
  std::sort(files.begin(), files.end());
  return files;
}

}  // namespace grimwell::testing
