// A printer destination that stops taking bytes, and a spooler that does not
// end: the port waits in slices, letting the backend act between them, and
// gives up after the stall limit (shortened here) instead of waiting for
// ever. A spooler given up on is ended and reaped, never left behind.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <string>

#include "platform/printer_port.h"
#include "printing/stand_in_programs.h"
#include "support/virtual_machine.h"

namespace grimwell::platform {
namespace {

using grimwell::testing::StandInPrograms;
using grimwell::testing::TempDir;
using std::chrono::milliseconds;

class PrinterStallTest : public grimwell::testing::VirtualMachineTest {
 protected:
  void SetUp() override {
    VirtualMachineTest::SetUp();
    SetPrinterStallLimit(milliseconds(300));
  }
  void TearDown() override {
    SetPrinterStallLimit(milliseconds(0));
    VirtualMachineTest::TearDown();
  }
  static PrinterDestination Spooler() {
    PrinterDestination d;
    d.kind = PrinterDestination::Kind::kSpooler;
    return d;
  }
  // The process whose id the stand-in wrote to the file is gone: ended and
  // reaped (a zombie would still take a signal).
  static bool Gone(const TempDir& dir, const std::string& pid_file) {
    const pid_t pid = static_cast<pid_t>(std::stol(dir.Read(pid_file)));
    return ::kill(pid, 0) != 0 && errno == ESRCH;
  }
  const std::string block_ = std::string(1 << 20, 'x');  // more than any pipe holds
};

TEST_F(PrinterStallTest, FifoWhoseReaderTakesNothingIsAFailedWrite) {
  TempDir dir;
  const std::string fifo = dir.File("printer");
  ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
  const int reader = ::open(fifo.c_str(), O_RDONLY | O_NONBLOCK);  // never reads
  ASSERT_GE(reader, 0);
  PrinterDestination d;
  d.kind = PrinterDestination::Kind::kPath;
  d.path = fifo;
  PrinterPort port;
  ASSERT_TRUE(port.Open(d));
  const int polls_before = Vm().polls;
  EXPECT_FALSE(port.Write(block_));
  // The backend was given its turn while the port waited.
  EXPECT_GE(Vm().polls - polls_before, 2);
  EXPECT_FALSE(port.Close());
  ::close(reader);
}

TEST_F(PrinterStallTest, SpoolerThatStopsReadingIsAFailedWriteAndIsEnded) {
  StandInPrograms programs;
  TempDir dir;
  programs.Add("lp", "echo $$ > '" + dir.File("pid") + "'\nexec sleep 30");
  PrinterPort port;
  ASSERT_TRUE(port.Open(Spooler()));
  const int polls_before = Vm().polls;
  EXPECT_FALSE(port.Write(block_));
  EXPECT_GE(Vm().polls - polls_before, 2);
  EXPECT_TRUE(Gone(dir, "pid"));
  EXPECT_FALSE(port.Close());
}

TEST_F(PrinterStallTest, SpoolerThatDoesNotEndIsADeviceErrorAndIsEnded) {
  StandInPrograms programs;
  TempDir dir;
  programs.Add(
      "lp", "echo $$ > '" + dir.File("pid") + "'\ncat > '" + dir.File("job") + "'\nexec sleep 30");
  PrinterPort port;
  ASSERT_TRUE(port.Open(Spooler()));
  EXPECT_TRUE(port.Write("the whole job"));
  EXPECT_FALSE(port.Close());
  EXPECT_EQ(dir.Read("job"), "the whole job");
  EXPECT_TRUE(Gone(dir, "pid"));
}

// A reader that takes a little at a time, with pauses: the whole write takes
// longer than the limit, but no pause comes near it (a twentieth of it, so
// that a loaded machine starting the reader's commands late stays well
// inside), so nothing fails.
TEST_F(PrinterStallTest, SlowButSteadyReaderIsNoStall) {
  SetPrinterStallLimit(milliseconds(1000));
  StandInPrograms programs;
  TempDir dir;
  const std::string count = dir.File("count");
  programs.Add("lp",
               "t=0\nwhile :; do\n  n=$(head -c 8192 | wc -c)\n  t=$((t + n))\n"
               "  [ \"$n\" -eq 0 ] && break\n  sleep 0.05\ndone\necho $t > '" +
                   count + "'");
  const std::string job(320 << 10, 'x');  // 40 of the reader's takes
  PrinterPort port;
  ASSERT_TRUE(port.Open(Spooler()));
  const auto start = std::chrono::steady_clock::now();
  EXPECT_TRUE(port.Write(job));
  EXPECT_GT(std::chrono::steady_clock::now() - start, milliseconds(1000));
  EXPECT_TRUE(port.Close());
  EXPECT_EQ(std::stol(dir.Read("count")), static_cast<long>(job.size()));
}

}  // namespace
}  // namespace grimwell::platform
