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

volatile sig_atomic_t interrupts = 0;
volatile sig_atomic_t resized = 0;
volatile sig_atomic_t stopped = 0;
volatile sig_atomic_t continued = 0;
volatile sig_atomic_t end_signal = 0;
volatile sig_atomic_t input_ready = 0;
// Set with every signal but SIGIO, cleared by Drain.
volatile sig_atomic_t pending = 0;
int wake_pipe[2] = {-1, -1};
bool installed = false;
struct sigaction old_actions[kMaxSignal];

// The fatal restore: fixed before any handler can run.
volatile sig_atomic_t armed = 0;
int restore_out_fd = -1;
int restore_tty_fd = -1;
char restore_bytes[1024];
std::size_t restore_length = 0;
termios restore_modes;

volatile sig_atomic_t key_wait = 0;
volatile pid_t child_pid = 0;

// Puts the terminal back as the armed restore says; once.
void RestoreFromHandler() {
  if (!armed) return;
  armed = 0;
  if (restore_length > 0) {
    std::size_t done = 0;
    while (done < restore_length) {
      const ssize_t n = write(restore_out_fd, restore_bytes + done, restore_length - done);
      if (n < 0 && errno == EINTR) continue;
      if (n <= 0) break;
      done += static_cast<std::size_t>(n);
    }
  }
  tcsetattr(restore_tty_fd, TCSANOW, &restore_modes);
}

void Wake() {
  if (wake_pipe[1] < 0) return;
  const char byte = 1;
  const ssize_t ignored = write(wake_pipe[1], &byte, 1);
  (void)ignored;
}

void OnFlowSignal(int sig) {
  const int saved_errno = errno;
  if (sig == SIGIO) {
    // Input on the terminal: the main flow sees the flag, and ppoll the input.
    input_ready = 1;
    errno = saved_errno;
    return;
  }
  pending = 1;
  switch (sig) {
    case SIGINT:
      interrupts = interrupts + 1;
      break;
    case SIGWINCH:
      resized = 1;
      break;
    case SIGTSTP:
      stopped = 1;
      break;
    case SIGCONT:
      continued = 1;
      break;
    default:
      // Busy, the main flow would not see the end for a while: it ends here.
      if (armed && !key_wait) {
        RestoreFromHandler();
        if (child_pid > 0) kill(child_pid, SIGTERM);
        RemovePendingFiles();
        _exit(128 + sig);
      }
      end_signal = sig;
      break;
  }
  Wake();
  errno = saved_errno;
}

void OnFatalSignal(int sig, siginfo_t* info, void*) {
  RestoreFromHandler();
  // Whatever was there before (the default, or a sanitizer's report) takes
  // over: a fault happens again on return, a sent signal is sent again.
  sigaction(sig, &old_actions[sig], nullptr);
  if (info == nullptr || info->si_code <= 0 || sig == SIGABRT || sig == SIGQUIT) raise(sig);
}

// An action with no signal masked and the given flags; its handler is set
// by the caller.
struct sigaction ActionWithFlags(int flags) {
  struct sigaction action;
  std::memset(&action, 0, sizeof action);
  sigemptyset(&action.sa_mask);
  action.sa_flags = flags;
  return action;
}

// Whether the handler has set the flag since the last look; it is cleared.
bool TakeFlag(volatile sig_atomic_t& flag) {
  const bool set = flag != 0;
  flag = 0;
  return set;
}

}  // namespace

bool Install(std::string& error) {
  if (installed) return true;
  if (pipe(wake_pipe) != 0) {
    error = std::string("cannot make the signal pipe: ") + std::strerror(errno);
    wake_pipe[0] = wake_pipe[1] = -1;
    return false;
  }
  for (int fd : wake_pipe) {
    fcntl(fd, F_SETFL, fcntl(fd, F_GETFL) | O_NONBLOCK);
    fcntl(fd, F_SETFD, FD_CLOEXEC);
  }
  interrupts = 0;
  resized = 0;
  stopped = 0;
  continued = 0;
  end_signal = 0;
  input_ready = 0;
  pending = 0;
  struct sigaction flow = ActionWithFlags(SA_RESTART);
  flow.sa_handler = OnFlowSignal;
  for (int sig : kFlowSignals) sigaction(sig, &flow, &old_actions[sig]);
  struct sigaction fatal = ActionWithFlags(SA_SIGINFO);
  fatal.sa_sigaction = OnFatalSignal;
  for (int sig : kFatalSignals) sigaction(sig, &fatal, &old_actions[sig]);
  installed = true;
  return true;
}

void Uninstall() {
  if (!installed) return;
  DisarmFatalRestore();
  for (int sig : kFatalSignals) sigaction(sig, &old_actions[sig], nullptr);
  for (int sig : kFlowSignals) sigaction(sig, &old_actions[sig], nullptr);
  for (int& fd : wake_pipe) {
    if (fd >= 0) close(fd);
    fd = -1;
  }
  installed = false;
}

bool Installed() {
  return installed;
}

int WakeFd() {
  return wake_pipe[0];
}

bool Pending() {
  return pending != 0;
}

bool TakeInput() {
  const bool v = input_ready != 0;
  input_ready = 0;
  return v;
}

void Drain() {
  pending = 0;
  if (wake_pipe[0] < 0) return;
  char buf[64];
  while (read(wake_pipe[0], buf, sizeof buf) > 0) {
  }
}

int TakeInterrupts() {
  const int n = interrupts;
  interrupts = interrupts - n;
  return n;
}

bool TakeResize() {
  return TakeFlag(resized);
}

bool TakeStop() {
  return TakeFlag(stopped);
}

bool TakeContinue() {
  return TakeFlag(continued);
}

int TakeEnd() {
  const int v = end_signal;
  end_signal = 0;
  return v;
}

void StopSelf() {
  struct sigaction dfl = ActionWithFlags(0);
  struct sigaction ours;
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
  armed = 0;
  restore_out_fd = out_fd;
  restore_tty_fd = tty_fd;
  restore_length = bytes.size() < sizeof restore_bytes ? bytes.size() : sizeof restore_bytes;
  std::memcpy(restore_bytes, bytes.data(), restore_length);
  restore_modes = modes;
  armed = 1;
}

void DisarmFatalRestore() {
  armed = 0;
}

void SetWaiting(bool waiting) {
  key_wait = waiting ? 1 : 0;
}

void SetChildToEnd(pid_t pid) {
  child_pid = pid;
}

void EndChild() {
  if (child_pid > 0) kill(child_pid, SIGTERM);
  child_pid = 0;
}

}  // namespace grimwell::platform::terminal_signals
