// A printer destination that refused a write is opened again by the next
// write, so a write tried again once the destination works gets through.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <string>

#include "platform/printer_port.h"
#include "printing/stand_in_programs.h"
#include "support/virtual_machine.h"

namespace grimwell::platform {
namespace {

using grimwell::testing::StandInPrograms;
using grimwell::testing::TempDir;

TEST(PrinterPortRetryTest, SpoolerThatDiedIsStartedAgainForTheNextWrite) {
  StandInPrograms programs;
  TempDir dir;
  const std::string broken = dir.File("broken");
  dir.Write("broken", "");
  // While the flag is there the spooler reads nothing and fails its job.
  programs.Add("lp",
               "if [ -e '" + broken + "' ]; then exit 1; fi\ncat > '" + dir.File("job") + "'");
  PrinterPort port;
  PrinterDestination lp;
  lp.kind = PrinterDestination::Kind::kSpooler;
  ASSERT_TRUE(port.Open(lp));
  const std::string block(1024, 'x');
  bool failed = false;
  for (int i = 0; i < 8192 && !failed; ++i) failed = !port.Write(block);
  ASSERT_TRUE(failed);
  std::filesystem::remove(broken);
  EXPECT_TRUE(port.Write("the line written again"));
  EXPECT_TRUE(port.Write(", and the rest"));
  EXPECT_TRUE(port.Close());
  EXPECT_EQ(dir.Read("job"), "the line written again, and the rest");
}

// A FIFO whose reader goes away: the write fails, and once a reader is back
// the next write opens the FIFO again and gets through.
TEST(PrinterPortRetryTest, FifoWhoseReaderLeftIsOpenedAgainForTheNextWrite) {
  TempDir dir;
  const std::string fifo = dir.File("printer");
  ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
  PrinterDestination d;
  d.kind = PrinterDestination::Kind::kPath;
  d.path = fifo;
  auto read_all = [](int fd) {
    std::string got;
    char buf[64];
    ssize_t n;
    while ((n = ::read(fd, buf, sizeof buf)) > 0) got.append(buf, static_cast<std::size_t>(n));
    return got;
  };

  int reader = ::open(fifo.c_str(), O_RDONLY | O_NONBLOCK);
  ASSERT_GE(reader, 0);
  PrinterPort port;
  ASSERT_TRUE(port.Open(d));
  EXPECT_TRUE(port.Write("first"));
  EXPECT_EQ(read_all(reader), "first");
  ::close(reader);
  EXPECT_FALSE(port.Write("lost"));  // nobody reads: EPIPE, not a signal
  EXPECT_FALSE(port.Write("lost"));  // still nobody: the FIFO cannot open

  reader = ::open(fifo.c_str(), O_RDONLY | O_NONBLOCK);
  ASSERT_GE(reader, 0);
  EXPECT_TRUE(port.Write("again"));
  EXPECT_TRUE(port.Close());
  EXPECT_EQ(read_all(reader), "again");
  ::close(reader);
}

}  // namespace
}  // namespace grimwell::platform
