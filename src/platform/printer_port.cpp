#include "platform/printer_port.h"

#include <fcntl.h>
#include <poll.h>
#include <pthread.h>
#include <signal.h>
#include <spawn.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <time.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <chrono>
#include <cstdlib>
#include <cstring>
#include <utility>
#include <vector>

#include "base/cp437.h"
#include "pc/machine.h"
#include "platform/dos_names.h"
#include "platform/process_signals.h"

extern char** environ;

namespace grimwell::platform {
namespace {

constexpr const char* kDefaultDevice = "/dev/lp0";
constexpr const char* kSpooler = "lp";
constexpr const char* kQueueStatus = "lpstat";
// The spooler's option for a job it hands to the printer untouched, and the
// one for plain text that it converts (UTF-8, line ends and form feeds kept).
constexpr const char* kRawOption = "raw";
constexpr const char* kTextOption = "document-format=text/plain";
constexpr auto kStatusTimeout = std::chrono::seconds(5);
// How long a spooler job whose input was taken away is given to end.
constexpr auto kBrokenJobGrace = std::chrono::milliseconds(2000);
constexpr auto kReapPause = std::chrono::milliseconds(5);

std::chrono::milliseconds stall_limit = kPrinterStallLimit;

// The spooler job being fed, ended with the program whatever ends it: a job
// half sent is cancelled, not printed. 0 for none.
std::atomic<pid_t> job_to_end{0};
static_assert(std::atomic<pid_t>::is_always_lock_free);

void EndSpoolerJob() {
  const pid_t pid = job_to_end.exchange(0);
  if (pid > 0) ::kill(pid, SIGTERM);
}

void SetJobToEnd(pid_t pid) {
  process_signals::AddEndAction(EndSpoolerJob);
  job_to_end = pid;
}

bool IsQueueChar(char c) {
  return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '_' ||
         c == '-' || c == '.' || c == '@';
}

// Reports whether the port may write to a path: it exists neither as a
// directory nor as a program file (writing into a program is never printing).
bool SafeTarget(const std::string& path) {
  if (path.empty()) return false;
  struct stat st {};
  if (::stat(path.c_str(), &st) != 0) return errno == ENOENT;
  if (S_ISDIR(st.st_mode)) return false;
  if (S_ISREG(st.st_mode) && (st.st_mode & (S_IXUSR | S_IXGRP | S_IXOTH)) != 0) return false;
  return true;
}

std::string DirectoryOf(const std::string& path) {
  const auto slash = path.find_last_of('/');
  if (slash == std::string::npos) return ".";
  if (slash == 0) return "/";
  return path.substr(0, slash);
}

// Writes with SIGPIPE held back and returns what write() returns: a reader
// that went away gives EPIPE, and the signal it raised is taken off the
// pending set before it is let through.
ssize_t WriteWithoutSigpipe(int fd, const void* data, std::size_t size) {
  sigset_t pipe_set;
  sigemptyset(&pipe_set);
  sigaddset(&pipe_set, SIGPIPE);
  sigset_t pending;
  sigemptyset(&pending);
  sigpending(&pending);
  const bool already_pending = sigismember(&pending, SIGPIPE) == 1;
  sigset_t old_mask;
  pthread_sigmask(SIG_BLOCK, &pipe_set, &old_mask);
  ssize_t n;
  do {
    n = ::write(fd, data, size);
  } while (n < 0 && errno == EINTR);
  const int saved = errno;
  if (n < 0 && saved == EPIPE && !already_pending) {
    const timespec zero{0, 0};
    while (sigtimedwait(&pipe_set, nullptr, &zero) < 0 && errno == EINTR) {
    }
  }
  pthread_sigmask(SIG_SETMASK, &old_mask, nullptr);
  errno = saved;
  return n;
}

// Returns this process's environment with the messages of programs put in
// the C locale.
std::vector<std::string> CLocaleEnvironment() {
  std::vector<std::string> env;
  for (char** e = environ; e != nullptr && *e != nullptr; ++e) {
    const std::string_view entry(*e);
    if (entry.starts_with("LC_ALL=") || entry.starts_with("LC_MESSAGES=") ||
        entry.starts_with("LANGUAGE=")) {
      continue;
    }
    env.emplace_back(entry);
  }
  env.emplace_back("LC_ALL=C");
  return env;
}

std::vector<char*> Pointers(std::vector<std::string>& strings) {
  std::vector<char*> p;
  p.reserve(strings.size() + 1);
  for (auto& s : strings) p.push_back(s.data());
  p.push_back(nullptr);
  return p;
}

// Starts the program at path (never through a shell) with the given standard
// input and output and, when env is given, that environment; standard error
// goes to /dev/null. Returns the child's id, or -1 when it cannot start.
pid_t Spawn(const std::string& path, std::vector<std::string> args, int in_fd, int out_fd,
            std::vector<std::string>* env = nullptr) {
  posix_spawn_file_actions_t actions;
  posix_spawnattr_t attr;
  if (posix_spawn_file_actions_init(&actions) != 0) return -1;
  if (posix_spawnattr_init(&attr) != 0) {
    posix_spawn_file_actions_destroy(&actions);
    return -1;
  }
  posix_spawn_file_actions_adddup2(&actions, in_fd, STDIN_FILENO);
  posix_spawn_file_actions_adddup2(&actions, out_fd, STDOUT_FILENO);
  posix_spawn_file_actions_addopen(&actions, STDERR_FILENO, "/dev/null", O_WRONLY, 0);
#if defined(__GLIBC__) && (__GLIBC__ > 2 || (__GLIBC__ == 2 && __GLIBC_MINOR__ >= 34))
  // Nothing else of this program (the terminal, open files) reaches the child.
  posix_spawn_file_actions_addclosefrom_np(&actions, STDERR_FILENO + 1);
#endif
  // The child starts with no signal blocked and with the signals a terminal
  // program may ignore back at their defaults.
  sigset_t none;
  sigemptyset(&none);
  posix_spawnattr_setsigmask(&attr, &none);
  sigset_t defaults;
  sigemptyset(&defaults);
  for (int sig : {SIGPIPE, SIGINT, SIGQUIT, SIGHUP, SIGTERM, SIGTSTP, SIGTTIN, SIGTTOU}) {
    sigaddset(&defaults, sig);
  }
  posix_spawnattr_setsigdefault(&attr, &defaults);
  posix_spawnattr_setflags(&attr, POSIX_SPAWN_SETSIGMASK | POSIX_SPAWN_SETSIGDEF);

  std::vector<char*> argv = Pointers(args);
  std::vector<char*> envp;
  if (env != nullptr) envp = Pointers(*env);
  pid_t pid = -1;
  const int rc = posix_spawn(&pid, path.c_str(), &actions, &attr, argv.data(),
                             env != nullptr ? envp.data() : environ);
  posix_spawnattr_destroy(&attr);
  posix_spawn_file_actions_destroy(&actions);
  return rc == 0 ? pid : -1;
}

// Waits for the child; true when it ended with exit code 0.
bool Reap(pid_t pid) {
  int status = 0;
  while (::waitpid(pid, &status, 0) < 0) {
    if (errno != EINTR) return false;
  }
  return WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

// Waits for the child up to limit, letting the backend act between slices;
// one still there then is killed and reaped. True when it ended by itself
// with exit code 0.
bool ReapWithin(pid_t pid, std::chrono::milliseconds limit) {
  using Clock = std::chrono::steady_clock;
  const auto deadline = Clock::now() + limit;
  auto attend = Clock::now() + kPrinterWaitSlice;
  for (;;) {
    int status = 0;
    const pid_t done = ::waitpid(pid, &status, WNOHANG);
    if (done == pid) return WIFEXITED(status) && WEXITSTATUS(status) == 0;
    if (done < 0 && errno != EINTR) return false;
    const auto now = Clock::now();
    if (now >= deadline) {
      ::kill(pid, SIGKILL);
      Reap(pid);
      return false;
    }
    if (now >= attend) {
      pc::KeepResponsive();
      attend = Clock::now() + kPrinterWaitSlice;
    }
    const auto nanos = std::chrono::duration_cast<std::chrono::nanoseconds>(kReapPause).count();
    const timespec pause{0, static_cast<long>(nanos)};
    ::nanosleep(&pause, nullptr);
  }
}

// Makes a descriptor that can keep the program waiting (a pipe, FIFO or
// device) not wait, so that the port waits in slices of its own; returns
// false when its state cannot be read or changed.
bool WriteWithoutWaiting(int fd) {
  struct stat st {};
  if (::fstat(fd, &st) != 0) return false;
  if (S_ISREG(st.st_mode)) return true;
  const int flags = ::fcntl(fd, F_GETFL);
  return flags >= 0 && ::fcntl(fd, F_SETFL, flags | O_NONBLOCK) == 0;
}

// Runs lpstat -a QUEUE and reads its answer, within a time limit; returns
// true when lpstat ended well in time and says the queue is accepting.

bool QueueAcceptsJobs(const std::string& lpstat, const std::string& queue) {
  int out[2];
  if (::pipe2(out, O_CLOEXEC) != 0) return false;
  const int null_in = ::open("/dev/null", O_RDONLY | O_CLOEXEC);
  std::vector<std::string> env = CLocaleEnvironment();
  const pid_t pid =
      null_in < 0 ? -1 : Spawn(lpstat, {kQueueStatus, "-a", queue}, null_in, out[1], &env);
  if (null_in >= 0) ::close(null_in);
  ::close(out[1]);
  if (pid < 0) {
    ::close(out[0]);
    return false;
  }
  const auto deadline = std::chrono::steady_clock::now() + kStatusTimeout;
  std::string answer;
  bool timed_out = false;
  for (;;) {
    const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(
        deadline - std::chrono::steady_clock::now());
    if (left.count() <= 0) {
      timed_out = true;
      break;
    }
    pollfd p{out[0], POLLIN, 0};
    const int r = ::poll(&p, 1, static_cast<int>(left.count()));
    if (r < 0 && errno == EINTR) continue;
    if (r <= 0) {
      timed_out = r == 0;
      break;
    }
    char buf[512];
    const ssize_t n = ::read(out[0], buf, sizeof buf);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) break;
    if (answer.size() < 8192) answer.append(buf, static_cast<std::size_t>(n));
  }
  ::close(out[0]);
  if (timed_out) ::kill(pid, SIGKILL);
  const bool exited_ok = Reap(pid);
  return !timed_out && exited_ok && answer.find("accepting") != std::string::npos &&
         answer.find("not accepting") == std::string::npos;
}

// Returns O_NONBLOCK for a FIFO, whose open would otherwise wait for a
// reader, and 0 for other files, which open as usual so that a printer
// device can refuse when it is off.
int FifoFlag(const struct stat& st) {
  return S_ISFIFO(st.st_mode) ? O_NONBLOCK : 0;
}

// Reports whether a destination must be a printer device already and is
// none.
bool NoSuchDevice(const PrinterDestination& destination, const std::string& path) {
  if (!destination.device_only) return false;
  struct stat st {};
  return ::stat(path.c_str(), &st) != 0 || !S_ISCHR(st.st_mode);
}

bool PathReady(const PrinterDestination& destination) {
  const std::string path = ResolveForCreate(destination.path);
  if (!SafeTarget(path) || NoSuchDevice(destination, path)) return false;
  struct stat st {};
  if (::stat(path.c_str(), &st) != 0) {
    // Not there yet: ready when it can be created.
    return ::access(DirectoryOf(path).c_str(), W_OK | X_OK) == 0;
  }
  // Opening without truncating. A device's open reports its printer's state;
  // a FIFO is opened without waiting for a reader.
  const int fd = ::open(path.c_str(), O_WRONLY | O_NOCTTY | O_CLOEXEC | FifoFlag(st));
  if (fd < 0) return false;
  ::close(fd);
  return true;
}

}  // namespace

bool ValidQueueName(std::string_view queue) {
  if (queue.empty() || queue.front() == '-') return false;
  for (const char c : queue) {
    if (!IsQueueChar(c)) return false;
  }
  return true;
}

PrinterDestination ParsePrinterDestination(std::string_view value, bool given) {
  PrinterDestination d;
  if (!given) {
    if (!FindProgram(kSpooler).empty()) {
      d.kind = PrinterDestination::Kind::kSpooler;
    } else {
      d.kind = PrinterDestination::Kind::kPath;
      d.path = kDefaultDevice;
      d.device_only = true;
    }
    return d;
  }
  if (value == kSpooler) {
    d.kind = PrinterDestination::Kind::kSpooler;
    return d;
  }
  if (value.starts_with("lp:")) {
    const std::string_view queue = value.substr(3);
    if (ValidQueueName(queue)) {
      d.kind = PrinterDestination::Kind::kSpooler;
      d.queue = std::string(queue);
    }
    return d;
  }
  // A path is one word: no blanks, no control characters.
  if (value.empty()) return d;
  for (const char c : value) {
    const auto b = static_cast<unsigned char>(c);
    if (b <= 32 || b == 127) return d;
  }
  d.kind = PrinterDestination::Kind::kPath;
  d.path = std::string(value);
  return d;
}

std::vector<std::string> SpoolerArguments(const PrinterDestination& destination,
                                          const PrinterJob& job) {
  std::vector<std::string> args = {
      kSpooler, "-o", job.format == PrinterJob::Format::kText ? kTextOption : kRawOption};
  if (!job.title.empty()) {
    args.emplace_back("-t");
    args.push_back(job.title);
  }
  if (ValidQueueName(destination.queue)) {
    args.emplace_back("-d");
    args.push_back(destination.queue);
  }
  return args;
}

std::string FindProgram(std::string_view name) {
  if (name.empty() || name.find('/') != std::string_view::npos) return {};
  std::string search;
  if (const char* path = std::getenv("PATH")) {
    search = path;
  } else {
    const std::size_t n = ::confstr(_CS_PATH, nullptr, 0);
    if (n > 0) {
      std::string buf(n, '\0');
      ::confstr(_CS_PATH, buf.data(), n);
      search = buf.c_str();
    }
  }
  std::size_t start = 0;
  while (start <= search.size()) {
    auto end = search.find(':', start);
    if (end == std::string::npos) end = search.size();
    const std::string dir = search.substr(start, end - start);
    start = end + 1;
    if (dir.empty() || dir[0] != '/') continue;  // never the current directory
    std::string candidate = dir + "/" + std::string(name);
    struct stat st {};
    if (::stat(candidate.c_str(), &st) == 0 && S_ISREG(st.st_mode) &&
        ::access(candidate.c_str(), X_OK) == 0) {
      return candidate;
    }
  }
  return {};
}

bool PrinterReady(const PrinterDestination& destination) {
  switch (destination.kind) {
    case PrinterDestination::Kind::kPath:
      return PathReady(destination);
    case PrinterDestination::Kind::kSpooler: {
      if (FindProgram(kSpooler).empty()) return false;
      if (destination.queue.empty()) return true;
      const std::string lpstat = FindProgram(kQueueStatus);
      // Without lpstat there is no asking: the spooler reports at the end.
      if (lpstat.empty()) return true;
      return QueueAcceptsJobs(lpstat, destination.queue);
    }
    case PrinterDestination::Kind::kInvalid:
      break;
  }
  return false;
}

bool PrinterPort::Open(const PrinterDestination& destination, PrinterJob job) {
  Close();
  destination_ = destination;
  job_ = std::move(job);
  return OpenDestination(true);
}

bool PrinterPort::ConvertsText() const {
  return destination_.kind == PrinterDestination::Kind::kSpooler &&
         job_.format == PrinterJob::Format::kText;
}

bool PrinterPort::OpenDestination(bool fresh) {
  const PrinterDestination& destination = destination_;
  switch (destination.kind) {
    case PrinterDestination::Kind::kPath: {
      const std::string path = ResolveForCreate(destination.path);
      if (!SafeTarget(path) || NoSuchDevice(destination, path)) return false;
      struct stat st {};
      const int fifo = ::stat(path.c_str(), &st) == 0 ? FifoFlag(st) : 0;
      const int start = fresh ? O_TRUNC : O_APPEND;
      const int fd =
          ::open(path.c_str(), O_WRONLY | O_CREAT | start | O_NOCTTY | O_CLOEXEC | fifo, 0666);
      if (fd < 0) return false;
      if (!WriteWithoutWaiting(fd)) {
        ::close(fd);
        return false;
      }
      fd_ = fd;
      struct stat opened {};
      regular_file_ = ::fstat(fd, &opened) == 0 && S_ISREG(opened.st_mode);
      return true;
    }
    case PrinterDestination::Kind::kSpooler: {
      const std::string lp = FindProgram(kSpooler);
      if (lp.empty()) return false;
      if (!destination.queue.empty() && !ValidQueueName(destination.queue)) return false;
      std::vector<std::string> args = SpoolerArguments(destination, job_);
      int in[2];
      if (::pipe2(in, O_CLOEXEC) != 0) return false;
      const int null_out = ::open("/dev/null", O_WRONLY | O_CLOEXEC);
      const pid_t pid = null_out < 0 ? -1 : Spawn(lp, std::move(args), in[0], null_out);
      if (null_out >= 0) ::close(null_out);
      ::close(in[0]);
      if (pid < 0 || !WriteWithoutWaiting(in[1])) {
        ::close(in[1]);
        if (pid > 0) ReapWithin(pid, kBrokenJobGrace);
        return false;
      }
      fd_ = in[1];
      regular_file_ = false;
      child_ = pid;
      SetJobToEnd(pid);
      return true;
    }
    case PrinterDestination::Kind::kInvalid:
      break;
  }
  return false;
}

bool PrinterPort::Write(const void* data, std::size_t size) {
  std::string converted;
  if (ConvertsText()) {
    converted = Cp437ToUtf8KeepingControls(std::string_view(static_cast<const char*>(data), size));
    data = converted.data();
    size = converted.size();
  }
  if (fd_ < 0) {
    // A destination that refused the last write is opened again.
    if (!broken_ || !OpenDestination(false)) return false;
    broken_ = false;
  }
  // A plain file (LPT1=PRINTER.OUT) can take back what a failed write left
  // in it, so that the write tried again does not repeat those bytes: it is
  // cut back to its length before the write. A device or a pipe cannot.
  struct stat before {};
  const bool can_take_back = regular_file_ && ::fstat(fd_, &before) == 0;
  const auto* p = static_cast<const char*>(data);
  auto last_taken = std::chrono::steady_clock::now();
  while (size > 0) {
    const ssize_t n = WriteWithoutSigpipe(fd_, p, size);
    if (n < 0 && (errno == EAGAIN || errno == EWOULDBLOCK) && WaitForRoom(last_taken)) continue;
    if (n <= 0) {
      if (can_take_back && ::ftruncate(fd_, before.st_size) != 0) {
        // Nothing more can be done: the retry then repeats those bytes.
      }
      Break();
      return false;
    }
    p += n;
    size -= static_cast<std::size_t>(n);
    last_taken = std::chrono::steady_clock::now();
  }
  return true;
}

bool PrinterPort::WaitForRoom(std::chrono::steady_clock::time_point since) const {
  using Clock = std::chrono::steady_clock;
  for (;;) {
    const auto left =
        std::chrono::duration_cast<std::chrono::milliseconds>(since + stall_limit - Clock::now());
    if (left.count() <= 0) return false;
    pollfd pfd{fd_, POLLOUT, 0};
    const int r = ::poll(&pfd, 1, static_cast<int>(std::min(left, kPrinterWaitSlice).count()));
    // Room, or a destination that has gone, which the next write reports.
    if (r > 0) return true;
    if (r < 0 && errno != EINTR) return true;
    pc::KeepResponsive();
  }
}

void PrinterPort::Break() {
  ::close(fd_);
  fd_ = -1;
  if (child_ > 0) {
    // The spooler stopped reading: its job is over. One that lingers
    // without its input is given a moment, then stopped.
    ReapWithin(child_, kBrokenJobGrace);
    child_ = -1;
    SetJobToEnd(0);
  }
  broken_ = true;
}

bool PrinterPort::Close() {
  bool ok = !broken_;
  broken_ = false;
  if (fd_ >= 0) {
    ok = ::close(fd_) == 0 && ok;
    fd_ = -1;
  }
  if (child_ > 0) {
    // A spooler that does not end once its input is closed is a device
    // error, and is ended.
    ok = ReapWithin(child_, stall_limit) && ok;
    child_ = -1;
    SetJobToEnd(0);
  }
  return ok;
}

void SetPrinterStallLimit(std::chrono::milliseconds limit) {
  stall_limit = limit.count() > 0 ? limit : kPrinterStallLimit;
}

}  // namespace grimwell::platform
