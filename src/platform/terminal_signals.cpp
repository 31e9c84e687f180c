#include "platform/terminal_signals.h"

#include "platform/pending_files.h"

#include <fcntl.h>
#include <signal.h>
#include <unistd.h>

#include <cerrno>
#include <csignal>
#include <cstring>

namespace grimwell::platform::terminal_signals {
namespace {

constexpr int kFlowSignals[] = {SIGINT, SIGTERM, SIGHUP, SIGWINCH, SIGTSTP, SIGCONT, SIGIO};
constexpr int kFatalSignals[] = {SIGSEGV, SIGBUS,  SIGFPE,  SIGILL,
                                 SIGABRT, SIGQUIT, SIGTRAP, SIGSYS};
constexpr int kMaxSignal = 65;

volatile sig_atomic_t g_interrupts = 0;
volatile sig_atomic_t g_resize = 0;
volatile sig_atomic_t g_stop = 0;
volatile sig_atomic_t g_continue = 0;
volatile sig_atomic_t g_end = 0;
volatile sig_atomic_t g_input = 0;
// Set with every signal but SIGIO, cleared by Drain.
volatile sig_atomic_t g_pending = 0;
int g_pipe[2] = {-1, -1};
bool g_installed = false;
struct sigaction g_old[kMaxSignal];

// The fatal restore: fixed before any handler can run.
volatile sig_atomic_t g_armed = 0;
int g_out_fd = -1;
int g_tty_fd = -1;
char g_restore[1024];
std::size_t g_restore_len = 0;
termios g_modes;

volatile sig_atomic_t g_waiting = 0;
volatile pid_t g_child = 0;

// Puts the terminal back as the armed restore says; once.
void RestoreFromHandler() {
  if (!g_armed) return;
  g_armed = 0;
  if (g_restore_len > 0) {
    std::size_t done = 0;
    while (done < g_restore_len) {
      const ssize_t n = write(g_out_fd, g_restore + done, g_restore_len - done);
      if (n < 0 && errno == EINTR) continue;
      if (n <= 0) break;
      done += static_cast<std::size_t>(n);
    }
  }
  tcsetattr(g_tty_fd, TCSANOW, &g_modes);
}

void Wake() {
  if (g_pipe[1] < 0) return;
  const char byte = 1;
  const ssize_t ignored = write(g_pipe[1], &byte, 1);
  (void)ignored;
}

void OnFlowSignal(int sig) {
  const int saved_errno = errno;
  if (sig == SIGIO) {
    // Input on the terminal: the main flow sees the flag, and ppoll the input.
    g_input = 1;
    errno = saved_errno;
    return;
  }
  g_pending = 1;
  switch (sig) {
    case SIGINT:
      g_interrupts = g_interrupts + 1;
      break;
    case SIGWINCH:
      g_resize = 1;
      break;
    case SIGTSTP:
      g_stop = 1;
      break;
    case SIGCONT:
      g_continue = 1;
      break;
    default:
      // Busy, the main flow would not see the end for a while: it ends here.
      if (g_armed && !g_waiting) {
        RestoreFromHandler();
        if (g_child > 0) kill(g_child, SIGTERM);
        RemovePendingFiles();
        _exit(128 + sig);
      }
      g_end = sig;
      break;
  }
  Wake();
  errno = saved_errno;
}

void OnFatalSignal(int sig, siginfo_t* info, void*) {
  RestoreFromHandler();
  // Whatever was there before (the default, or a sanitizer's report) takes
  // over: a fault happens again on return, a sent signal is sent again.
  sigaction(sig, &g_old[sig], nullptr);
  if (info == nullptr || info->si_code <= 0 || sig == SIGABRT || sig == SIGQUIT) raise(sig);
}

// Whether the handler has set the flag since the last look; it is cleared.
bool TakeFlag(volatile sig_atomic_t& flag) {
  const bool set = flag != 0;
  flag = 0;
  return set;
}

}  // namespace

bool Install(std::string& error) {
  if (g_installed) return true;
  if (pipe(g_pipe) != 0) {
    error = std::string("cannot make the signal pipe: ") + std::strerror(errno);
    g_pipe[0] = g_pipe[1] = -1;
    return false;
  }
  for (int fd : g_pipe) {
    fcntl(fd, F_SETFL, fcntl(fd, F_GETFL) | O_NONBLOCK);
    fcntl(fd, F_SETFD, FD_CLOEXEC);
  }
  g_interrupts = 0;
  g_resize = 0;
  g_stop = 0;
  g_continue = 0;
  g_end = 0;
  g_input = 0;
  g_pending = 0;
  struct sigaction sa;
  std::memset(&sa, 0, sizeof sa);
  sigemptyset(&sa.sa_mask);
  sa.sa_handler = OnFlowSignal;
  sa.sa_flags = SA_RESTART;
  for (int sig : kFlowSignals) sigaction(sig, &sa, &g_old[sig]);
  struct sigaction fatal;
  std::memset(&fatal, 0, sizeof fatal);
  sigemptyset(&fatal.sa_mask);
  fatal.sa_sigaction = OnFatalSignal;
  fatal.sa_flags = SA_SIGINFO;
  for (int sig : kFatalSignals) sigaction(sig, &fatal, &g_old[sig]);
  g_installed = true;
  return true;
}

void Uninstall() {
  if (!g_installed) return;
  DisarmFatalRestore();
  for (int sig : kFatalSignals) sigaction(sig, &g_old[sig], nullptr);
  for (int sig : kFlowSignals) sigaction(sig, &g_old[sig], nullptr);
  for (int& fd : g_pipe) {
    if (fd >= 0) close(fd);
    fd = -1;
  }
  g_installed = false;
}

bool Installed() {
  return g_installed;
}

int WakeFd() {
  return g_pipe[0];
}

bool Pending() {
  return g_pending != 0;
}

bool TakeInput() {
  const bool v = g_input != 0;
  g_input = 0;
  return v;
}

void Drain() {
  g_pending = 0;
  if (g_pipe[0] < 0) return;
  char buf[64];
  while (read(g_pipe[0], buf, sizeof buf) > 0) {
  }
}

int TakeInterrupts() {
  const int n = g_interrupts;
  g_interrupts = g_interrupts - n;
  return n;
}

bool TakeResize() {
  return TakeFlag(g_resize);
}

bool TakeStop() {
  return TakeFlag(g_stop);
}

bool TakeContinue() {
  return TakeFlag(g_continue);
}

int TakeEnd() {
  const int v = g_end;
  g_end = 0;
  return v;
}

void StopSelf() {
  struct sigaction dfl;
  struct sigaction ours;
  std::memset(&dfl, 0, sizeof dfl);
  sigemptyset(&dfl.sa_mask);
  dfl.sa_handler = SIG_DFL;
  sigaction(SIGTSTP, &dfl, &ours);
  sigset_t set;
  sigset_t old_set;
  sigemptyset(&set);
  sigaddset(&set, SIGTSTP);
  sigprocmask(SIG_UNBLOCK, &set, &old_set);
  raise(SIGTSTP);  // stops here until SIGCONT
  sigprocmask(SIG_SETMASK, &old_set, nullptr);
  sigaction(SIGTSTP, &ours, nullptr);
}

void ArmFatalRestore(int out_fd, const std::string& bytes, int tty_fd, const termios& modes) {
  g_armed = 0;
  g_out_fd = out_fd;
  g_tty_fd = tty_fd;
  g_restore_len = bytes.size() < sizeof g_restore ? bytes.size() : sizeof g_restore;
  std::memcpy(g_restore, bytes.data(), g_restore_len);
  g_modes = modes;
  g_armed = 1;
}

void DisarmFatalRestore() {
  g_armed = 0;
}

void SetWaiting(bool waiting) {
  g_waiting = waiting ? 1 : 0;
}

void SetChildToEnd(pid_t pid) {
  g_child = pid;
}

void EndChild() {
  if (g_child > 0) kill(g_child, SIGTERM);
  g_child = 0;
}

}  // namespace grimwell::platform::terminal_signals
