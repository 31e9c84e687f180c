// Stand-in programs for the printer tests: small shell scripts in a
// directory that comes first on PATH while the object lives.
#pragma once

#include <sys/stat.h>

#include <cstdlib>
#include <filesystem>
#include <string>

#include "support/virtual_machine.h"

namespace grimwell::testing {

class StandInPrograms {
 public:
  // With keep_path false, PATH holds the stand-ins' directory alone.
  explicit StandInPrograms(bool keep_path = true) {
    const char* old = std::getenv("PATH");
    had_path_ = old != nullptr;
    if (had_path_) old_path_ = old;
    std::filesystem::create_directories(Bin());
    std::string path = Bin().string();
    if (keep_path && had_path_) path += ":" + old_path_;
    ::setenv("PATH", path.c_str(), 1);
  }
  ~StandInPrograms() {
    if (had_path_) {
      ::setenv("PATH", old_path_.c_str(), 1);
    } else {
      ::unsetenv("PATH");
    }
  }
  StandInPrograms(const StandInPrograms&) = delete;
  StandInPrograms& operator=(const StandInPrograms&) = delete;

  // A program of that name running the shell script body.
  void Add(const std::string& name, const std::string& body) const {
    const std::string file = (Bin() / name).string();
    dir_.Write("bin/" + name, "#!/bin/sh\nPATH=/usr/bin:/bin\n" + body + "\n");
    ::chmod(file.c_str(), 0755);
  }
  // A program that records its arguments, one a line, in NAME.args and its
  // standard input in NAME.input, then exits with the given code.
  void AddRecorder(const std::string& name, int exit_code = 0) const {
    Add(name, "for a in \"$@\"; do printf '%s\\n' \"$a\"; done > '" + Record(name, "args") +
                  "'\ncat > '" + Record(name, "input") + "'\nexit " + std::to_string(exit_code));
  }
  std::string Record(const std::string& name, const std::string& what) const {
    return (dir_.Path() / (name + "." + what)).string();
  }
  bool Ran(const std::string& name) const { return std::filesystem::exists(Record(name, "args")); }
  std::string Read(const std::string& name, const std::string& what) const {
    return dir_.Read(name + "." + what);
  }
  std::filesystem::path Bin() const { return dir_.Path() / "bin"; }

 private:
  TempDir dir_;
  std::string old_path_;
  bool had_path_ = false;
};

}  // namespace grimwell::testing
