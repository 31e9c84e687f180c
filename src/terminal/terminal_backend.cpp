#include "terminal/terminal_backend.h"

#include <fcntl.h>
#include <poll.h>
#include <sys/ioctl.h>
#include <time.h>
#include <unistd.h>

#include <cerrno>
#include <csignal>
#include <cstdlib>
#include <cstring>

#include "pc/break_keys.h"
#include "platform/process_signals.h"
#include "platform/run_time.h"
#include "terminal/restore_on_signal.h"

namespace grimwell::platform {
namespace {

// The backend whose terminal the run-time's exit actions put back.
TerminalBackend* active_backend = nullptr;
bool exit_action_added = false;

constexpr long long kRetraceUs = 1000000 / 70;
// While the program is busy (it only asks whether a key is waiting), the
// screen is brought up to date and the terminal polled at least this often.
constexpr long long kBusyPresentUs = 10000;

// Button presses and releases with SGR coordinates (1000 and 1006); a
// terminal without SGR reports falls back to the X10 form by itself.
constexpr char kMouseOn[] = "\x1b[?1000h\x1b[?1006h";
constexpr char kMouseOff[] = "\x1b[?1006l\x1b[?1000l";
constexpr char kMouseStep[] = "mouse reporting";

long long NowUs() {
  timespec ts;
  clock_gettime(CLOCK_MONOTONIC, &ts);
  return static_cast<long long>(ts.tv_sec) * 1000000 + ts.tv_nsec / 1000;
}

}  // namespace

TerminalBackend::TerminalBackend() : TerminalBackend(Options{}) {}

TerminalBackend::TerminalBackend(const Options& options)
    : options_(options), parser_(options.esc_timeout_ms) {}

TerminalBackend::~TerminalBackend() {
  Restore();
}

bool TerminalBackend::Start(std::string& error) {
  if (active_) return true;
  given_back_ = false;
  if (!isatty(options_.in_fd)) {
    error = "standard input is not a terminal";
    return false;
  }
  if (!isatty(options_.out_fd)) {
    error = "standard output is not a terminal";
    return false;
  }
  // The modes are set and put back through a descriptor of the backend's
  // own, so they come back even when standard input has gone.
  tty_fd_ = fcntl(options_.in_fd, F_DUPFD_CLOEXEC, 3);
  if (tty_fd_ < 0) {
    error = std::string("cannot hold the terminal: ") + std::strerror(errno);
    return false;
  }
  Push(process_undo_, "terminal descriptor", "", [this] {
    close(tty_fd_);
    tty_fd_ = -1;
  });
  std::string caps_error;
  if (!TerminalCaps::Load(options_.term, options_.out_fd, caps_, caps_error)) {
    // An unknown terminal type is most likely one that speaks ECMA-48.
    caps_ = TerminalCaps::Ansi();
    caps_.colours = 8;
  }
  parser_ = KeyParser(options_.esc_timeout_ms);
  parser_.SetUtf8(caps_.utf8);
  for (const auto& [seq, key] : caps_.keys) parser_.AddSequence(seq, key);
  const char* colorterm = options_.colorterm;
  if (colorterm == nullptr) colorterm = std::getenv("COLORTERM");
  mode_ = ChooseColourMode(colorterm != nullptr ? colorterm : "", caps_.rgb, caps_.colours);

  if (options_.install_signals) {
    if (!process_signals::Install(error)) return false;
    Push(process_undo_, "signal handlers", "", [] { process_signals::Uninstall(); });
  }
  if (!exit_action_added) {
    exit_action_added = true;
    AddExitAction([] {
      if (active_backend != nullptr) active_backend->Restore();
    });
  }
  active_backend = this;
  if (!EnterTerminal(error)) {
    Restore();
    return false;
  }
  active_ = true;
  last_tick_us_ = NowUs();
  return true;
}

std::vector<std::string> TerminalBackend::UndoSteps() const {
  std::vector<std::string> names;
  for (const auto& s : process_undo_) names.push_back(s.what);
  for (const auto& s : terminal_undo_) names.push_back(s.what);
  return names;
}

void TerminalBackend::Push(std::vector<UndoStep>& stack, std::string what, std::string bytes,
                           std::function<void()> action) {
  stack.push_back(UndoStep{std::move(what), std::move(bytes), std::move(action)});
}

void TerminalBackend::Unwind(std::vector<UndoStep>& stack, int out_fd) {
  while (!stack.empty()) {
    UndoStep step = std::move(stack.back());
    stack.pop_back();
    std::size_t done = 0;
    while (done < step.bytes.size()) {
      const ssize_t n = write(out_fd, step.bytes.data() + done, step.bytes.size() - done);
      if (n < 0 && errno == EINTR) continue;
      if (n <= 0) break;
      done += static_cast<std::size_t>(n);
    }
    if (step.action) step.action();
  }
}

bool TerminalBackend::EnterTerminal(std::string& error) {
  const int in = tty_fd_;
  if (tcgetattr(in, &saved_modes_) != 0) {
    error = std::string("cannot read the terminal modes: ") + std::strerror(errno);
    return false;
  }
  raw_modes_ = saved_modes_;
  raw_modes_.c_iflag &=
      ~static_cast<tcflag_t>(IGNBRK | BRKINT | PARMRK | ISTRIP | INLCR | IGNCR | ICRNL | IXON);
  raw_modes_.c_oflag &= ~static_cast<tcflag_t>(OPOST);
  raw_modes_.c_lflag &= ~static_cast<tcflag_t>(ECHO | ECHONL | ICANON | ISIG | IEXTEN);
  raw_modes_.c_cflag &= ~static_cast<tcflag_t>(CSIZE | PARENB);
  raw_modes_.c_cflag |= CS8;
  raw_modes_.c_cc[VMIN] = 1;
  raw_modes_.c_cc[VTIME] = 0;
  if (tcsetattr(in, TCSADRAIN, &raw_modes_) != 0) {
    error = std::string("cannot set the terminal modes: ") + std::strerror(errno);
    return false;
  }
  Push(terminal_undo_, "terminal modes", "",
       [this, in] { tcsetattr(in, TCSADRAIN, &saved_modes_); });
  if (options_.alternate_screen && !caps_.smcup.empty()) {
    Write(caps_.smcup);
    Push(terminal_undo_, "alternate screen", caps_.rmcup, {});
  } else {
    // Without a screen of its own the program leaves a clean one.
    Push(terminal_undo_, "screen contents", caps_.sgr0 + caps_.clear, {});
  }
  Push(terminal_undo_, "cursor", caps_.cnorm, {});
  if (!caps_.ss.empty()) Push(terminal_undo_, "cursor style", caps_.se, {});
  Push(terminal_undo_, "colours", caps_.sgr0, {});
  EnableInputSignal();
  in_terminal_ = true;
  SwitchMouse(mouse_wanted_);
  geometry_ = QuerySize();
  have_last_ = false;
  ArmFatalRestore();
  return true;
}

void TerminalBackend::EnableInputSignal() {
  async_input_ = false;
  if (!process_signals::Installed()) return;
  const int in = options_.in_fd;
  const int flags = fcntl(in, F_GETFL);
  if (flags < 0 || (flags & O_ASYNC) != 0) return;
  if (fcntl(in, F_SETFL, flags | O_ASYNC) != 0) return;
  // The terminal names its foreground process group as the owner when
  // O_ASYNC is set; only this process wants the signal (a child such as the
  // print spooler would die of it).
  if (fcntl(in, F_SETOWN, getpid()) != 0) {
    fcntl(in, F_SETFL, flags);
    return;
  }
  Push(terminal_undo_, "input signal", "", [this, in, flags] {
    fcntl(in, F_SETFL, flags);
    async_input_ = false;
  });
  async_input_ = true;
  more_input_ = true;  // whatever came before the signal was set up
}

void TerminalBackend::SwitchMouse(bool on) {
  on = on && caps_.mouse && in_terminal_;
  auto step = terminal_undo_.end();
  for (auto it = terminal_undo_.begin(); it != terminal_undo_.end(); ++it) {
    if (it->what == kMouseStep) step = it;
  }
  const bool is_on = step != terminal_undo_.end();
  if (on && !is_on) {
    Write(kMouseOn);
    Push(terminal_undo_, kMouseStep, kMouseOff, {});
  } else if (!on && is_on) {
    Write(step->bytes);
    terminal_undo_.erase(step);
  }
  parser_.SetMouse(on);
}

void TerminalBackend::SetMouseReporting(bool on) {
  mouse_wanted_ = on;
  if (!in_terminal_) return;
  SwitchMouse(on);
  ArmFatalRestore();
}

void TerminalBackend::ArmFatalRestore() {
  std::string bytes;
  for (auto it = terminal_undo_.rbegin(); it != terminal_undo_.rend(); ++it) bytes += it->bytes;
  ArmRestoreOnSignal(options_.out_fd, bytes, tty_fd_, saved_modes_);
}

void TerminalBackend::LeaveTerminal() {
  DisarmRestoreOnSignal();
  Unwind(terminal_undo_, options_.out_fd);
  in_terminal_ = false;
  have_last_ = false;
  parser_.SetMouse(false);
}

void TerminalBackend::Restore() {
  if (!active_ && terminal_undo_.empty() && process_undo_.empty()) return;
  active_ = false;
  LeaveTerminal();
  Unwind(process_undo_, options_.out_fd);
  inputs_.clear();
  parser_.Reset();
  if (active_backend == this) active_backend = nullptr;
}

Geometry TerminalBackend::QuerySize() const {
  winsize ws{};
  if ((ioctl(options_.out_fd, TIOCGWINSZ, &ws) == 0 ||
       ioctl(options_.in_fd, TIOCGWINSZ, &ws) == 0) &&
      ws.ws_col > 0 && ws.ws_row > 0) {
    return Geometry{ws.ws_col, ws.ws_row};
  }
  return Geometry{};
}

void TerminalBackend::Write(const std::string& bytes) {
  if (output_lost_ || bytes.empty()) return;
  std::size_t done = 0;
  while (done < bytes.size()) {
    const ssize_t n = write(options_.out_fd, bytes.data() + done, bytes.size() - done);
    if (n > 0) {
      done += static_cast<std::size_t>(n);
    } else if (n < 0 && errno == EINTR) {
      continue;
    } else if (n < 0 && errno == EAGAIN) {
      pollfd pfd{options_.out_fd, POLLOUT, 0};
      poll(&pfd, 1, 100);
    } else {
      output_lost_ = true;  // the terminal has gone
      return;
    }
  }
}

void TerminalBackend::Draw(const pc::Display& display) {
  if (!in_terminal_) return;
  if (have_last_ && last_.Shows(display)) return;
  const TerminalFrame frame = TerminalFrame::Of(display);
  Write(RenderTerminalFrame(have_last_ ? &last_ : nullptr, frame, geometry_, mode_, caps_));
  last_ = frame;
  have_last_ = true;
}

void TerminalBackend::Suspend() {
  LeaveTerminal();
  process_signals::StopSelf();
  process_signals::TakeContinue();
  std::string error;
  if (!EnterTerminal(error)) {
    Restore();
    return;
  }
}

void TerminalBackend::HandleSignals() {
  if (!process_signals::Installed() || !process_signals::Pending()) return;
  process_signals::Drain();
  if (const int sig = process_signals::TakeEnd(); sig != 0) {
    Restore();
    Terminate(128 + sig);
  }
  for (int n = process_signals::TakeInterrupts(); n > 0; --n) pc::CallBreakHandler();
  if (process_signals::TakeStop() && in_terminal_) Suspend();
  if (process_signals::TakeContinue() && in_terminal_) {
    // Stopped and continued from elsewhere: whatever ran meanwhile may have
    // changed the modes and the screen.
    tcsetattr(tty_fd_, TCSADRAIN, &raw_modes_);
    for (const auto& step : terminal_undo_) {
      if (step.what == kMouseStep) Write(kMouseOn);
    }
    have_last_ = false;
  }
  if (process_signals::TakeResize()) {
    geometry_ = QuerySize();
    have_last_ = false;
  }
}

void TerminalBackend::TakeParsedKeys() {
  while (parser_.HasInput()) {
    const pc::Input in = parser_.TakeInput();
    if (in.IsMouse()) {
      inputs_.push_back(pc::Input::Mouse(OnScreen(in.mouse)));
      continue;
    }
    const pc::PcKey key = in.key;
    if (key == pc::CharKey(pc::kKeyCtrlC)) {
      pc::CallBreakHandler();
    } else if (key == pc::CharKey(26)) {  // Ctrl-Z
      if (in_terminal_) Suspend();
    } else {
      inputs_.push_back(pc::Input::Key(key));
    }
  }
}

pc::MouseEvent TerminalBackend::OnScreen(pc::MouseEvent ev) const {
  const Layout layout = LayoutFor(geometry_, LastRowPlain(last_));
  const int col = ev.col - layout.left;
  const int row = ev.row - layout.top;
  const bool on_screen =
      ev.col > 0 && ev.row > 0 && col >= 1 && col <= layout.cols && row >= 1 && row <= layout.rows;
  ev.col = on_screen ? col : 0;
  ev.row = on_screen ? row : 0;
  ev.time_ms = NowUs() / 1000;
  return ev;
}

void TerminalBackend::DropMouseAhead() {
  while (!inputs_.empty() && inputs_.front().IsMouse()) inputs_.pop_front();
}

void TerminalBackend::Pump(long long timeout_us) {
  if (pumping_ || !active_) return;
  pumping_ = true;
  const int parser_wait_ms = parser_.MsUntilTimeout();
  if (parser_wait_ms >= 0) {
    const long long parser_us = static_cast<long long>(parser_wait_ms) * 1000;
    if (timeout_us < 0 || parser_us < timeout_us) timeout_us = parser_us;
  }
  pollfd fds[2] = {{options_.in_fd, POLLIN, 0}, {process_signals::WakeFd(), POLLIN, 0}};
  const nfds_t nfds = fds[1].fd >= 0 ? 2 : 1;
  timespec ts{};
  if (timeout_us >= 0) {
    ts.tv_sec = static_cast<time_t>(timeout_us / 1000000);
    ts.tv_nsec = static_cast<long>((timeout_us % 1000000) * 1000);
  }
  // A signal that ends the run while the flow waits here is acted on below,
  // in the main flow.
  process_signals::SetWaiting(true);
  const int ready = ppoll(fds, nfds, timeout_us >= 0 ? &ts : nullptr, nullptr);
  process_signals::SetWaiting(false);

  // Time first, then the bytes: what waited out the timeout before these
  // bytes came is settled on its own.
  const long long now = NowUs();
  const long long elapsed_ms = (now - last_tick_us_) / 1000;
  if (elapsed_ms > 0) {
    last_tick_us_ += elapsed_ms * 1000;
    parser_.Tick(static_cast<int>(elapsed_ms > 1000000 ? 1000000 : elapsed_ms));
  }
  // Input that has gone (hung up, or no longer a descriptor at all) ends the
  // run as SIGHUP does.
  bool hung_up = ready > 0 && (fds[0].revents & POLLNVAL) != 0;
  more_input_ = false;
  if (ready > 0 && (fds[0].revents & (POLLIN | POLLHUP | POLLERR))) {
    unsigned char buf[256];
    const ssize_t n = read(options_.in_fd, buf, sizeof buf);
    // A full buffer may have left bytes behind, which raise no new signal.
    more_input_ = n == static_cast<ssize_t>(sizeof buf);
    if (n > 0) {
      for (ssize_t i = 0; i < n; ++i) parser_.Feed(buf[i]);
    } else if (n == 0 || (errno != EINTR && errno != EAGAIN)) {
      hung_up = true;
    }
  }
  HandleSignals();
  if (active_) TakeParsedKeys();
  pumping_ = false;
  if (hung_up && active_) {  // the terminal went away without a SIGHUP
    Restore();
    Terminate(128 + SIGHUP);
  }
}

void TerminalBackend::Present(const pc::Display& display) {
  if (!active_) return;
  HandleSignals();
  Draw(display);
}

// Reports whether a key is waiting. Called after every step of a long run, it
// costs no system call when nothing has happened: signals and input (with
// O_ASYNC on the terminal) raise flags, and the screen is compared with the
// last frame at most every kBusyPresentUs. The terminal is still polled at
// that pace, for what no signal tells (a hang-up), and at every call where
// the signal is not to be had or the key parser waits out a lone Esc.
bool TerminalBackend::KeyWaiting(const pc::Display& display) {
  if (!active_) return false;
  HandleSignals();
  const long long now = NowUs();
  const bool due = now - last_busy_us_ >= kBusyPresentUs;
  if (due || !have_last_) {
    last_busy_us_ = now;
    Draw(display);
  }
  DropMouseAhead();
  if (inputs_.empty()) {
    const bool input = process_signals::TakeInput();
    if (!async_input_ || input || more_input_ || due || parser_.MsUntilTimeout() >= 0) Pump(0);
    DropMouseAhead();
  }
  return !inputs_.empty();
}

pc::PcKey TerminalBackend::ReadKey(const pc::Display& display) {
  for (;;) {
    if (!active_) return pc::kEsc;
    Present(display);
    DropMouseAhead();
    if (!inputs_.empty()) {
      const pc::PcKey key = inputs_.front().key;
      inputs_.pop_front();
      return key;
    }
    Pump(-1);
  }
}

bool TerminalBackend::InputWaiting(const pc::Display& display) {
  if (!active_) return false;
  Present(display);
  if (inputs_.empty()) Pump(0);
  return !inputs_.empty();
}

pc::Input TerminalBackend::ReadInput(const pc::Display& display) {
  for (;;) {
    if (!active_) return pc::Input::Key(pc::kEsc);
    Present(display);
    if (!inputs_.empty()) {
      const pc::Input in = inputs_.front();
      inputs_.pop_front();
      return in;
    }
    Pump(-1);
  }
}

void TerminalBackend::EndRun(const pc::Display&) {
  const bool was_active = active_;
  Restore();
  given_back_ = was_active;
}

void TerminalBackend::Sound(std::span<const pc::Tone> tones) {
  if (!active_ && !given_back_) return;
  for (const pc::Tone& tone : tones) {
    if (tone.hz > 0) {
      Write(caps_.bel);
      return;
    }
  }
}

void TerminalBackend::Delay(const pc::Display& display, int ms) {
  if (!active_) return;
  Present(display);
  const long long deadline = NowUs() + static_cast<long long>(ms) * 1000;
  for (;;) {
    const long long left = deadline - NowUs();
    if (left <= 0 || !active_) return;
    Pump(left);
    Present(display);
  }
}

void TerminalBackend::WaitRetrace(const pc::Display&) {
  if (!active_) return;
  const long long now = NowUs();
  const long long next = (now / kRetraceUs + 1) * kRetraceUs;
  for (;;) {
    const long long left = next - NowUs();
    if (left <= 0 || !active_) return;
    Pump(left);
  }
}

}  // namespace grimwell::platform
