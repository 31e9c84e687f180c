/*
 * Gives a fuzz target a directory private to its process and a way to stop on a failed check. The
 * path lives in one shared string, empty until MakeScratchDirectory fills it. The file helpers put
 * names straight behind it, so that call, or an InScratchDirectory, has to come first.
 */
#include "fuzz_support.h"

#include <fcntl.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>

namespace grimwell::fuzz {
namespace {

std::string scratch_dir;

void RemoveScratch() {
  if (scratch_dir.empty()) return;
  std::error_code ec;
  // The error_code overload reports failure without throwing; an exception leaving an exit handler
  // would end in std::terminate.
  std::filesystem::remove_all(scratch_dir, ec);
}

}  // namespace

void MakeScratchDirectory() {
  if (scratch_dir.empty()) {
    // tmpfs where there is one: every input writes its files afresh.
    const std::filesystem::path base = std::filesystem::is_directory("/dev/shm")
                                           ? "/dev/shm"
                                           : std::filesystem::temp_directory_path();
    // The closing slash lets file names be appended directly: process 4711 under /dev/shm gets
    // "/dev/shm/grimwell-fuzz-4711/".
    scratch_dir = (base / ("grimwell-fuzz-" + std::to_string(::getpid()))).string() + "/";
    std::filesystem::create_directories(scratch_dir);
    std::atexit(RemoveScratch);
  }
}

// The descriptor is opened before the body changes directory, so it still refers to the caller's
// directory.
InScratchDirectory::InScratchDirectory() : old_cwd_(::open(".", O_RDONLY | O_DIRECTORY)) {
  MakeScratchDirectory();
  if (::chdir(scratch_dir.c_str()) != 0)
    Broken("the scratch directory can be entered", __FILE__, __LINE__);
}

InScratchDirectory::~InScratchDirectory() {
  if (old_cwd_ >= 0) {
    if (::fchdir(old_cwd_) != 0)
      Broken("the old directory can be entered again", __FILE__, __LINE__);
    ::close(old_cwd_);
  }
}

const std::string& ScratchDirectory() {
  return scratch_dir;
}

void WriteScratchFile(const std::string& name, std::string_view bytes) {
  const std::string path = scratch_dir + name;
  // O_TRUNC keeps the tail of an earlier, longer input out of this one.
  const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
  if (fd < 0) Broken("the scratch file can be written", __FILE__, __LINE__);
  const char* p = bytes.data();
  std::size_t left = bytes.size();
  while (left > 0) {
    const ssize_t n = ::write(fd, p, left);
    if (n <= 0) Broken("the scratch file can be written", __FILE__, __LINE__);
    // write may take fewer bytes than asked: 6 of 10 leaves 4 for the next round.
    p += n;
    left -= static_cast<std::size_t>(n);
  }
  ::close(fd);
}

std::string ReadScratchFile(const std::string& name) {
  std::ifstream in(scratch_dir + name, std::ios::binary);
  std::ostringstream ss;
  ss << in.rdbuf();
  return ss.str();
}

void RemoveScratchFile(const std::string& name) {
  ::unlink((scratch_dir + name).c_str());
}

void Broken(const char* what, const char* file, int line) {
  std::fprintf(stderr, "broken promise at %s:%d: %s\n", file, line, what);
  // abort skips exit handlers, so RemoveScratch does not run and the scratch files stay.
  std::abort();
}

}  // namespace grimwell::fuzz
