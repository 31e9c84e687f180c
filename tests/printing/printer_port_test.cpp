#include "platform/printer_port.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "printing/stand_in_programs.h"
#include "support/special_files.h"
#include "support/virtual_machine.h"

namespace grimwell::platform {
namespace {

using grimwell::testing::MakeFullDevice;
using grimwell::testing::MakeNullDevice;
using grimwell::testing::StandInPrograms;
using grimwell::testing::TempDir;
using Kind = PrinterDestination::Kind;

// Starts with a NUL and runs to 0xFF, so a transfer that stops at a terminator, translates line
// ends or alters high bytes shows up in the comparison. The length must travel in the std::string,
// as a C string would end at once.
std::string AllByteValues() {
  std::string bytes;
  for (int i = 0; i < 256; ++i) bytes += static_cast<char>(i);
  return bytes;
}

// Binary mode keeps line ends as they are on disk. A file that cannot be opened reads as an empty
// string, so a caller comparing two reads must also rule out that both were empty.
std::string ReadFile(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream ss;
  ss << in.rdbuf();
  return ss.str();
}

// Passing true means a setting is present, even when the text is empty: an empty value is then
// refused instead of selecting the default.
PrinterDestination Given(const std::string& value) {
  return ParsePrinterDestination(value, true);
}

TEST(PrinterDestinationTest, EachSettingNamesOneDestination) {
  struct Case {
    std::string value;
    Kind kind;
    // Compared with the queue for a spooler and with the path for a path; for a refused value it
    // is not looked at.
    std::string path_or_queue;
  };
  // "lp" alone means the default queue, while "lp:" with nothing after the colon is refused.
  // Spaces, shell characters, slashes and a leading dash are refused in a queue name, so a name
  // cannot turn into an option or a second command.
  const std::vector<Case> cases = {
      {"lp", Kind::kSpooler, ""},
      {"lp:Office_1", Kind::kSpooler, "Office_1"},
      {"lp:hp-4.2@print.example", Kind::kSpooler, "hp-4.2@print.example"},
      {"/dev/usb/lp0", Kind::kPath, "/dev/usb/lp0"},
      {"C:\\PRINTER.OUT", Kind::kPath, "C:\\PRINTER.OUT"},
      {"printer.out", Kind::kPath, "printer.out"},
      // Refused: a port that is never ready and cannot be opened.
      {"", Kind::kInvalid, ""},
      {"lp:", Kind::kInvalid, ""},
      {"lp:-dother", Kind::kInvalid, ""},
      {"lp:a b", Kind::kInvalid, ""},
      {"lp:a;lpr", Kind::kInvalid, ""},
      {"lp:$(lpr)", Kind::kInvalid, ""},
      {"lp:`lpr`", Kind::kInvalid, ""},
      {"lp:a/b", Kind::kInvalid, ""},
      {"lp:a|lpr", Kind::kInvalid, ""},
      {"lp -d other", Kind::kInvalid, ""},
      {"lpr -P office", Kind::kInvalid, ""},
      {"/bin/sh -c lpr", Kind::kInvalid, ""},
      {"out\tfile", Kind::kInvalid, ""},
      {std::string("out\x7F", 4), Kind::kInvalid, ""},
  };
  for (const auto& c : cases) {
    const PrinterDestination d = Given(c.value);
    EXPECT_EQ(d.kind, c.kind) << c.value;
    if (c.kind == Kind::kSpooler) {
      EXPECT_EQ(d.queue, c.path_or_queue) << c.value;
    }
    if (c.kind == Kind::kPath) {
      EXPECT_EQ(d.path, c.path_or_queue) << c.value;
    }
  }
}

TEST(PrinterDestinationTest, WithoutASettingTheSpoolerWhenLpIsOnPath) {
  {
    StandInPrograms programs(false);
    programs.AddRecorder("lp");
    const PrinterDestination d = ParsePrinterDestination("", false);
    EXPECT_EQ(d.kind, Kind::kSpooler);
    EXPECT_EQ(d.queue, "");
  }
  {
    StandInPrograms programs(false);  // PATH without lp
    // With false the text plays no part: "ignored" would otherwise parse as a file name, yet the
    // result is the default device.
    const PrinterDestination d = ParsePrinterDestination("ignored", false);
    EXPECT_EQ(d.kind, Kind::kPath);
    EXPECT_EQ(d.path, "/dev/lp0");
  }
}

TEST(PrinterDestinationTest, ProgramsAreFoundOnlyInAbsolutePathDirectories) {
  TempDir cwd(true);
  StandInPrograms programs(false);
  programs.AddRecorder("lp");
  // Made executable below, so that a lookup in the current directory would succeed; the empty
  // result then comes from the directory being skipped, not from the file's mode.
  cwd.Write("lpstat", "#!/bin/sh\n");
  ::chmod(cwd.File("lpstat").c_str(), 0755);
  // Gives three entries: ".", an empty one, which by convention also means the current directory,
  // and the absolute one. Both relative forms come first, so the search must pass over them and
  // still reach the last.
  const std::string path = std::string(".::") + programs.Bin().string();
  ::setenv("PATH", path.c_str(), 1);
  EXPECT_EQ(FindProgram("lp"), (programs.Bin() / "lp").string());
  EXPECT_EQ(FindProgram("lpstat"), "");  // the current directory never counts
  // A name with a slash gives nothing, even though plain lp was found just above.
  EXPECT_EQ(FindProgram("../bin/lp"), "");
}

TEST(PrinterPortTest, SpoolerGetsTheBytesUnchangedAsItsInput) {
  struct Case {
    std::string setting;
    std::string args;
  };
  const std::vector<Case> cases = {
      {"lp", "-o\nraw\n"},
      {"lp:Office_1", "-o\nraw\n-d\nOffice_1\n"},
      {"lp:a@b.c", "-o\nraw\n-d\na@b.c\n"},
  };
  for (const auto& c : cases) {
    StandInPrograms programs;
    programs.AddRecorder("lp");
    // The middle part would run commands if a shell ever saw it; it has to arrive as plain data.
    // The whole is 256 + 24 + 256 = 536 bytes, sent as 100 and then 436, so the join between two
    // writes is checked too.
    const std::string bytes = AllByteValues() + "$(rm -rf x); `lpr` | sh\n" + AllByteValues();
    PrinterPort port;
    ASSERT_TRUE(port.Open(Given(c.setting))) << c.setting;
    EXPECT_TRUE(port.Write(bytes.substr(0, 100)));
    EXPECT_TRUE(port.Write(bytes.substr(100)));
    EXPECT_TRUE(port.Close());
    EXPECT_EQ(programs.Read("lp", "args"), c.args) << c.setting;
    EXPECT_EQ(programs.Read("lp", "input"), bytes) << c.setting;
  }
}

// Compares the argument list itself without starting a program. The order is fixed: format option,
// then -t with the title, then -d with the queue; an empty title or queue leaves out its option
// together with its value. A default job is raw and untitled.
TEST(PrinterPortTest, SpoolerArgumentsForEachJob) {
  using Format = PrinterJob::Format;
  struct Case {
    std::string setting;
    PrinterJob job;
    std::vector<std::string> args;
  };
  const std::vector<Case> cases = {
      {"lp", {}, {"lp", "-o", "raw"}},
      {"lp:Office_1",
       {Format::kRaw, "grimwell: names"},
       {"lp", "-o", "raw", "-t", "grimwell: names", "-d", "Office_1"}},
      {"lp",
       {Format::kText, "grimwell: descriptions"},
       {"lp", "-o", "document-format=text/plain", "-t", "grimwell: descriptions"}},
      {"lp:PDF", {Format::kText, ""}, {"lp", "-o", "document-format=text/plain", "-d", "PDF"}},
      // A title is one argument, whatever it holds.
      {"lp",
       {Format::kText, "-d x; rm -rf y"},
       {"lp", "-o", "document-format=text/plain", "-t", "-d x; rm -rf y"}},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(SpoolerArguments(Given(c.setting), c.job), c.args) << c.setting << " " << c.job.title;
  }
  // A queue that is not a valid name is never passed on.
  PrinterDestination bad;
  bad.kind = Kind::kSpooler;
  bad.queue = "-dother";
  EXPECT_EQ(SpoolerArguments(bad, {}), (std::vector<std::string>{"lp", "-o", "raw"}));
}

TEST(PrinterPortTest, TextJobReachesTheSpoolerAsUtf8WithItsControlCodes) {
  StandInPrograms programs;
  programs.AddRecorder("lp");
  std::string controls;  // every ASCII control code, line ends and form feed among them
  // 32 codes from NUL to 0x1F, with 0x7F added after them. Code page 437 also has glyphs for these
  // values, but a text job must pass them through as control codes.
  for (int i = 0; i < 0x20; ++i) controls += static_cast<char>(i);
  controls += '\x7F';
  PrinterPort port;
  ASSERT_TRUE(port.Open(Given("lp:PDF"), {PrinterJob::Format::kText, "grimwell: names"}));
  // Code page 437 bytes, each turned into the UTF-8 form of its character: 0xC9 becomes ╔ (three
  // bytes), 0x82 becomes é (two), and 0xFF becomes a no-break space. ASCII letters and the line
  // ends stay single bytes.
  EXPECT_TRUE(port.Write("\xC9\xCD\xBB Caf\x82 \xA4 \x80 \xE1 \xB3\xC4\xDB\xFE\xFF\x0A\x0D"));
  // Written a byte at a time, the codes convert as in one piece.
  for (const char c : std::string("\xC8\xCD\xBC\x0C")) EXPECT_TRUE(port.Write(&c, 1));
  EXPECT_TRUE(port.Write(controls));
  EXPECT_TRUE(port.Close());
  EXPECT_EQ(programs.Read("lp", "args"),
            "-o\ndocument-format=text/plain\n-t\ngrimwell: names\n-d\nPDF\n");
  EXPECT_EQ(programs.Read("lp", "input"),
            "╔═╗ Café ñ Ç ß │─█■\u00A0\x0A\x0D"
            "╚═╝\x0C" +
                controls);
}

TEST(PrinterPortTest, PathGetsTheBytesUnchangedForEitherJob) {
  TempDir dir;
  const std::string bytes = AllByteValues();
  // Only the spooler gets converted text; a path gets raw bytes for both formats. The second round
  // opens the file that already holds the first round's 256 bytes, so the comparison also fails if
  // opening appends.
  for (const auto format : {PrinterJob::Format::kText, PrinterJob::Format::kRaw}) {
    PrinterPort port;
    ASSERT_TRUE(port.Open(Given(dir.File("lpt1.prn")), {format, "grimwell: names"}));
    EXPECT_TRUE(port.Write(bytes));
    EXPECT_TRUE(port.Close());
    EXPECT_EQ(dir.Read("lpt1.prn"), bytes);
  }
}

TEST(PrinterPortTest, SpoolerSaysNothingOnTheProgramsOwnOutput) {
  StandInPrograms programs;
  programs.Add("lp", "cat > /dev/null\necho 'request id is x-1 (1 file(s))'\necho oops >&2");
  TempDir dir;
  // The real streams are kept as duplicates so they can be put back after the capture; without
  // them the rest of the test run would print into the file.
  const int saved_out = ::dup(STDOUT_FILENO);
  const int saved_err = ::dup(STDERR_FILENO);
  const int capture = ::open(dir.File("out").c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
  ASSERT_GE(capture, 0);
  ::dup2(capture, STDOUT_FILENO);
  ::dup2(capture, STDERR_FILENO);
  // Results are only stored while the streams are redirected. An assertion here would print its
  // message into the capture file, and a fatal one would return before the streams are restored.
  bool opened, written, closed;
  {
    PrinterPort port;
    opened = port.Open(Given("lp"));
    written = port.Write("text\n");
    closed = port.Close();
  }
  ::dup2(saved_out, STDOUT_FILENO);
  ::dup2(saved_err, STDERR_FILENO);
  ::close(saved_out);
  ::close(saved_err);
  ::close(capture);
  EXPECT_TRUE(opened && written && closed);
  EXPECT_EQ(dir.Read("out"), "");
}

TEST(PrinterPortTest, SpoolerInheritsOnlyItsStandardStreams) {
  StandInPrograms programs;
  const std::string record = programs.Record("lp", "fds");
  // cat drains the input until the port closes its end, then the shell looks up descriptor 77 in
  // its own /proc entry. The answer goes to a file because lp's output is not shown.
  programs.Add(
      "lp", "cat > /dev/null\nif [ -e /proc/$$/fd/77 ]; then echo open; else echo closed; fi > '" +
                record + "'");
  const int fd = ::open("/dev/null", O_RDONLY);  // no close-on-exec
  ASSERT_GE(fd, 0);
  // A copy made by dup2 has close-on-exec clear, so 77 would pass into a child unless the port
  // closes it there. It stays open until after Close, and is therefore open whenever lp is
  // started.
  ASSERT_EQ(::dup2(fd, 77), 77);
  ::close(fd);
  PrinterPort port;
  ASSERT_TRUE(port.Open(Given("lp")));
  EXPECT_TRUE(port.Close());
  ::close(77);
  EXPECT_EQ(programs.Read("lp", "fds"), "closed\n");
}

TEST(PrinterPortTest, SpoolerFailureIsAFailedClose) {
  struct Case {
    const char* name;
    std::string script;
    bool close_ok;
  };
  // Each script reads all its input first, so the write succeeds and the outcome can appear only
  // at Close. Death by a signal counts as failure just like a non-zero exit.
  const std::vector<Case> cases = {
      {"exit 0", "cat > /dev/null\nexit 0", true},
      {"exit 1", "cat > /dev/null\nexit 1", false},
      {"killed", "cat > /dev/null\nkill -KILL $$", false},
  };
  for (const auto& c : cases) {
    StandInPrograms programs;
    programs.Add("lp", c.script);
    PrinterPort port;
    ASSERT_TRUE(port.Open(Given("lp"))) << c.name;
    EXPECT_TRUE(port.Write("line\n\r")) << c.name;
    EXPECT_EQ(port.Close(), c.close_ok) << c.name;
  }
}

TEST(PrinterPortTest, SpoolerThatGoesAwayIsAWriteFailureNotASignal) {
  StandInPrograms programs;
  programs.Add("lp", "exit 3");  // reads nothing
  PrinterPort port;
  ASSERT_TRUE(port.Open(Given("lp")));
  const std::string block(1024, 'x');
  bool failed = false;
  // The pipe takes some bytes before the spooler is seen gone; well before
  // 8 MiB every write must fail.
  for (int i = 0; i < 8192 && !failed; ++i) failed = !port.Write(block);
  EXPECT_TRUE(failed);
  // The next write starts a new job, which this spooler fails as well: at
  // the write, or at the latest when the port closes.
  port.Write(block);
  EXPECT_FALSE(port.Close());
  // The signal the broken pipe raised was taken, not left pending, and the
  // program's own handling of SIGPIPE is as it was.
  sigset_t pending;
  sigemptyset(&pending);
  sigpending(&pending);
  EXPECT_EQ(sigismember(&pending, SIGPIPE), 0);
  struct sigaction current {};
  // A null new action only queries, so the handling being checked is not changed by the check.
  sigaction(SIGPIPE, nullptr, &current);
  EXPECT_EQ(current.sa_handler, SIG_DFL);
}

TEST(PrinterPortTest, SpoolerReadiness) {
  {
    StandInPrograms programs(false);  // no lp at all
    EXPECT_FALSE(PrinterReady(Given("lp")));
    EXPECT_FALSE(PrinterReady(Given("lp:Office")));
    PrinterPort port;
    EXPECT_FALSE(port.Open(Given("lp")));
  }
  {
    StandInPrograms programs(false);  // lp without lpstat: nobody to ask
    programs.AddRecorder("lp");
    EXPECT_TRUE(PrinterReady(Given("lp")));
    EXPECT_TRUE(PrinterReady(Given("lp:Office")));
  }
  StandInPrograms programs;
  programs.AddRecorder("lp");
  // Called as "lpstat -a QUEUE", so $2 is the queue. The Paused branch ends with status 0, which
  // means readiness must come from the text and not from the exit status alone. The record is
  // overwritten on each run, so it is read right after the first question.
  programs.Add("lpstat", "printf '%s\\n' \"$@\" > '" + programs.Record("lpstat", "args") +
                             "'\n"
                             "case \"$2\" in\n"
                             "  Office) echo \"Office accepting requests since Mon\" ;;\n"
                             "  Paused) echo \"Paused not accepting requests since Mon -\" ;;\n"
                             "  *) echo \"lpstat: Invalid destination name\" >&2; exit 1 ;;\n"
                             "esac");
  EXPECT_TRUE(PrinterReady(Given("lp:Office")));
  EXPECT_EQ(programs.Read("lpstat", "args"), "-a\nOffice\n");
  EXPECT_FALSE(PrinterReady(Given("lp:Paused")));
  EXPECT_FALSE(PrinterReady(Given("lp:Nowhere")));
  // Had lpstat been asked without a queue name, the last branch would have exited 1; a ready
  // answer shows it was not consulted.
  EXPECT_TRUE(PrinterReady(Given("lp")));  // the default queue is not asked about
  EXPECT_FALSE(programs.Ran("lp"));        // asking never prints
}

TEST(PrinterPortTest, NoOtherCommandCanBeNamed) {
  TempDir cwd(true);
  StandInPrograms programs;
  // Recorders stand in for every command the values below mention, so a run of one of them leaves
  // a trace to check at the end.
  for (const char* name : {"lp", "lpr", "sh", "cat", "rm", "touch"}) programs.AddRecorder(name);
  const std::vector<std::string> refused = {
      "lp -d other", "lp:a;lpr",       "lp:$(lpr)", "lp:`touch x`", "lp:|cat",
      "lpr -P x",    "/bin/sh -c lpr", "rm -rf x",  "lp:-d",        "",
  };
  for (const auto& value : refused) {
    EXPECT_FALSE(PrinterReady(Given(value))) << value;
    PrinterPort port;
    EXPECT_FALSE(port.Open(Given(value))) << value;
    EXPECT_FALSE(port.Write("x")) << value;
  }
  // A program file named as a path is never written into, let alone run.
  const std::string program = (programs.Bin() / "lpr").string();
  const std::string before = ReadFile(program);
  {
    PrinterPort port;
    EXPECT_FALSE(PrinterReady(Given(program)));
    EXPECT_FALSE(port.Open(Given(program)));
  }
  EXPECT_EQ(ReadFile(program), before);
  // Guards the comparison above: two failed reads would both be empty and so equal.
  EXPECT_FALSE(before.empty());
  // A bare word other than lp is a plain file in the current directory.
  {
    PrinterPort port;
    // lpr is also a program on PATH here, but only "lp" selects the spooler; any other bare word
    // is not looked up there.
    ASSERT_TRUE(port.Open(Given("lpr")));
    EXPECT_TRUE(port.Write("to a file"));
    EXPECT_TRUE(port.Close());
    EXPECT_EQ(cwd.Read("lpr"), "to a file");
  }
  for (const char* name : {"lp", "lpr", "sh", "cat", "rm", "touch"}) {
    EXPECT_FALSE(programs.Ran(name)) << name;
  }
  EXPECT_FALSE(std::filesystem::exists(cwd.File("x")));
}

TEST(PrinterPortTest, PathIsCreatedOrEmptiedAndGetsTheBytesUnchanged) {
  TempDir dir;
  const std::string bytes = AllByteValues();
  // Created.
  {
    EXPECT_TRUE(PrinterReady(Given(dir.File("new.prn"))));
    EXPECT_FALSE(std::filesystem::exists(dir.File("new.prn")));  // asking creates nothing
    PrinterPort port;
    ASSERT_TRUE(port.Open(Given(dir.File("new.prn"))));
    EXPECT_TRUE(port.Write(bytes));
    EXPECT_TRUE(port.Close());
    EXPECT_EQ(dir.Read("new.prn"), bytes);
  }
  // Emptied; asking first leaves it as it was.
  {
    // 5000 old bytes against 3 new ones: if opening did not truncate, the tail of the old contents
    // would remain after "new".
    dir.Write("old.prn", std::string(5000, 'o'));
    EXPECT_TRUE(PrinterReady(Given(dir.File("old.prn"))));
    EXPECT_EQ(dir.Read("old.prn").size(), 5000u);
    PrinterPort port;
    ASSERT_TRUE(port.Open(Given(dir.File("old.prn"))));
    EXPECT_TRUE(port.Write("new"));
    EXPECT_TRUE(port.Close());
    EXPECT_EQ(dir.Read("old.prn"), "new");
  }
  // Found by DOS name rules: backslashes and letter case.
  {
    std::filesystem::create_directory(dir.Path() / "Spool");
    PrinterPort port;
    // Host slashes in front and backslashes behind, with SPOOL in capitals for a directory made as
    // Spool. The bytes must land in the existing directory.
    ASSERT_TRUE(port.Open(Given(dir.Path().string() + "\\SPOOL\\out.prn")));
    EXPECT_TRUE(port.Write("dos"));
    EXPECT_TRUE(port.Close());
    EXPECT_EQ(dir.Read("Spool/out.prn"), "dos");
  }
  // A FIFO with a reader gets the bytes as written.
  {
    ASSERT_EQ(::mkfifo(dir.File("pipe").c_str(), 0600), 0);
    // Opened before the port, which refuses a FIFO nobody reads; O_NONBLOCK lets this open return
    // although there is no writer yet.
    const int reader = ::open(dir.File("pipe").c_str(), O_RDONLY | O_NONBLOCK);
    ASSERT_GE(reader, 0);
    EXPECT_TRUE(PrinterReady(Given(dir.File("pipe"))));
    PrinterPort port;
    ASSERT_TRUE(port.Open(Given(dir.File("pipe"))));
    EXPECT_TRUE(port.Write("through the pipe"));
    EXPECT_TRUE(port.Close());
    // Zero-filled and longer than the 16 bytes expected, so the text ends in a NUL when turned
    // into a string. The bytes wait in the pipe after Close because the reader is still open.
    char buf[64] = {};
    EXPECT_EQ(::read(reader, buf, sizeof buf), 16);
    EXPECT_EQ(std::string(buf), "through the pipe");
    ::close(reader);
  }
  // A device (one of the test's own).
  if (MakeNullDevice(dir.File("null"))) {
    EXPECT_TRUE(PrinterReady(Given(dir.File("null"))));
    PrinterPort port;
    ASSERT_TRUE(port.Open(Given(dir.File("null"))));
    EXPECT_TRUE(port.Write(bytes));
    EXPECT_TRUE(port.Close());
  }
}

TEST(PrinterPortTest, PathThatCannotBeOpened) {
  TempDir dir;
  ASSERT_EQ(::mkfifo(dir.File("fifo").c_str(), 0600), 0);
  const std::vector<std::string> paths = {
      dir.File("missing/dir/out.prn"),  // no such directory
      dir.Path().string(),              // a directory
      dir.File("fifo"),                 // nobody reading: not ready, and no hang
      dir.File("fifo/x"),               // under what is no directory
  };
  // A failed open leaves the port closed, and Close then returns true; false is kept for a job or
  // transfer that went wrong.
  for (const auto& path : paths) {
    EXPECT_FALSE(PrinterReady(Given(path))) << path;
    PrinterPort port;
    EXPECT_FALSE(port.Open(Given(path))) << path;
    EXPECT_FALSE(port.IsOpen()) << path;
    EXPECT_TRUE(port.Close()) << path;  // nothing to close
  }
}

// The port without a setting is the printer device: where there is none,
// nothing is created in its place (as root, /dev would take a plain file)
// and a plain file found there is no printer.
TEST(PrinterPortTest, DefaultDeviceIsNeverCreatedNorAPlainFile) {
  {
    StandInPrograms programs(false);  // PATH without lp
    EXPECT_TRUE(ParsePrinterDestination("", false).device_only);
  }
  // The flag comes from the lack of a setting, not from the path: a device named by the user under
  // /dev is not marked.
  EXPECT_FALSE(Given("/dev/usb/lp0").device_only);
  TempDir dir;
  PrinterDestination missing;
  missing.kind = Kind::kPath;
  missing.path = dir.File("lp0");
  // Sets by hand what the parser sets for the default device, so the rule can be tried in a
  // temporary directory instead of /dev.
  missing.device_only = true;
  EXPECT_FALSE(PrinterReady(missing));
  {
    PrinterPort port;
    EXPECT_FALSE(port.Open(missing));
  }
  EXPECT_FALSE(std::filesystem::exists(dir.File("lp0")));

  dir.Write("lp0", "left by someone");
  EXPECT_FALSE(PrinterReady(missing));
  {
    PrinterPort port;
    EXPECT_FALSE(port.Open(missing));
  }
  EXPECT_EQ(dir.Read("lp0"), "left by someone");

  if (!MakeNullDevice(dir.File("null"))) GTEST_SKIP() << "making a device node needs root";
  // The copy keeps device_only set and changes just the path, showing that the flag still lets a
  // real device node through.
  PrinterDestination device = missing;
  device.path = dir.File("null");
  EXPECT_TRUE(PrinterReady(device));
  PrinterPort port;
  ASSERT_TRUE(port.Open(device));
  EXPECT_TRUE(port.Write("bytes"));
  EXPECT_TRUE(port.Close());
}

TEST(PrinterPortTest, DeviceThatFailsWritesIsAWriteFailure) {
  TempDir dir;
  if (!MakeFullDevice(dir.File("full"))) GTEST_SKIP() << "making a device node needs root";
  PrinterPort port;
  ASSERT_TRUE(port.Open(Given(dir.File("full"))));
  // One byte is enough to fail, so Write hands data to the device at once and does not hold it
  // back until Close.
  EXPECT_FALSE(port.Write("x"));
  port.Close();
}

}  // namespace
}  // namespace grimwell::platform
