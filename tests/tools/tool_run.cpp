/*
 * Starts a built program with its output and error streams on pipes, and reads files and directory
 * trees back into plain values that a test can compare. A program that could not be started shows
 * as status -1, and a file that cannot be opened as an empty string or list. ReadIndex and Tree
 * take their bytes from ReadBytes, and a record from ReadIndex can go on to Formatted, which also
 * needs the directory of the text files.
 */
#include "tools/tool_run.h"

#include <poll.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "catalogue/spell_text.h"
#include "lists/string_list.h"
#include "platform/text_reader.h"

namespace grimwell::testing {
ToolRun RunTool(const std::string& program, const std::vector<std::string>& args) {
  ToolRun run;
  int out_pipe[2];
  int err_pipe[2];
  if (::pipe(out_pipe) != 0) return run;
  if (::pipe(err_pipe) != 0) {
    ::close(out_pipe[0]);
    ::close(out_pipe[1]);
    return run;
  }
  // path and args must outlive the spawn call, since argv holds pointers into their characters and
  // not copies.
  const std::string path = std::string(GRIMWELL_BINARY_DIR) + "/" + program;
  std::vector<char*> argv;
  argv.push_back(const_cast<char*>(path.c_str()));
  for (const std::string& a : args) argv.push_back(const_cast<char*>(a.c_str()));
  argv.push_back(nullptr);
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_addclose(&actions, 0);  // no standard input
  posix_spawn_file_actions_adddup2(&actions, out_pipe[1], 1);
  posix_spawn_file_actions_adddup2(&actions, err_pipe[1], 2);
  posix_spawn_file_actions_addclose(&actions, out_pipe[0]);
  posix_spawn_file_actions_addclose(&actions, err_pipe[0]);
  pid_t pid = -1;
  const int spawned = ::posix_spawn(&pid, path.c_str(), &actions, nullptr, argv.data(), environ);
  posix_spawn_file_actions_destroy(&actions);
  ::close(out_pipe[1]);
  ::close(err_pipe[1]);
  // Both streams at once, so that neither fills its pipe while the other is
  // read.
  pollfd fds[2] = {{out_pipe[0], POLLIN, 0}, {err_pipe[0], POLLIN, 0}};
  std::string* sinks[2] = {&run.out, &run.err};
  int open_streams = 2;
  // A pipe reports its end only when no write end is open, which is why the parent closed its own
  // copies above; with one left open this loop would wait for ever.
  while (open_streams > 0 && ::poll(fds, 2, -1) >= 0) {
    for (int k = 0; k < 2; ++k) {
      if (fds[k].fd < 0 || fds[k].revents == 0) continue;
      char buf[4096];
      const ssize_t n = ::read(fds[k].fd, buf, sizeof buf);
      if (n > 0) {
        sinks[k]->append(buf, static_cast<std::size_t>(n));
      } else {
        ::close(fds[k].fd);
        fds[k].fd = -1;
        --open_streams;
      }
    }
  }
  if (spawned == 0) {
    int status = 0;
    // A program ended by a signal has no exit status, so status keeps its -1.
    if (::waitpid(pid, &status, 0) == pid && WIFEXITED(status)) run.status = WEXITSTATUS(status);
  }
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
  // A tail shorter than one record is left out.
  for (std::size_t at = 0; at + kSpellRecordSize <= bytes.size(); at += kSpellRecordSize)
    records.push_back(
        SpellRecord::FromBytes(reinterpret_cast<const std::uint8_t*>(bytes.data() + at)));
  return records;
}

std::vector<std::string> Formatted(const std::string& spells_dir, const SpellRecord& record) {
  std::vector<std::string> lines;
  // text_file is about to be used as an index into kSpellTextFile, so it is checked first.
  if (record.text_file >= kSpellTextFileCount) return lines;
  platform::TextReader file;
  if (!file.Open(spells_dir + "/" + kSpellTextFile[record.text_file])) return lines;
  StringList list;
  // Lines gathered before a failed read are dropped, not returned as a shorter text.
  if (FormatSpellTextFrom(file, record, list) != SpellTextEnd::kWhole) return lines;
  for (list.GoFirst(); !list.AtEnd(); list.GoNext()) lines.push_back(list.CurrentString().str());
  return lines;
}

std::vector<std::pair<std::string, std::string>> Tree(const std::string& dir) {
  std::vector<std::pair<std::string, std::string>> files;
  std::error_code ec;
  for (std::filesystem::recursive_directory_iterator it(dir, ec), end; !ec && it != end;
       it.increment(ec)) {
    const std::string rel = std::filesystem::relative(it->path(), dir).string();
    // Directories get an entry of their own, so that an empty one still counts.
    files.emplace_back(rel, it->is_regular_file() ? ReadBytes(it->path().string()) : "<dir>");
  }
  // Directory iteration has no fixed order; sorted lists can be compared with ==.
  std::sort(files.begin(), files.end());
  return files;
}

}  // namespace grimwell::testing
