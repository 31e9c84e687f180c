#include "platform/dos_names.h"
#include "platform/file_beside.h"
#include "platform/out_file.h"
#include "platform/record_file.h"
#include "platform/text_reader.h"

#include "platform/pending_files.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <functional>
#include <string>
#include <thread>
#include <vector>

#include "support/failing_read.h"
#include "support/special_files.h"
#include "support/virtual_machine.h"
#include "virtual/file_faults.h"

namespace grimwell::platform {
namespace {

using grimwell::testing::TempDir;

std::vector<std::string> ReadAllLines(const std::string& path) {
  TextReader r;
  EXPECT_TRUE(r.Open(path));
  std::vector<std::string> lines;
  while (!r.Eof()) {
    ShortString s;
    EXPECT_TRUE(r.ReadLine(s));
    lines.push_back(s.str());
  }
  return lines;
}

TEST(TextReaderTest, LineEndsOfEveryKind) {
  struct Case {
    const char* name;
    std::string bytes;
    std::vector<std::string> lines;
  };
  const std::vector<Case> cases = {
      {"crlf", "one\r\ntwo\r\n", {"one", "two"}},
      {"lone cr", "one\rtwo", {"one", "two"}},
      {"lone lf", "one\ntwo\n", {"one", "two"}},
      {"cr cr lf", "a\r\r\nb", {"a", "", "b"}},
      {"empty lines", "\r\n\r\nx", {"", "", "x"}},
      {"ctrl-z ends the file", "one\r\ntw\x1Ao\r\nthree", {"one", "tw"}},
      {"ctrl-z at start",
       std::string("\x1A"
                   "abc"),
       {}},
      {"no final line end", "last", {"last"}},
      {"nul bytes kept", std::string("a\0b\r\n", 5), {std::string("a\0b", 3)}},
  };
  TempDir dir;
  for (const auto& c : cases) {
    dir.Write("t.txt", c.bytes);
    EXPECT_EQ(ReadAllLines(dir.File("t.txt")), c.lines) << c.name;
  }
}

TEST(TextReaderTest, LongLineIsCutAndRestSkipped) {
  TempDir dir;
  dir.Write("long.txt", std::string(300, 'x') + "\r\nnext\r\n" + std::string(10000, 'y') + "\n");
  const auto lines = ReadAllLines(dir.File("long.txt"));
  ASSERT_EQ(lines.size(), 3u);
  EXPECT_EQ(lines[0], std::string(255, 'x'));
  EXPECT_EQ(lines[1], "next");
  EXPECT_EQ(lines[2], std::string(255, 'y'));
}

TEST(TextReaderTest, LinesAcrossTheReadBufferBoundary) {
  TempDir dir;
  // A long first line ends so that its CR, its LF and the lines after it
  // fall on either side of the 16 KiB read boundary in turn.
  for (std::size_t k = 16378; k <= 16388; ++k) {
    SCOPED_TRACE(k);
    dir.Write("b.txt", std::string(k, 'p') + "\r\nabc\r\ndef\rg\nh\x1Aignored");
    EXPECT_EQ(ReadAllLines(dir.File("b.txt")),
              (std::vector<std::string>{std::string(255, 'p'), "abc", "def", "g", "h"}));
  }
  // Many short lines over several buffers.
  std::string bytes;
  std::vector<std::string> expected;
  for (int i = 0; i < 5000; ++i) {
    expected.push_back("line " + std::to_string(i));
    bytes += expected.back() + (i % 3 == 0 ? "\n" : "\r\n");
  }
  dir.Write("many.txt", bytes);
  EXPECT_EQ(ReadAllLines(dir.File("many.txt")), expected);
}

TEST(TextReaderTest, SeekGoesToExactByteAndPositionCounts) {
  TempDir dir;
  std::string bytes;
  for (int i = 0; i < 5000; ++i) bytes += "line " + std::to_string(i) + "\r\n";
  dir.Write("s.txt", bytes);
  TextReader r;
  ASSERT_TRUE(r.Open(dir.File("s.txt")));
  const auto offset = bytes.find("line 4321\r\n");
  ASSERT_TRUE(r.Seek(static_cast<std::int64_t>(offset)));
  ShortString s;
  ASSERT_TRUE(r.ReadLine(s));
  EXPECT_EQ(s, "line 4321");
  EXPECT_EQ(r.Position(), static_cast<std::int64_t>(offset + 11));
  // Back inside the buffered bytes, then far away.
  ASSERT_TRUE(r.Seek(static_cast<std::int64_t>(offset + 5)));
  ASSERT_TRUE(r.ReadLine(s));
  EXPECT_EQ(s, "4321");
  ASSERT_TRUE(r.Seek(2));
  ASSERT_TRUE(r.ReadLine(s));
  EXPECT_EQ(s, "ne 0");
  // Past the end reads as an immediate end of file.
  ASSERT_TRUE(r.Seek(static_cast<std::int64_t>(bytes.size() + 100)));
  EXPECT_TRUE(r.Eof());
}

// A read that fails is no end of file: Eof stays false, so the reader goes
// on to ReadLine, which reports the failure.
TEST(TextReaderTest, AFailedReadIsNoEndOfFile) {
  grimwell::testing::FailingRead broken("one\r\ntwo\r\n");
  if (!broken.Usable()) GTEST_SKIP() << "no failing file to be had here";
  TextReader r;
  ASSERT_TRUE(r.Open(grimwell::testing::FailingRead::kPath));
  ASSERT_TRUE(r.Seek(broken.Offset()));
  ShortString s;
  ASSERT_TRUE(r.ReadLine(s));
  EXPECT_EQ(s, "one");
  ASSERT_FALSE(r.Eof());
  ASSERT_TRUE(r.ReadLine(s));
  EXPECT_EQ(s, "two");
  EXPECT_FALSE(r.Eof());
  EXPECT_FALSE(r.ReadLine(s));
  EXPECT_FALSE(r.Eof());  // the failure stays until the next seek
  EXPECT_FALSE(r.ReadLine(s));
}

// Runs the opening in a child process: true when it ended within two
// seconds with the answer expected. An open that waits for a writer or a
// reader is the fault shown here, and must not hang the test as well.
bool AnswersAtOnce(const std::function<bool()>& open, bool expected) {
  const pid_t pid = ::fork();
  if (pid == 0) _exit(open() == expected ? 0 : 1);
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(2);
  int status = 0;
  while (::waitpid(pid, &status, WNOHANG) == 0) {
    if (std::chrono::steady_clock::now() > deadline) {
      ::kill(pid, SIGKILL);
      ::waitpid(pid, &status, 0);
      return false;
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  }
  return WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

// A name typed at a prompt may be a FIFO: reading it would wait for a
// writer for ever, and writing it for a reader. Only plain files are read;
// a file is written only when it can take the bytes now.
TEST(FileKindTest, AFifoIsNeitherReadNorWaitedFor) {
  TempDir dir;
  ASSERT_EQ(::mkfifo(dir.File("PIPE.IDX").c_str(), 0600), 0);
  const std::string fifo = dir.File("PIPE.IDX");
  EXPECT_TRUE(AnswersAtOnce([&] { return TextReader().Open(fifo); }, false)) << "TextReader";
  EXPECT_TRUE(AnswersAtOnce([&] { return RecordFile(72).OpenRead(fifo); }, false)) << "RecordFile";
  EXPECT_TRUE(AnswersAtOnce([&] { return OutFile().Create(fifo); }, false)) << "OutFile";
  // Plain files and devices still open as before.
  dir.Write("A.TXT", "line\r\n");
  EXPECT_TRUE(AnswersAtOnce([&] { return TextReader().Open(dir.File("A.TXT")); }, true));
  if (::geteuid() == 0) {  // only root makes device nodes
    ASSERT_EQ(::mknod(dir.File("NULL").c_str(), S_IFCHR | 0600, ::makedev(1, 3)), 0);
    EXPECT_TRUE(AnswersAtOnce([&] { return OutFile().Create(dir.File("NULL")); }, true));
  }
}

TEST(FileExistsTest, FindsFilesOnlyFromTheCurrentDirectoryWithAnyLetterCase) {
  TempDir dir(true);
  dir.Write("SPELL.INI", "INDEX=.\r\n");
  dir.Write("sub/lev_3.txt", "");
  EXPECT_TRUE(FileExists("SPELL.INI"));
  EXPECT_TRUE(FileExists("spell.ini"));
  EXPECT_TRUE(FileExists("SUB\\LEV_3.TXT"));
  EXPECT_TRUE(FileExists(dir.File("SPELL.INI")));
  EXPECT_FALSE(FileExists("NOPE.IDX"));
  EXPECT_FALSE(FileExists("SUB")) << "a directory is not a file";
  EXPECT_FALSE(FileExists(""));
}

TEST(NameResolutionTest, SeparatorsAndCaseInsensitiveRetry) {
  TempDir dir;
  dir.Write("Spells/lev_3.txt", "x");
  const std::string base = dir.Path().string();
  EXPECT_TRUE(FileExists(base + "/Spells/lev_3.txt"));
  EXPECT_TRUE(FileExists(base + "\\SPELLS\\LEV_3.TXT"));
  EXPECT_TRUE(FileExists(base + "/spells/LEV_3.txt"));
  EXPECT_FALSE(FileExists(base + "/spells/LEV_4.TXT"));
  EXPECT_FALSE(FileExists(base + "/spells"));  // a directory is no file
  EXPECT_FALSE(FileExists("C:\\NOWHERE\\X.IDX"));
  EXPECT_EQ(ResolveExisting(base + "\\SPELLS\\LEV_3.TXT"), base + "/Spells/lev_3.txt");
  // A new file keeps its own name but finds its directory.
  EXPECT_EQ(ResolveForCreate(base + "/SPELLS/NEW.TXT"), base + "/Spells/NEW.TXT");
  // An existing file is found whatever the case.
  EXPECT_EQ(ResolveForCreate(base + "/SPELLS/LEV_3.TXT"), base + "/Spells/lev_3.txt");
}

TEST(RecordFileTest, ReadsWholeRecordsAndFailsOnShortOne) {
  TempDir dir;
  dir.Write("r.bin", std::string(7, 'a') + std::string(7, 'b') + "cc");
  RecordFile f(7);
  ASSERT_TRUE(f.OpenRead(dir.File("r.bin")));
  EXPECT_EQ(f.Size(), 16);
  std::uint8_t small[6];
  EXPECT_FALSE(f.Read(small)) << "a buffer of another size takes no record";
  EXPECT_EQ(f.Position(), 0);
  std::uint8_t rec[7];
  ASSERT_TRUE(f.Read(rec));
  EXPECT_EQ(rec[0], 'a');
  ASSERT_TRUE(f.Read(rec));
  EXPECT_EQ(rec[6], 'b');
  EXPECT_EQ(f.Position(), 14);
  EXPECT_FALSE(f.Read(rec));
}

TEST(RecordFileTest, CreatedFileReplacesTargetOnlyOnCommit) {
  TempDir dir;
  dir.Write("old.idx", "OLD CONTENTS");
  const std::uint8_t rec[4] = {1, 2, 3, 4};
  {
    RecordFile f(4);
    ASSERT_TRUE(f.Create(dir.File("old.idx")));
    ASSERT_TRUE(f.Write(rec));
    // Closed without commit: the old file stays, nothing else is left.
  }
  EXPECT_EQ(dir.Read("old.idx"), "OLD CONTENTS");
  EXPECT_EQ(std::distance(std::filesystem::directory_iterator(dir.Path()),
                          std::filesystem::directory_iterator()),
            1);
  RecordFile f(4);
  ASSERT_TRUE(f.Create(dir.File("old.idx")));
  ASSERT_TRUE(f.Write(rec));
  const std::uint8_t longer[5] = {5, 6, 7, 8, 9};
  EXPECT_FALSE(f.Write(longer)) << "a record of another size is not written";
  ASSERT_TRUE(f.Commit());
  EXPECT_EQ(dir.Read("old.idx"), std::string("\1\2\3\4", 4));
}

// At an end that skips the files' own closing (a signal, a run-time error)
// the temporary files under way are removed; a file that has taken its
// target's place, and the old file of one still under way, stay.
TEST(PendingFilesTest, AnEndRemovesTheTemporaryFilesUnderWayOnly) {
  TempDir dir;
  dir.Write("old.idx", "OLD CONTENTS");
  const std::uint8_t rec[4] = {1, 2, 3, 4};
  RecordFile done(4);
  ASSERT_TRUE(done.Create(dir.File("done.idx")));
  ASSERT_TRUE(done.Write(rec));
  ASSERT_TRUE(done.Commit());
  RecordFile index(4);
  ASSERT_TRUE(index.Create(dir.File("old.idx")));
  ASSERT_TRUE(index.Write(rec));
  OutFile text;
  ASSERT_TRUE(text.Create(dir.File("new.txt")));
  ASSERT_TRUE(text.Write("a line\n\r"));
  ASSERT_TRUE(text.Flush());
  auto entries = [&] {
    std::size_t n = 0;
    for (const auto& e : std::filesystem::directory_iterator(dir.Path())) {
      (void)e;
      ++n;
    }
    return n;
  };
  EXPECT_EQ(entries(), 4u) << "done.idx, old.idx and two temporary files";
  RemovePendingFiles();
  EXPECT_EQ(entries(), 2u);
  EXPECT_EQ(dir.Read("old.idx"), "OLD CONTENTS");
  EXPECT_EQ(dir.Read("done.idx"), std::string("\1\2\3\4", 4));
}

TEST(RecordFileTest, ReplacingKeepsPermissionsAndFollowsLinks) {
  TempDir dir;
  dir.Write("real.idx", "OLD");
  ::chmod(dir.File("real.idx").c_str(), 0640);
  std::filesystem::create_symlink(dir.File("real.idx"), dir.File("link.idx"));
  const std::uint8_t rec[4] = {1, 2, 3, 4};
  RecordFile f(4);
  ASSERT_TRUE(f.Create(dir.File("link.idx")));
  ASSERT_TRUE(f.Write(rec));
  ASSERT_TRUE(f.Commit());
  EXPECT_TRUE(std::filesystem::is_symlink(dir.File("link.idx")));
  EXPECT_EQ(dir.Read("real.idx"), std::string("\1\2\3\4", 4));
  struct stat st {};
  ASSERT_EQ(::stat(dir.File("real.idx").c_str(), &st), 0);
  EXPECT_EQ(st.st_mode & 0777, 0640u);
}

TEST(RecordFileTest, InjectedWriteFaultFailsAndKeepsOldFile) {
  TempDir dir;
  dir.Write("old.idx", "OLD");
  const std::uint8_t rec[4] = {1, 2, 3, 4};
  FailWritesAfter(10);
  RecordFile f(4);
  ASSERT_TRUE(f.Create(dir.File("old.idx")));
  for (int i = 0; i < 3; ++i) EXPECT_TRUE(f.Write(rec));  // buffered
  EXPECT_FALSE(f.Commit());  // 12 bytes pass the limit on their way out
  ClearFileFaults();
  EXPECT_EQ(dir.Read("old.idx"), "OLD");
  EXPECT_EQ(std::distance(std::filesystem::directory_iterator(dir.Path()),
                          std::filesystem::directory_iterator()),
            1);
}

TEST(RecordFileTest, CreateInMissingOrReadOnlyDirectoryFails) {
  TempDir dir;
  RecordFile f(4);
  EXPECT_FALSE(f.Create(dir.File("no/such/dir/x.idx")));
  if (::geteuid() != 0) {  // root writes anywhere
    std::filesystem::create_directory(dir.Path() / "ro");
    ::chmod((dir.Path() / "ro").c_str(), 0555);
    EXPECT_FALSE(f.Create(dir.File("ro/x.idx")));
  }
}

TEST(OutFileTest, WritesBytesUnchangedAndReportsFaults) {
  TempDir dir;
  OutFile out;
  ASSERT_TRUE(out.Create(dir.File("o.txt")));
  ASSERT_TRUE(out.Write(std::string_view("A\n\r\xFF", 4)));
  ASSERT_TRUE(out.Commit());
  EXPECT_EQ(dir.Read("o.txt"), std::string("A\n\r\xFF", 4));
  FailWritesAfter(3);
  ASSERT_TRUE(out.Create(dir.File("o.txt")));
  EXPECT_TRUE(out.Write("abc") && out.Flush());
  EXPECT_TRUE(out.Write("d"));  // buffered: the fault shows when it goes out
  EXPECT_FALSE(out.Flush());
  ClearFileFaults();
  EXPECT_TRUE(out.Commit());
  EXPECT_EQ(dir.Read("o.txt"), "abc");
}

// A file system that fills up in the middle of a write takes the first part
// of it. On a disk file that part is cut off again, so the file holds only
// the writes that succeeded and a write tried again once there is room
// comes out once; the old file is replaced only on Commit.
TEST(OutFileTest, AFailedWriteIsTakenBackAndTheOldFileStaysUntilCommit) {
  TempDir dir;
  dir.Write("o.txt", "OLD");
  OutFile out;
  ASSERT_TRUE(out.Create(dir.File("o.txt")));
  EXPECT_TRUE(out.TakesBack());
  EXPECT_TRUE(out.Replaces());
  ASSERT_TRUE(out.Write("first ") && out.Flush());
  FailWritesAfter(4);  // "seco" reaches the file, then the disk is full
  EXPECT_FALSE(out.Write("second ") && out.Flush());
  EXPECT_FALSE(out.Write("second ") && out.Flush());  // still full: nothing of it
  ClearFileFaults();
  ASSERT_TRUE(out.Write("second ") && out.Flush());
  ASSERT_TRUE(out.Write("third"));
  EXPECT_EQ(dir.Read("o.txt"), "OLD");
  ASSERT_TRUE(out.Commit());
  EXPECT_EQ(dir.Read("o.txt"), "first second third");
  EXPECT_EQ(std::distance(std::filesystem::directory_iterator(dir.Path()),
                          std::filesystem::directory_iterator()),
            1);
  // Closed without Commit: the old file stays, the temporary file goes.
  ASSERT_TRUE(out.Create(dir.File("o.txt")));
  ASSERT_TRUE(out.Write("never") && out.Flush());
  out.Close();
  EXPECT_EQ(dir.Read("o.txt"), "first second third");
  EXPECT_EQ(std::distance(std::filesystem::directory_iterator(dir.Path()),
                          std::filesystem::directory_iterator()),
            1);
}

// What is not a regular file is never replaced by one: a save refuses it
// and leaves it as it was, and the text output writes into a FIFO or device
// where it is (nothing to take back there). A link to a regular file has
// its target replaced, the link kept.
TEST(FileKindTest, ADeviceFifoOrSocketIsNeverReplaced) {
  TempDir dir;
  struct Node {
    const char* name;
    mode_t type;
  };
  std::vector<Node> nodes = {{"PIPE.IDX", S_IFIFO}, {"SOCK.IDX", S_IFSOCK}};
  ASSERT_EQ(::mkfifo(dir.File("PIPE.IDX").c_str(), 0600), 0);
  ASSERT_TRUE(grimwell::testing::MakeSocket(dir.File("SOCK.IDX")));
  if (::geteuid() == 0) {  // only root makes device nodes
    ASSERT_EQ(::mknod(dir.File("CHAR.IDX").c_str(), S_IFCHR | 0600, ::makedev(1, 3)), 0);
    ASSERT_EQ(::mknod(dir.File("BLOCK.IDX").c_str(), S_IFBLK | 0600, ::makedev(7, 200)), 0);
    nodes.push_back({"CHAR.IDX", S_IFCHR});
    nodes.push_back({"BLOCK.IDX", S_IFBLK});
  }
  std::filesystem::create_symlink(dir.File("PIPE.IDX"), dir.File("LINK.IDX"));
  nodes.push_back({"LINK.IDX", S_IFIFO});
  for (const Node& node : nodes) {
    SCOPED_TRACE(node.name);
    RecordFile f(4);
    EXPECT_FALSE(f.Create(dir.File(node.name)));
    struct stat st {};
    ASSERT_EQ(::stat(dir.File(node.name).c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & S_IFMT, node.type);
  }
  // The text output: into the FIFO while it has a reader, nothing beside it.
  const int reader = ::open(dir.File("PIPE.IDX").c_str(), O_RDONLY | O_NONBLOCK);
  ASSERT_GE(reader, 0);
  OutFile out;
  ASSERT_TRUE(out.Create(dir.File("PIPE.IDX")));
  EXPECT_FALSE(out.TakesBack());
  ASSERT_TRUE(out.Write("piped") && out.Commit());
  char got[16] = {};
  EXPECT_EQ(::read(reader, got, sizeof got), 5);
  EXPECT_EQ(std::string(got), "piped");
  ::close(reader);
  EXPECT_EQ(std::distance(std::filesystem::directory_iterator(dir.Path()),
                          std::filesystem::directory_iterator()),
            static_cast<long>(nodes.size()));
  EXPECT_FALSE(OutFile().Create(dir.File("SOCK.IDX")));

  dir.Write("REAL.IDX", "OLD");
  std::filesystem::create_symlink(dir.File("REAL.IDX"), dir.File("GOOD.IDX"));
  RecordFile f(4);
  const std::uint8_t rec[4] = {1, 2, 3, 4};
  ASSERT_TRUE(f.Create(dir.File("GOOD.IDX")));
  ASSERT_TRUE(f.Write(rec) && f.Commit());
  EXPECT_TRUE(std::filesystem::is_symlink(dir.File("GOOD.IDX")));
  EXPECT_EQ(dir.Read("REAL.IDX"), std::string("\1\2\3\4", 4));
}

// DOS drops the dots that end a name: a typed NEWNAME. names NEWNAME.
TEST(NameResolutionTest, TrailingDotsNameNoPartOfTheFile) {
  TempDir dir;
  const std::string base = dir.Path().string();
  EXPECT_EQ(ResolveForCreate(base + "/NEWNAME."), base + "/NEWNAME");
  EXPECT_EQ(HostPath("A.B.\\SUB..\\X."), "A.B/SUB/X");
  EXPECT_EQ(HostPath("..\\.\\NAME"), ".././NAME");
  OutFile out;
  ASSERT_TRUE(out.Create(base + "/NEWNAME."));
  ASSERT_TRUE(out.Write("x") && out.Commit());
  EXPECT_EQ(dir.Read("NEWNAME"), "x");
  EXPECT_FALSE(std::filesystem::exists(base + "/NEWNAME."));
  EXPECT_TRUE(FileExists(base + "/newname."));
}

// The entries of a directory, hidden ones among them.
std::size_t EntryCount(const TempDir& dir) {
  return static_cast<std::size_t>(std::distance(std::filesystem::directory_iterator(dir.Path()),
                                                std::filesystem::directory_iterator()));
}

TEST(FileBesideTest, AWholeFileWaitsBesideItsTargetThenTakesItsPlaceAndBits) {
  TempDir dir;
  dir.Write("LEV_1.TXT", "OLD");
  ::chmod(dir.File("LEV_1.TXT").c_str(), 0640);
  FileBeside file;
  ASSERT_EQ(file.Write(dir.File("LEV_1.TXT"), "NEW TEXT"), FileBeside::End::kWritten);
  EXPECT_EQ(dir.Read("LEV_1.TXT"), "OLD");
  EXPECT_EQ(EntryCount(dir), 2u);
  ASSERT_TRUE(file.PutInPlace());
  EXPECT_EQ(dir.Read("LEV_1.TXT"), "NEW TEXT");
  struct stat st {};
  ASSERT_EQ(::stat(dir.File("LEV_1.TXT").c_str(), &st), 0);
  EXPECT_EQ(st.st_mode & 0777, 0640u);
  EXPECT_EQ(EntryCount(dir), 1u);
  // A new file beside nothing.
  FileBeside fresh;
  ASSERT_EQ(fresh.Write(dir.File("NEW.IDX"), "1234"), FileBeside::End::kWritten);
  ASSERT_TRUE(fresh.PutInPlace());
  EXPECT_EQ(dir.Read("NEW.IDX"), "1234");
}

TEST(FileBesideTest, AFileThatNeverTakesItsPlaceLeavesTheTargetAsItWas) {
  TempDir dir;
  dir.Write("SPELLS.IDX", "OLD");
  const std::string target = dir.File("SPELLS.IDX");
  {
    // A full disk: written through the file layer's write function.
    FileBeside file;
    FailWritesAfter(2);
    EXPECT_EQ(file.Write(target, "NEW"), FileBeside::End::kNotWritten);
    EXPECT_EQ(errno, ENOSPC);
    ClearFileFaults();
    EXPECT_EQ(EntryCount(dir), 1u);
  }
  {
    // Dropped before its place.
    FileBeside file;
    ASSERT_EQ(file.Write(target, "NEW"), FileBeside::End::kWritten);
  }
  EXPECT_EQ(EntryCount(dir), 1u);
  {
    // The end of the program (a signal) removes the pending files.
    FileBeside file;
    ASSERT_EQ(file.Write(target, "NEW"), FileBeside::End::kWritten);
    RemovePendingFiles();
    EXPECT_EQ(EntryCount(dir), 1u);
    EXPECT_FALSE(file.PutInPlace());
  }
  {
    // A name that has become a directory is not replaced.
    FileBeside file;
    ASSERT_EQ(file.Write(dir.File("LATER"), "NEW"), FileBeside::End::kWritten);
    std::filesystem::create_directory(dir.File("LATER"));
    EXPECT_FALSE(file.PutInPlace());
    EXPECT_TRUE(std::filesystem::is_directory(dir.File("LATER")));
  }
  EXPECT_EQ(FileBeside().Write(dir.File("no/such/dir/X"), "NEW"), FileBeside::End::kNotCreated);
  EXPECT_EQ(dir.Read("SPELLS.IDX"), "OLD");
  EXPECT_EQ(EntryCount(dir), 2u);  // SPELLS.IDX and LATER
}

}  // namespace
}  // namespace grimwell::platform
