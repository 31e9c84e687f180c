// Faults in the whole program: a disk that fills up while an index or a
// written file is on its way, directories that cannot take a file, a spell
// text file that disappears while its catalogue is loaded, and a printer
// spooler that dies in the middle of a run. Nothing may be lost that the
// user was not told about, and the run goes on.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <functional>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "platform/printer_port.h"
#include "platform/text_reader.h"
#include "printing/stand_in_programs.h"
#include "support/scenario.h"
#include "support/special_files.h"
#include "virtual/file_faults.h"

namespace grimwell::testing {
namespace {

using pc::kEnter;

class FaultTest : public ScenarioTest {
 protected:
  static std::vector<SpellEntry> Spells(int n) {
    std::vector<SpellEntry> v;
    for (int i = 0; i < n; ++i) {
      char name[32];
      std::snprintf(name, sizeof name, "Spell %04d", i + 1);
      v.push_back({.name = name, .level = i % 11, .schools = {i % 16}});
    }
    return v;
  }

  // Runs action once, at the first key read whose screen shows text.
  void When(const std::string& text, std::function<void()> action) {
    triggers_.push_back({text, std::move(action), false});
    Vm().on_key_read = [this](const pc::Display& d, int) {
      const std::string screen = platform::VirtualBackend::ScreenText(d);
      for (Trigger& t : triggers_) {
        if (!t.done && screen.find(t.text) != std::string::npos) {
          t.done = true;
          t.action();
        }
      }
    };
  }
  bool Triggered(const std::string& text) const {
    for (const Trigger& t : triggers_)
      if (t.text == text) return t.done;
    return false;
  }

  // Mark, Tag, All.
  void TagAll() { Keys("MTA"); }
  // Write to a disk file: W, Disk, Names or Descriptions, the name, Enter.
  void WriteToDisk(char content, const std::string& name) {
    Keys(std::string("WD") + content);
    Keys(name);
    Key(kEnter);
  }
  void Save(const std::string& name) {
    Keys("FS");
    Keys(name);
    Key(kEnter);
  }
  int Count(const std::string& text) const {
    int n = 0;
    for (const auto& s : backend_.screens_at_reads)
      if (s.find(text) != std::string::npos) ++n;
    return n;
  }
  std::set<std::string> Entries() const {
    std::set<std::string> names;
    for (const auto& e : std::filesystem::directory_iterator(dir_->Path()))
      names.insert(e.path().filename().string());
    return names;
  }

 private:
  struct Trigger {
    std::string text;
    std::function<void()> action;
    bool done;
  };
  std::vector<Trigger> triggers_;
};

// The disk fills up after five records of the save: the old file keeps
// every byte, the user reads "File writting error", no partial file is left
// behind, and the catalogue is whole: saved again, it is the loaded index.
TEST_F(FaultTest, DiskFullInTheMiddleOfSavingAnIndexKeepsTheOldFile) {
  MakeCatalogue(Spells(20), "CAT.IDX");
  const std::string old_index = std::string(72 * 3, '\x07');
  dir_->Write("OLD.IDX", old_index);
  platform::FailWritesAfter(72 * 5 + 10);
  When("File writting error", [] { platform::ClearFileFaults(); });
  LoadIndex("cat");
  Key(kEnter);  // a tag, which must not reach the disk either
  Save("old");
  Keys("Y");    // overwrite OLD.IDX
  Key(kEnter);  // closes the error
  Save("new");
  Keys("BY");
  EXPECT_EQ(Run(), 0);
  EXPECT_TRUE(Showed("Overwrite old OLD.IDX?"));
  EXPECT_TRUE(Triggered("File writting error"));
  EXPECT_EQ(dir_->Read("OLD.IDX"), old_index);
  EXPECT_EQ(dir_->Read("NEW.IDX"), dir_->Read("CAT.IDX"));
  EXPECT_EQ(Entries(),
            (std::set<std::string>{"CAT.IDX", "NEW.IDX", "OLD.IDX", "SPELL.INI", "SPELLS"}));
}

// The Write command on a disk that fills up in the middle of the run. The
// same run is first written whole; then the disk fills up after some bytes
// and the retry question comes.
struct WriteFault {
  const char* name;
  char content;  // N names, D descriptions
  const char* question;
  bool retry;  // yes once the disk has room again, or no
};

class WriteFaultTest : public FaultTest, public ::testing::WithParamInterface<WriteFault> {};

TEST_P(WriteFaultTest, DiskFullInTheMiddleOfWriting) {
  const WriteFault& c = GetParam();
  MakeCatalogue(Spells(12), "CAT.IDX");
  When("    Done.    ", [] { platform::FailWritesAfter(700); });
  When(c.question, [&c] {
    if (c.retry) platform::ClearFileFaults();
  });
  LoadIndex("cat");
  TagAll();
  WriteToDisk(c.content, "full.txt");
  Key(kEnter);  // Done
  WriteToDisk(c.content, "part.txt");
  Keys(c.retry ? "Y" : "N");
  if (c.retry || c.content == 'D') Key(kEnter);  // Done, or the description error
  Keys("BY");
  EXPECT_EQ(Run(), 0);
  EXPECT_EQ(Vm().KeysLeft(), 0u);
  EXPECT_TRUE(Triggered(c.question));
  const std::string full = dir_->Read("FULL.TXT");
  const std::string part = dir_->Read("PART.TXT");
  ASSERT_GT(full.size(), 700u);
  if (c.retry) {
    // Nothing lost and nothing written twice.
    EXPECT_EQ(part, full);
    EXPECT_EQ(Count("    Done.    "), 2);
  } else {
    // What was written stays, in whole fields and lines, and the run ends.
    ASSERT_LT(part.size(), full.size());
    EXPECT_EQ(full.compare(0, part.size(), part), 0);
    EXPECT_LE(part.size(), 700u);
    if (c.content == 'N') {
      EXPECT_TRUE(part.size() % 82 == 0 || part.size() % 82 == 30) << part.size();
      EXPECT_EQ(Count("    Done.    "), 1);
    } else {
      EXPECT_EQ(part.substr(part.size() - 2), "\x0A\x0D");
      EXPECT_TRUE(Showed("Error reading description."));
    }
  }
}

INSTANTIATE_TEST_SUITE_P(
    Runs, WriteFaultTest,
    ::testing::Values(
        WriteFault{"names_retried", 'N', "Device write error. Try again?", true},
        WriteFault{"names_given_up", 'N', "Device write error. Try again?", false},
        WriteFault{"descriptions_retried", 'D', "Printer device error. Try again?", true},
        WriteFault{"descriptions_given_up", 'D', "Printer device error. Try again?", false}),
    [](const ::testing::TestParamInfo<WriteFault>& param_info) {
      return std::string(param_info.param.name);
    });

// Saving over a name that is not a regular file (a FIFO, a socket, a
// character or block device) shows "File writting error" and leaves the
// node as it was: nothing is renamed over it.
TEST_F(FaultTest, SavingOverADeviceFifoOrSocketIsRefusedAndLeavesIt) {
  MakeCatalogue(Spells(3), "CAT.IDX");
  std::vector<std::pair<std::string, mode_t>> nodes = {{"PIPE.IDX", S_IFIFO},
                                                       {"SOCK.IDX", S_IFSOCK}};
  ASSERT_EQ(::mkfifo(dir_->File("PIPE.IDX").c_str(), 0600), 0);
  ASSERT_TRUE(MakeSocket(dir_->File("SOCK.IDX")));
  if (::geteuid() == 0) {  // only root makes device nodes
    ASSERT_EQ(::mknod(dir_->File("CHAR.IDX").c_str(), S_IFCHR | 0600, ::makedev(1, 3)), 0);
    ASSERT_EQ(::mknod(dir_->File("BLOCK.IDX").c_str(), S_IFBLK | 0600, ::makedev(7, 200)), 0);
    nodes.push_back({"CHAR.IDX", S_IFCHR});
    nodes.push_back({"BLOCK.IDX", S_IFBLK});
  }
  LoadIndex("cat");
  for (const auto& node : nodes) {
    Save(node.first.substr(0, node.first.size() - 4));
    Keys("Y");    // it exists: overwrite
    Key(kEnter);  // closes the error
  }
  Keys("BY");
  EXPECT_EQ(Run(), 0);
  EXPECT_EQ(Count("File writting error"), static_cast<int>(nodes.size()));
  std::set<std::string> expected = {"CAT.IDX", "SPELL.INI", "SPELLS"};
  for (const auto& node : nodes) {
    SCOPED_TRACE(node.first);
    EXPECT_TRUE(Showed("Overwrite old " + node.first + "?"));
    struct stat st {};
    ASSERT_EQ(::lstat(dir_->File(node.first).c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & S_IFMT, node.second);
    expected.insert(node.first);
  }
  EXPECT_EQ(Entries(), expected) << "no temporary file left";
}

// A device that is always full (made here as /dev/full is made): the first
// write fails there and then, so the retry question comes; giving up ends
// the run without "Done.".
TEST_F(FaultTest, WritingToAFullDeviceAsksToTryAgainAndIsNeverDone) {
  if (::geteuid() != 0) GTEST_SKIP() << "making a device node needs root";
  MakeCatalogue(Spells(3), "CAT.IDX");
  ASSERT_EQ(::mknod(dir_->File("FULL").c_str(), S_IFCHR | 0600, ::makedev(1, 7)), 0);
  LoadIndex("cat");
  TagAll();
  WriteToDisk('N', "full");
  Keys("Y");  // it exists: overwrite
  Keys("Y");  // try again: still full
  Keys("N");  // give up
  Keys("BY");
  EXPECT_EQ(Run(), 0);
  EXPECT_TRUE(Showed("Overwrite the file?"));
  int questions = 0;
  for (const auto& s : Vm().screens_at_reads)
    if (s.find("Device write error. Try again?") != std::string::npos) ++questions;
  EXPECT_EQ(questions, 2);
  EXPECT_FALSE(Showed("    Done.    "));
  struct stat st {};
  ASSERT_EQ(::stat(dir_->File("FULL").c_str(), &st), 0);
  EXPECT_TRUE(S_ISCHR(st.st_mode)) << "the device is written where it is, never replaced";
}

// A directory that cannot take a file: one without write permission for a
// user the permission binds, a read-only disk for root (whom permissions do
// not stop), and a name whose directory is a plain file (for every user).
TEST_F(FaultTest, ReadOnlyDirectoryRefusesTheSaveAndTheWrite) {
  MakeCatalogue(Spells(3), "CAT.IDX");
  std::optional<SmallDisk> read_only_disk;
  if (::geteuid() == 0) {
    read_only_disk.emplace(dir_->File("LOCKED"), 64 * 1024, SmallDisk::Access::kReadOnly);
    if (!read_only_disk->Usable())
      GTEST_SKIP() << "no read-only disk: " << read_only_disk->WhyNot();
  } else {
    std::filesystem::create_directory(dir_->File("LOCKED"));
    std::filesystem::permissions(dir_->File("LOCKED"), std::filesystem::perms::owner_read |
                                                           std::filesystem::perms::owner_exec);
  }
  LoadIndex("cat");
  TagAll();
  Save("locked\\x");
  Key(kEnter);
  WriteToDisk('N', "locked/out.txt");
  Key(kEnter);
  Keys("BY");
  EXPECT_EQ(Run(), 0);
  EXPECT_TRUE(Showed("File writting error"));
  EXPECT_TRUE(Showed("Imposible to create the file."));
  EXPECT_TRUE(std::filesystem::is_empty(dir_->File("LOCKED")));
}

TEST_F(FaultTest, DirectoryThatIsAFileRefusesTheSaveAndTheWrite) {
  MakeCatalogue(Spells(3), "CAT.IDX");
  dir_->Write("PLAIN", "a plain file");
  LoadIndex("cat");
  TagAll();
  Save("plain\\x");
  Key(kEnter);
  WriteToDisk('N', "plain/out.txt");
  Key(kEnter);
  Keys("BY");
  EXPECT_EQ(Run(), 0);
  EXPECT_TRUE(Showed("File writting error"));
  EXPECT_TRUE(Showed("Imposible to create the file."));
  EXPECT_EQ(dir_->Read("PLAIN"), "a plain file");
}

// LEV_1.TXT goes away while its catalogue is loaded: reading or writing one
// of its spells says so, the other files' spells still read, and the
// catalogue stays loaded.
TEST_F(FaultTest, TextFileRemovedWhileTheCatalogueIsLoaded) {
  MakeCatalogue({{.name = "First", .level = 1, .body = {"From the first file."}},
                 {.name = "Second", .level = 2, .body = {"From the second file."}}},
                "CAT.IDX");
  When("2 spells loaded.", [this] { std::filesystem::remove(dir_->File("SPELLS/LEV_1.TXT")); });
  LoadIndex("cat");
  Keys("R");
  Key(kEnter);  // Error reading spell file.
  TagAll();
  WriteToDisk('D', "out.txt");
  Key(kEnter);  // Error reading description.
  Key(pc::kDown);
  Keys("RB");  // the second spell reads
  Keys("BY");
  EXPECT_EQ(Run(), 0);
  EXPECT_TRUE(Triggered("2 spells loaded."));
  EXPECT_TRUE(Showed("Error reading spell file."));
  EXPECT_TRUE(Showed("Error reading description."));
  EXPECT_TRUE(Showed("From the second file."));
  EXPECT_TRUE(Showed("Quit program?"));
  EXPECT_EQ(dir_->Read("OUT.TXT"), "");  // the first tagged spell could not be read
}

// LEV_3.TXT turns into a file whose every read fails with an I/O error (the
// process's own memory at address 0). The grep, Read and Write each report
// it as a text file that cannot be opened, the tags set so far stay, and the
// run goes on to an orderly end: nothing ends the program.
TEST_F(FaultTest, TextFileThatCannotBeReadIsReportedAndTheRunGoesOn) {
  MakeCatalogue({{.name = "Alpha", .level = 1, .body = {"From the first file."}},
                 {.name = "Broken", .level = 3, .body = {"Never read."}},
                 {.name = "Gamma", .level = 5, .body = {"From the last file."}}},
                "CAT.IDX");
  const std::string broken = dir_->File("SPELLS/LEV_3.TXT");
  std::filesystem::remove(broken);
  std::filesystem::create_symlink("/proc/self/mem", broken);
  {
    platform::TextReader probe;
    ShortString line;
    if (!probe.Open(broken) || probe.ReadLine(line)) GTEST_SKIP() << "no unreadable file here";
  }
  LoadIndex("cat");
  Keys("TG");
  Keys("first");
  Key(kEnter);
  Key(kEnter);  // Error reading spell file.
  Key(pc::kDown);
  Keys("R");
  Key(kEnter);  // Error reading spell file.
  TagAll();
  WriteToDisk('D', "out.txt");
  Key(kEnter);  // Error reading description.
  Keys("BY");
  EXPECT_EQ(Run(), 0);
  EXPECT_EQ(stdout_text_, "");
  EXPECT_EQ(Count("Error reading spell file."), 2);
  EXPECT_TRUE(Showed("Error reading description."));
  EXPECT_TRUE(Showed("Quit program?"));
  // What was written before the unreadable spell stays.
  const std::string out = dir_->Read("OUT.TXT");
  EXPECT_EQ(out.rfind("** Alpha **\n\r", 0), 0u) << out;
  EXPECT_NE(out.find("From the first file."), std::string::npos);
  EXPECT_EQ(out.find("Broken"), std::string::npos);
}

// A spooler that stops reading and never ends (the stall limit shortened
// from its 15 s): the write that meets it fails and the retry question comes;
// no ends the run and the program goes on. Then a spooler that takes the
// whole job but never ends: the run reports "Printer device error.".
TEST_F(FaultTest, PrinterThatStallsIsAWriteErrorAndASpoolerThatNeverEndsADeviceError) {
  struct StallLimit {
    StallLimit() { platform::SetPrinterStallLimit(std::chrono::milliseconds(200)); }
    ~StallLimit() { platform::SetPrinterStallLimit(std::chrono::milliseconds(0)); }
  } stall_limit;
  StandInPrograms programs;
  const std::string stuck = dir_->File("stuck");
  dir_->Write("stuck", "");
  programs.Add("lp", "if [ -e '" + stuck + "' ]; then exec sleep 30; fi\ncat > '" +
                         dir_->File("job") + "'\nexec sleep 30");
  MakeCatalogue(Spells(1000), "CAT.IDX");  // 82,000 bytes of names, more than a pipe holds
  dir_->Write("SPELL.INI", "SPELLS=SPELLS\r\nLPT1=lp\r\n");
  When("Device write error. Try again?", [&stuck] { std::filesystem::remove(stuck); });
  LoadIndex("cat");
  TagAll();
  Keys("WPN");
  Keys("N");  // no more tries
  Keys("WPN");
  Key(kEnter);  // Printer device error.
  Keys("BY");
  EXPECT_EQ(Run(), 0);
  EXPECT_EQ(Vm().KeysLeft(), 0u);
  EXPECT_TRUE(Triggered("Device write error. Try again?"));
  EXPECT_TRUE(Showed("Printer device error."));
  EXPECT_EQ(Count("    Done.    "), 0);
  EXPECT_EQ(dir_->Read("job").size(), 82u * 1000);
}

// The spooler dies before reading a byte. More than a pipe holds is on its
// way, so a write fails (not a signal: the program goes on), the retry
// question comes, and once the spooler works again yes sends the rest as a
// new job and the run ends in "Done.".
TEST_F(FaultTest, SpoolerThatDiesMidRunIsAWriteErrorAndYesCompletesTheRun) {
  StandInPrograms programs;
  const std::string jobs = dir_->File("jobs");
  std::filesystem::create_directory(jobs);
  dir_->Write("jobs/broken", "");
  programs.Add("lp", "d='" + jobs +
                         "'\n"
                         "if [ -e \"$d/broken\" ]; then exit 1; fi\n"
                         "n=0; while [ -e \"$d/job.$n\" ]; do n=$((n+1)); done\n"
                         "cat > \"$d/job.$n\"");
  MakeCatalogue(Spells(1000), "CAT.IDX");  // 82,000 bytes of names
  dir_->Write("SPELL.INI", "SPELLS=SPELLS\r\nLPT1=lp\r\n");
  When("Device write error. Try again?", [&jobs] { std::filesystem::remove(jobs + "/broken"); });
  LoadIndex("cat");
  TagAll();
  WriteToDisk('N', "full.txt");
  Key(kEnter);  // Done
  Keys("WPN");  // the same names to the printer
  Keys("Y");    // try again
  Key(kEnter);  // Done
  Keys("BY");
  EXPECT_EQ(Run(), 0);
  EXPECT_EQ(Vm().KeysLeft(), 0u);
  EXPECT_TRUE(Triggered("Device write error. Try again?"));
  EXPECT_EQ(Count("    Done.    "), 2);
  // The new job holds the rest of the run from the field written again.
  const std::string full = dir_->Read("FULL.TXT");
  const std::string job = dir_->Read("jobs/job.0");
  ASSERT_EQ(full.size(), 82u * 1000);
  ASSERT_FALSE(job.empty());
  ASSERT_LE(job.size(), full.size());
  const std::size_t from = full.size() - job.size();
  EXPECT_EQ(full.substr(from), job);
  EXPECT_TRUE(from % 82 == 0 || from % 82 == 30) << from;
  EXPECT_FALSE(std::filesystem::exists(jobs + "/job.1"));
}

}  // namespace
}  // namespace grimwell::testing
