// The process's signal handlers: installed over what was there and put back
// only where they are still ours, held by every part that installs them,
// SIGPIPE kept from ending the program, and the end actions run on every end
// (a signal while busy, on any thread; a fatal signal; Terminate; in a tool,
// an interrupt, an end and a broken pipe).
#include "platform/process_signals.h"

#include <gtest/gtest.h>
#include <poll.h>
#include <pthread.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <csignal>
#include <cstdlib>
#include <cstring>
#include <string>

#include "platform/run_time.h"

namespace grimwell::platform {
namespace {

constexpr int kHandled[] = {SIGINT,  SIGTERM, SIGHUP, SIGWINCH, SIGTSTP, SIGCONT, SIGIO,   SIGPIPE,
                            SIGSEGV, SIGBUS,  SIGFPE, SIGILL,   SIGABRT, SIGQUIT, SIGTRAP, SIGSYS};

void ForeignHandler(int) {}
void OtherForeignHandler(int) {}

struct sigaction ActionOf(int sig) {
  struct sigaction now {};
  sigaction(sig, nullptr, &now);
  return now;
}

bool Handles(int sig, void (*handler)(int)) {
  const struct sigaction now = ActionOf(sig);
  return (now.sa_flags & SA_SIGINFO) == 0 && now.sa_handler == handler;
}

void SetHandler(int sig, void (*handler)(int)) {
  struct sigaction action {};
  sigemptyset(&action.sa_mask);
  action.sa_handler = handler;
  sigaction(sig, &action, nullptr);
}

// Every handled signal's action as the test found it, put back at its end.
class ProcessSignalsTest : public ::testing::Test {
 protected:
  void SetUp() override {
    for (int sig : kHandled) sigaction(sig, nullptr, &saved_[sig]);
  }
  void TearDown() override {
    while (process_signals::Installed()) process_signals::Uninstall();
    for (int sig : kHandled) sigaction(sig, &saved_[sig], nullptr);
  }

 private:
  struct sigaction saved_[65]{};
};

TEST_F(ProcessSignalsTest, TheHandlersFoundAtInstallAreBackAfterUninstall) {
  for (int sig : kHandled) SetHandler(sig, ForeignHandler);
  std::string error;
  ASSERT_TRUE(process_signals::Install(error)) << error;
  for (int sig : kHandled) EXPECT_FALSE(Handles(sig, ForeignHandler)) << strsignal(sig);
  process_signals::Uninstall();
  EXPECT_FALSE(process_signals::Installed());
  for (int sig : kHandled) EXPECT_TRUE(Handles(sig, ForeignHandler)) << strsignal(sig);
  EXPECT_EQ(process_signals::WakeFd(), -1);
}

// Two parts hold the handlers (the window and the terminal, say): the first
// to let go leaves them to the other, and only the last puts back what was
// there before the first.
TEST_F(ProcessSignalsTest, OnePartsUninstallLeavesTheHandlersToTheOthers) {
  for (int sig : kHandled) SetHandler(sig, ForeignHandler);
  std::string error;
  ASSERT_TRUE(process_signals::Install(error)) << error;
  ASSERT_TRUE(process_signals::Install(error)) << error;
  process_signals::Uninstall();
  ASSERT_TRUE(process_signals::Installed());
  for (int sig : kHandled) EXPECT_FALSE(Handles(sig, ForeignHandler)) << strsignal(sig);
  process_signals::TakeInterrupts();
  raise(SIGINT);
  EXPECT_EQ(process_signals::TakeInterrupts(), 1) << "still counted";
  process_signals::Uninstall();
  for (int sig : kHandled) EXPECT_TRUE(Handles(sig, ForeignHandler)) << strsignal(sig);
}

// A handler set over ours after Install (another library's) is not ours to
// take away: Uninstall leaves it and puts back only the signals still ours.
TEST_F(ProcessSignalsTest, AHandlerSetOverOursStaysAfterUninstall) {
  for (int sig : kHandled) SetHandler(sig, ForeignHandler);
  std::string error;
  ASSERT_TRUE(process_signals::Install(error)) << error;
  SetHandler(SIGBUS, OtherForeignHandler);
  SetHandler(SIGINT, OtherForeignHandler);
  process_signals::Uninstall();
  EXPECT_TRUE(Handles(SIGBUS, OtherForeignHandler));
  EXPECT_TRUE(Handles(SIGINT, OtherForeignHandler));
  for (int sig : kHandled) {
    if (sig != SIGBUS && sig != SIGINT) {
      EXPECT_TRUE(Handles(sig, ForeignHandler)) << strsignal(sig);
    }
  }
  // Installed again, ours goes over it, and it comes back after.
  ASSERT_TRUE(process_signals::Install(error)) << error;
  EXPECT_FALSE(Handles(SIGINT, OtherForeignHandler));
  process_signals::Uninstall();
  EXPECT_TRUE(Handles(SIGINT, OtherForeignHandler));
}

// A write to a pipe whose reader has gone fails with EPIPE; the program
// goes on (without the handlers this test would end with SIGPIPE).
TEST_F(ProcessSignalsTest, AToolLeavesTheSignalsOfAScreenAndOfJobControlAsFound) {
  const int left[] = {SIGWINCH, SIGTSTP, SIGCONT, SIGIO};
  const int ending[] = {SIGINT, SIGTERM, SIGHUP, SIGPIPE};
  for (int sig : left) SetHandler(sig, ForeignHandler);
  for (int sig : ending) SetHandler(sig, ForeignHandler);
  std::string error;
  ASSERT_TRUE(process_signals::Install(error, process_signals::Mode::kTool)) << error;
  for (int sig : left) EXPECT_TRUE(Handles(sig, ForeignHandler)) << strsignal(sig);
  for (int sig : ending) EXPECT_FALSE(Handles(sig, ForeignHandler)) << strsignal(sig);
  process_signals::Uninstall();
  for (int sig : ending) EXPECT_TRUE(Handles(sig, ForeignHandler)) << strsignal(sig);
}

TEST_F(ProcessSignalsTest, AWriteToAPipeWithNoReaderFailsInsteadOfEnding) {
  SetHandler(SIGPIPE, SIG_DFL);
  std::string error;
  ASSERT_TRUE(process_signals::Install(error)) << error;
  int p[2];
  ASSERT_EQ(pipe(p), 0);
  close(p[0]);
  errno = 0;
  EXPECT_EQ(write(p[1], "x", 1), -1);
  EXPECT_EQ(errno, EPIPE);
  close(p[1]);
  EXPECT_FALSE(process_signals::Pending()) << "nothing for the main flow to do";
}

// In a wait that watches the self-pipe, SIGTERM is the main flow's to act
// on: it wakes the wait and is reported once.
TEST_F(ProcessSignalsTest, AnEndInAWaitWakesTheMainFlow) {
  std::string error;
  ASSERT_TRUE(process_signals::Install(error)) << error;
  process_signals::SetWaiting(true);
  raise(SIGTERM);
  process_signals::SetWaiting(false);
  pollfd wake{process_signals::WakeFd(), POLLIN, 0};
  EXPECT_EQ(poll(&wake, 1, 0), 1);
  EXPECT_TRUE(process_signals::Pending());
  EXPECT_EQ(process_signals::TakeEnd(), SIGTERM);
  EXPECT_EQ(process_signals::TakeEnd(), 0);
  process_signals::Drain();
  EXPECT_FALSE(process_signals::Pending());
  EXPECT_EQ(poll(&wake, 1, 0), 0);
}

// --- the ends, each in a child process ---

int actions_fd = -1;
void FirstAction() {
  const ssize_t ignored = write(actions_fd, "1", 1);
  (void)ignored;
}
void SecondAction() {
  const ssize_t ignored = write(actions_fd, "2", 1);
  (void)ignored;
}

// Busy for ever, far from any wait.
[[noreturn]] void Spin() {
  volatile unsigned long spin = 0;
  for (;;) spin = static_cast<unsigned long>(spin) + 1;
}

void* SignalFromAnotherThread(void* sig) {
  // Every thread but this one holds the signal back: it can only come here.
  sigset_t set;
  sigemptyset(&set);
  sigaddset(&set, *static_cast<int*>(sig));
  pthread_sigmask(SIG_UNBLOCK, &set, nullptr);
  pthread_kill(pthread_self(), *static_cast<int*>(sig));
  return nullptr;
}

using process_signals::Mode;

struct End {
  const char* what;
  Mode mode;
  void (*run)();
  bool signalled;  // ended by the signal itself rather than an exit code
  int code;        // the exit code or the signal
};

TEST_F(ProcessSignalsTest, EveryEndRunsTheEndActionsOnceInTheirOrder) {
  const End ends[] = {
      {"SIGTERM while busy", Mode::kProgram,
       [] {
         raise(SIGTERM);
         Spin();
       },
       false, 128 + SIGTERM},
      {"SIGHUP while busy", Mode::kProgram,
       [] {
         raise(SIGHUP);
         Spin();
       },
       false, 128 + SIGHUP},
      {"SIGTERM on another thread", Mode::kProgram,
       [] {
         static int sig = SIGTERM;
         sigset_t set;
         sigemptyset(&set);
         sigaddset(&set, SIGTERM);
         pthread_sigmask(SIG_BLOCK, &set, nullptr);
         pthread_t thread;
         pthread_create(&thread, nullptr, SignalFromAnotherThread, &sig);
         Spin();
       },
       false, 128 + SIGTERM},
      {"abort", Mode::kProgram, [] { std::abort(); }, true, SIGABRT},
      {"Terminate", Mode::kProgram, [] { Terminate(7); }, false, 7},
      {"a tool's SIGINT", Mode::kTool,
       [] {
         raise(SIGINT);
         Spin();
       },
       false, 128 + SIGINT},
      // A tool ends even in a wait: it has no main flow that would.
      {"a tool's SIGTERM in a wait", Mode::kTool,
       [] {
         process_signals::SetWaiting(true);
         raise(SIGTERM);
         Spin();
       },
       false, 128 + SIGTERM},
      {"a tool's SIGHUP", Mode::kTool,
       [] {
         raise(SIGHUP);
         Spin();
       },
       false, 128 + SIGHUP},
      {"a tool's write to a pipe with no reader", Mode::kTool,
       [] {
         int p[2];
         if (pipe(p) != 0) _exit(93);
         close(p[0]);
         const ssize_t ignored = write(p[1], "x", 1);
         (void)ignored;
         _exit(94);
       },
       false, 128 + SIGPIPE},
      {"a tool's abort", Mode::kTool, [] { std::abort(); }, true, SIGABRT},
  };
  for (const End& end : ends) {
    int p[2];
    ASSERT_EQ(pipe(p), 0);
    const pid_t pid = fork();
    ASSERT_GE(pid, 0);
    if (pid == 0) {
      alarm(5);  // an end that does not come fails as SIGALRM
      close(p[0]);
      actions_fd = p[1];
      // The abort's report would go to the test's output.
      SetHandler(SIGABRT, SIG_DFL);
      std::string error;
      if (!process_signals::Install(error, end.mode)) _exit(90);
      if (!process_signals::AddEndAction(FirstAction) ||
          !process_signals::AddEndAction(SecondAction) ||
          !process_signals::AddEndAction(FirstAction)) {
        _exit(91);
      }
      end.run();
      _exit(92);
    }
    close(p[1]);
    std::string ran;
    char c;
    while (read(p[0], &c, 1) == 1) ran += c;
    close(p[0]);
    int status = 0;
    ASSERT_EQ(waitpid(pid, &status, 0), pid);
    if (end.signalled) {
      ASSERT_TRUE(WIFSIGNALED(status)) << end.what << " status " << status;
      EXPECT_EQ(WTERMSIG(status), end.code) << end.what;
    } else {
      ASSERT_TRUE(WIFEXITED(status)) << end.what << " status " << status;
      EXPECT_EQ(WEXITSTATUS(status), end.code) << end.what;
    }
    EXPECT_EQ(ran, "12") << end.what;
  }
}

}  // namespace
}  // namespace grimwell::platform
