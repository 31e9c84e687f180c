#include "platform/process_signals.h"

#include <fcntl.h>
#include <signal.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <cstring>

namespace grimwell::platform::process_signals {
namespace {

// What the main flow acts on, and SIGPIPE, which is only kept from ending
// the program.
constexpr int kFlowSignals[] = {SIGINT,  SIGTERM, SIGHUP, SIGWINCH,
                                SIGTSTP, SIGCONT, SIGIO,  SIGPIPE};
// What ends a tool at once; the flow signals' set holds them all.
constexpr int kToolSignals[] = {SIGINT, SIGTERM, SIGHUP, SIGPIPE};
constexpr int kFatalSignals[] = {SIGSEGV, SIGBUS,  SIGFPE,  SIGILL,
                                 SIGABRT, SIGQUIT, SIGTRAP, SIGSYS};
constexpr int kMaxSignal = 65;
constexpr int kMaxEndActions = 8;

// A handler may run on another thread than the main flow's: every flag is
// an atomic that is free of locks, so safe in a handler.
using Flag = std::atomic<int>;
static_assert(Flag::is_always_lock_free);

Flag interrupts{0};
Flag resized{0};
Flag stopped{0};
Flag continued{0};
Flag end_signal{0};
Flag input_ready{0};
// Set with every signal but SIGIO and SIGPIPE, cleared by Drain.
Flag pending{0};
Flag waiting{0};
Flag ending{0};

std::atomic<int> wake_write_fd{-1};
int wake_read_fd = -1;
int install_count = 0;
struct sigaction old_actions[kMaxSignal];

std::atomic<EndAction> end_actions[kMaxEndActions];
static_assert(std::atomic<EndAction>::is_always_lock_free);

void Wake() {
  const int fd = wake_write_fd.load();
  if (fd < 0) return;
  const char byte = 1;
  const ssize_t ignored = write(fd, &byte, 1);
  (void)ignored;
}

// Ends the process from a handler: runs the end actions once, whichever
// thread comes first, and exits with 128 + the signal's number.
[[noreturn]] void EndFromHandler(int sig) {
  if (ending.exchange(1) == 0) {
    RunEndActions();
    _exit(128 + sig);
  }
  // Another thread is ending the process meanwhile.
  for (;;) pause();
}

void OnFlowSignal(int sig) {
  const int saved_errno = errno;
  switch (sig) {
    case SIGPIPE:
      // The write that raised it fails with EPIPE, which its caller reports.
      break;
    case SIGIO:
      // Input on the terminal: the main flow sees the flag, and poll the input.
      input_ready = 1;
      break;
    case SIGINT:
      ++interrupts;
      pending = 1;
      Wake();
      break;
    case SIGWINCH:
      resized = 1;
      pending = 1;
      Wake();
      break;
    case SIGTSTP:
      stopped = 1;
      pending = 1;
      Wake();
      break;
    case SIGCONT:
      continued = 1;
      pending = 1;
      Wake();
      break;
    default:  // SIGTERM, SIGHUP
      // Busy, the main flow would not see the end for a while: it ends here.
      if (waiting == 0) EndFromHandler(sig);
      end_signal = sig;
      pending = 1;
      Wake();
      break;
  }
  errno = saved_errno;
}

void OnToolSignal(int sig) {
  EndFromHandler(sig);
}

void OnFatalSignal(int sig, siginfo_t* info, void*) {
  RunEndActions();
  // Whatever was there before (the default, or a sanitizer's report) takes
  // over: a fault happens again on return, a sent signal is sent again.
  sigaction(sig, &old_actions[sig], nullptr);
  if (info == nullptr || info->si_code <= 0 || sig == SIGABRT || sig == SIGQUIT) raise(sig);
}

bool IsOurs(const struct sigaction& action) {
  if ((action.sa_flags & SA_SIGINFO) != 0) return action.sa_sigaction == OnFatalSignal;
  return action.sa_handler == OnFlowSignal || action.sa_handler == OnToolSignal;
}

// Sets sig's action to ours, keeping what was there; a second time (ours
// already there) keeps the first one's.
void SetOurs(int sig, const struct sigaction& ours) {
  struct sigaction before;
  if (sigaction(sig, &ours, &before) == 0 && !IsOurs(before)) old_actions[sig] = before;
}

struct sigaction FlowAction(void (*handler)(int)) {
  struct sigaction action;
  std::memset(&action, 0, sizeof action);
  // One flow signal's handler is not cut into by another's.
  sigemptyset(&action.sa_mask);
  for (int sig : kFlowSignals) sigaddset(&action.sa_mask, sig);
  action.sa_flags = SA_RESTART;
  action.sa_handler = handler;
  return action;
}

struct sigaction FatalAction() {
  struct sigaction action;
  std::memset(&action, 0, sizeof action);
  sigemptyset(&action.sa_mask);
  action.sa_flags = SA_SIGINFO;
  action.sa_sigaction = OnFatalSignal;
  return action;
}

bool TakeFlag(Flag& flag) {
  return flag.exchange(0) != 0;
}

}  // namespace

bool Install(std::string& error, Mode mode) {
  if (install_count > 0) {
    ++install_count;
    return true;
  }
  int fds[2];
  if (pipe2(fds, O_NONBLOCK | O_CLOEXEC) != 0) {
    error = std::string("cannot make the signal pipe: ") + std::strerror(errno);
    return false;
  }
  wake_read_fd = fds[0];
  wake_write_fd = fds[1];
  interrupts = 0;
  resized = 0;
  stopped = 0;
  continued = 0;
  end_signal = 0;
  input_ready = 0;
  pending = 0;
  waiting = 0;
  if (mode == Mode::kTool) {
    const struct sigaction ending_action = FlowAction(OnToolSignal);
    for (int sig : kToolSignals) SetOurs(sig, ending_action);
  } else {
    const struct sigaction flow = FlowAction(OnFlowSignal);
    for (int sig : kFlowSignals) SetOurs(sig, flow);
  }
  const struct sigaction fatal = FatalAction();
  for (int sig : kFatalSignals) SetOurs(sig, fatal);
  install_count = 1;
  return true;
}

void Uninstall() {
  if (install_count == 0 || --install_count > 0) return;
  auto put_back = [](int sig) {
    struct sigaction now;
    if (sigaction(sig, nullptr, &now) == 0 && IsOurs(now))
      sigaction(sig, &old_actions[sig], nullptr);
  };
  for (int sig : kFatalSignals) put_back(sig);
  for (int sig : kFlowSignals) put_back(sig);  // the tool's among them
  const int write_fd = wake_write_fd.exchange(-1);
  close(write_fd);
  close(wake_read_fd);
  wake_read_fd = -1;
  waiting = 0;
}

bool Installed() {
  return install_count > 0;
}

int WakeFd() {
  return wake_read_fd;
}

bool Pending() {
  return pending != 0;
}

void Drain() {
  pending = 0;
  if (wake_read_fd < 0) return;
  char buf[64];
  while (read(wake_read_fd, buf, sizeof buf) > 0) {
  }
}

bool TakeInput() {
  return TakeFlag(input_ready);
}

int TakeInterrupts() {
  return interrupts.exchange(0);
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
  return end_signal.exchange(0);
}

void StopSelf() {
  struct sigaction dfl;
  std::memset(&dfl, 0, sizeof dfl);
  sigemptyset(&dfl.sa_mask);
  dfl.sa_handler = SIG_DFL;
  struct sigaction ours;
  sigaction(SIGTSTP, &dfl, &ours);
  sigset_t set;
  sigset_t old_set;
  sigemptyset(&set);
  sigaddset(&set, SIGTSTP);
  pthread_sigmask(SIG_UNBLOCK, &set, &old_set);
  raise(SIGTSTP);  // stops here until SIGCONT
  pthread_sigmask(SIG_SETMASK, &old_set, nullptr);
  sigaction(SIGTSTP, &ours, nullptr);
}

void SetWaiting(bool is_waiting) {
  waiting = is_waiting ? 1 : 0;
}

bool AddEndAction(EndAction action) {
  for (auto& slot : end_actions) {
    EndAction expected = nullptr;
    if (slot.load() == action) return true;
    if (slot.compare_exchange_strong(expected, action)) return true;
    if (expected == action) return true;
  }
  return false;
}

void RunEndActions() {
  for (auto& slot : end_actions) {
    const EndAction action = slot.load();
    if (action == nullptr) break;
    action();
  }
}

}  // namespace grimwell::platform::process_signals
