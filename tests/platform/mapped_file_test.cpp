// A mapped file's bytes stay what they were at Open whatever another process
// does to the file: truncating it, rewriting it in place, or writing it
// anew makes this process copy the bytes first (the lease), and a page lost
// all the same reads as zeros instead of ending the process.
#include "platform/mapped_file.h"

#include <fcntl.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <string>

#include "support/process_maps.h"
#include "support/sanitizers.h"
#include "support/virtual_machine.h"

namespace grimwell::platform {
namespace {

using testing::AnonymousKb;
using testing::MapsFile;
using testing::MapsFileAt;
using testing::TempDir;

// Bytes that differ from page to page and from one byte to the next.
std::string Pattern(std::size_t size) {
  std::string bytes(size, '\0');
  for (std::size_t i = 0; i < size; ++i) bytes[i] = static_cast<char>((i * 7 + i / 4096) & 0xFF);
  return bytes;
}

std::string BytesOf(const MappedFile& file) {
  return std::string(reinterpret_cast<const char*>(file.Data()), file.Size());
}

std::string Quoted(const std::string& path) {
  return "'" + path + "'";
}

TEST(MappedFileTest, TheFileIsMappedUnderALeaseUntilTheEnd) {
  TempDir dir;
  GRIMWELL_SKIP_WITHOUT_LEASES(dir);
  const std::string bytes = Pattern(3 * 4096 + 100);
  dir.Write("A.IDX", bytes);
  {
    const auto file = MappedFile::Open(dir.File("A.IDX"));
    ASSERT_NE(file, nullptr);
    EXPECT_EQ(BytesOf(*file), bytes);
    EXPECT_TRUE(file->Leased());
    EXPECT_TRUE(MapsFileAt(file->Data(), dir.File("A.IDX")));
    // The pages are the file's until one is written: then that one only
    // is the process's own, and the file keeps its byte.
    EXPECT_EQ(AnonymousKb(file->Data()), 0);
    file->Data()[5000] = 'x';
    EXPECT_EQ(AnonymousKb(file->Data()), 4);
    EXPECT_EQ(dir.Read("A.IDX"), bytes);
  }
  EXPECT_FALSE(MapsFile(dir.File("A.IDX")));
  // Nothing holds the file any more: a writer opens it at once.
  const int fd = ::open(dir.File("A.IDX").c_str(), O_WRONLY | O_NONBLOCK);
  EXPECT_GE(fd, 0) << std::strerror(errno);
  if (fd >= 0) ::close(fd);
}

TEST(MappedFileTest, WhatCannotBeHeldIsNotMapped) {
  TempDir dir;
  GRIMWELL_SKIP_WITHOUT_LEASES(dir);
  dir.Write("EMPTY.IDX", "");
  dir.Write("BUSY.IDX", Pattern(500));
  ASSERT_EQ(::mkfifo(dir.File("PIPE.IDX").c_str(), 0600), 0);
  std::filesystem::create_directory(dir.File("DIR.IDX"));
  // Another process (here: another open file) writing the file: no lease.
  const int writer = ::open(dir.File("BUSY.IDX").c_str(), O_WRONLY);
  ASSERT_GE(writer, 0);
  for (const char* name : {"NONE.IDX", "EMPTY.IDX", "BUSY.IDX", "PIPE.IDX", "DIR.IDX"}) {
    EXPECT_EQ(MappedFile::Open(dir.File(name)), nullptr) << name;
  }
  ::close(writer);
  const auto file = MappedFile::Open(dir.File("BUSY.IDX"));
  ASSERT_NE(file, nullptr) << "once the writer has gone";
  EXPECT_EQ(BytesOf(*file), Pattern(500));
}

// Each way another process can change the file under the mapping; the file
// ends as the command leaves it, the mapping as it was.
TEST(MappedFileTest, AnotherProcessChangingTheFileFindsTheBytesCopiedFirst) {
  struct Case {
    const char* what;
    const char* command;  // %s: the file
    const char* file_after;
  };
  const Case cases[] = {
      {"truncated", "truncate -s 0 %s", ""},
      {"cut short", "truncate -s 10 %s", nullptr},
      {"written anew (O_TRUNC)", "printf new > %s", "new"},
      {"written in place", "printf XYZ | dd of=%s conv=notrunc status=none", nullptr},
      {"grown", "printf more >> %s", nullptr},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    TempDir dir;
    GRIMWELL_SKIP_WITHOUT_LEASES(dir);
    const std::string bytes = Pattern(5 * 4096 + 17);
    dir.Write("B.IDX", bytes);
    const auto file = MappedFile::Open(dir.File("B.IDX"));
    ASSERT_NE(file, nullptr);
    char command[512];
    std::snprintf(command, sizeof command, c.command, Quoted(dir.File("B.IDX")).c_str());
    // A writer that opens the file without waiting (coreutils' truncate
    // does) is refused while the lease is being let go, and finds the file
    // free when it tries again.
    ASSERT_TRUE(std::system(command) == 0 || std::system(command) == 0) << command;
    EXPECT_NE(dir.Read("B.IDX"), bytes) << "the command changed nothing";
    if (c.file_after != nullptr) {
      EXPECT_EQ(dir.Read("B.IDX"), c.file_after);
    }
    EXPECT_FALSE(file->Leased());
    EXPECT_FALSE(MapsFile(dir.File("B.IDX"))) << "the bytes are still the file's pages";
    EXPECT_EQ(BytesOf(*file), bytes);
    file->Data()[0] = 'w';  // the copy is writable like the mapping
    EXPECT_EQ(file->Data()[0], 'w');
  }
}

// A printer port named as the index file writes it in place, from this
// very process: the open waits for this process's own lease, whose signal
// comes to the waiting thread, and goes on once the bytes are copied.
TEST(MappedFileTest, ThisProcessWritingTheFileInPlaceFindsTheBytesCopiedFirst) {
  TempDir dir;
  GRIMWELL_SKIP_WITHOUT_LEASES(dir);
  const std::string bytes = Pattern(4 * 4096);
  dir.Write("OWN.IDX", bytes);
  const auto file = MappedFile::Open(dir.File("OWN.IDX"));
  ASSERT_NE(file, nullptr);
  const int fd = ::open(dir.File("OWN.IDX").c_str(), O_WRONLY | O_TRUNC);
  ASSERT_GE(fd, 0) << std::strerror(errno);
  EXPECT_EQ(::write(fd, "printed", 7), 7);
  ::close(fd);
  EXPECT_EQ(dir.Read("OWN.IDX"), "printed");
  EXPECT_FALSE(file->Leased());
  EXPECT_EQ(BytesOf(*file), bytes);
}

TEST(MappedFileTest, DetachedBeforeAStopTheBytesNoLongerHoldTheFile) {
  TempDir dir;
  GRIMWELL_SKIP_WITHOUT_LEASES(dir);
  const std::string bytes = Pattern(2 * 4096);
  dir.Write("C.IDX", bytes);
  dir.Write("D.IDX", bytes + "d");
  const auto c = MappedFile::Open(dir.File("C.IDX"));
  const auto d = MappedFile::Open(dir.File("D.IDX"));
  ASSERT_NE(c, nullptr);
  ASSERT_NE(d, nullptr);
  DetachMappedFiles();
  EXPECT_FALSE(c->Leased());
  EXPECT_FALSE(d->Leased());
  EXPECT_FALSE(MapsFile(dir.File("C.IDX")));
  EXPECT_FALSE(MapsFile(dir.File("D.IDX")));
  // A writer no longer waits for this process at all.
  const int fd = ::open(dir.File("C.IDX").c_str(), O_WRONLY | O_TRUNC | O_NONBLOCK);
  EXPECT_GE(fd, 0) << std::strerror(errno);
  if (fd >= 0) ::close(fd);
  EXPECT_EQ(BytesOf(*c), bytes);
  EXPECT_EQ(BytesOf(*d), bytes + "d");
}

// The address space this process has mapped, in bytes.
rlim_t AddressSpaceInUse() {
  std::ifstream status("/proc/self/status");
  std::string field;
  while (status >> field) {
    if (field == "VmSize:") {
      rlim_t kb = 0;
      status >> kb;
      return kb * 1024;
    }
  }
  return 0;
}

// In a process of its own: the file mapped, then truncated by another
// process at a moment when this one has no memory left for a copy. The
// lease is let go without one, the pages are lost, and reading them reads
// zeros instead of raising SIGBUS. The exit code says what went wrong.
int LoseThePages(const std::string& path, const std::string& bytes) {
  const auto file = MappedFile::Open(path);
  if (file == nullptr) return 2;
  if (BytesOf(*file) != bytes) return 3;
  int go[2];
  if (::pipe(go) != 0) return 4;
  const pid_t other = ::fork();
  if (other == 0) {
    char byte = 0;
    const bool told = ::read(go[0], &byte, 1) == 1;
    _exit(told && ::truncate(path.c_str(), 0) == 0 ? 0 : 1);
  }
  rlimit limit{};
  ::getrlimit(RLIMIT_AS, &limit);
  const rlimit none{AddressSpaceInUse(), limit.rlim_max};
  if (none.rlim_cur == 0 || ::setrlimit(RLIMIT_AS, &none) != 0) return 5;
  if (::write(go[1], "x", 1) != 1) return 6;
  int status = 0;
  while (::waitpid(other, &status, 0) < 0 && errno == EINTR) {
  }
  if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) return 7;
  if (file->Leased()) return 8;
  for (std::size_t i = 0; i < file->Size(); ++i) {
    if (file->Data()[i] != 0) return 9;
  }
  file->Data()[1] = 1;
  return file->Data()[1] == 1 ? 0 : 10;
}

TEST(MappedFileTest, APageTheFileLostReadsAsZerosAndTheRunGoesOn) {
#ifdef GRIMWELL_ASAN
  GTEST_SKIP() << "the sanitizer's allocator needs address space of its own";
#endif
  TempDir dir;
  GRIMWELL_SKIP_WITHOUT_LEASES(dir);
  const std::string bytes = Pattern(3 * 4096 + 100);
  dir.Write("LOST.IDX", bytes);
  const pid_t child = ::fork();
  if (child == 0) _exit(LoseThePages(dir.File("LOST.IDX"), bytes));
  int status = 0;
  ASSERT_EQ(::waitpid(child, &status, 0), child);
  ASSERT_TRUE(WIFEXITED(status)) << "ended by signal " << WTERMSIG(status);
  EXPECT_EQ(WEXITSTATUS(status), 0);
  EXPECT_EQ(dir.Read("LOST.IDX"), "");
}

}  // namespace
}  // namespace grimwell::platform
