/*
 * Runs the terminal backend against a real pseudo-terminal and checks the bytes it sends, the keys
 * and mouse events it returns and the terminal modes it leaves. The backend holds the terminal
 * side through OptionsFor, while the test types and reads on the other side through Pty. Output
 * consumes what it returns, so tests call it once to discard set-up bytes before they check what
 * the next call sends. Tests that stop or end the process fork a child to run the backend, and the
 * parent judges it by its output, its wait status and the modes.
 */
#include "terminal/terminal_backend.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <poll.h>
#include <sys/ioctl.h>
#include <sys/wait.h>
#include <termios.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <csignal>
#include <cstdlib>
#include <string>

#include "pc/break_keys.h"
#include "platform/run_time.h"
#include "terminal/terminal_emulator.h"

namespace grimwell::platform {
namespace {

// A pseudo-terminal: the backend gets the terminal side, the test types and
// reads on the other.
class Pty {
 public:
  // The terminal side can be opened only after grantpt and unlockpt. O_NOCTTY keeps it from
  // becoming the controlling terminal of the test run, and the size is set before a backend can
  // ask for it.
  explicit Pty(int cols = 80, int rows = 25) {
    master_ = posix_openpt(O_RDWR | O_NOCTTY);
    EXPECT_GE(master_, 0);
    grantpt(master_);
    unlockpt(master_);
    terminal_ = open(ptsname(master_), O_RDWR | O_NOCTTY);
    EXPECT_GE(terminal_, 0);
    Resize(cols, rows);
  }
  ~Pty() {
    close(terminal_);
    close(master_);
  }
  // A copy would close the same two descriptors a second time.
  Pty(const Pty&) = delete;
  Pty& operator=(const Pty&) = delete;

  int Fd() const { return terminal_; }
  void Type(const std::string& bytes) const {
    EXPECT_EQ(write(master_, bytes.data(), bytes.size()), static_cast<ssize_t>(bytes.size()));
  }
  // Everything the program has written, waiting until it has been quiet for
  // a moment.
  std::string Output(int quiet_ms = 60) const {
    // The wait starts again after each read, so the call ends only after quiet_ms without output,
    // and an empty result costs that long too. The object keeps the terminal side open itself, so
    // a child's exit does not hang up this side.
    std::string out;
    char buf[4096];
    pollfd pfd{master_, POLLIN, 0};
    while (poll(&pfd, 1, quiet_ms) > 0) {
      const ssize_t n = read(master_, buf, sizeof buf);
      if (n <= 0) break;
      out.append(buf, static_cast<std::size_t>(n));
    }
    return out;
  }
  termios Modes() const {
    termios t{};
    tcgetattr(terminal_, &t);
    return t;
  }
  // The new size is stored in the terminal at once. The test process does not have it as its
  // controlling terminal and gets no SIGWINCH from this, so a test has to raise that signal
  // itself.
  void Resize(int cols, int rows) const {
    winsize ws{};
    ws.ws_col = static_cast<unsigned short>(cols);
    ws.ws_row = static_cast<unsigned short>(rows);
    ioctl(master_, TIOCSWINSZ, &ws);
  }

 private:
  int master_ = -1;
  int terminal_ = -1;
};

// Compares the flag words and control characters one by one, since the bytes of the whole
// structure may include padding. Line speeds are not compared.
bool SameModes(const termios& a, const termios& b) {
  return a.c_iflag == b.c_iflag && a.c_oflag == b.c_oflag && a.c_lflag == b.c_lflag &&
         a.c_cflag == b.c_cflag && std::equal(a.c_cc, a.c_cc + NCCS, b.c_cc);
}

// Signal handlers belong to the whole process, so they are installed only where a test asks for
// them. The short Esc timeout keeps a test that waits for a lone Esc quick.
TerminalBackend::Options OptionsFor(const Pty& pty, bool signals = false) {
  TerminalBackend::Options o;
  o.in_fd = pty.Fd();
  o.out_fd = pty.Fd();
  o.term = "xterm-256color";
  o.colorterm = "";
  o.esc_timeout_ms = 30;
  o.install_signals = signals;
  return o;
}

// Polls for about two seconds at most, 400 times 5 ms, so a key that never comes fails the test
// instead of hanging it. The poll does more than look: KeyWaiting also drops mouse events and acts
// on signals noted earlier.
bool WaitForKey(TerminalBackend& b, const pc::Display& d) {
  for (int i = 0; i < 400; ++i) {
    if (b.KeyWaiting(d)) return true;
    usleep(5000);
  }
  return false;
}

// Global because the break handler is a plain function without an argument to carry a counter.
int breaks = 0;
void CountBreak() {
  ++breaks;
}

// Each test starts with a count of zero, the counting handler in place and a new display, since
// the framework builds a new fixture object for every test.
class TerminalBackendTest : public ::testing::Test {
 protected:
  void SetUp() override {
    breaks = 0;
    pc::SetBreakHandler(CountBreak);
  }
  void TearDown() override { pc::SetBreakHandler(nullptr); }
  pc::Display display_;
};

TEST_F(TerminalBackendTest, StartSetsTheTerminalUpAndRestorePutsEverythingBack) {
  Pty pty;
  const termios before = pty.Modes();
  TerminalBackend b(OptionsFor(pty));
  std::string error;
  ASSERT_TRUE(b.Start(error)) << error;
  const termios raw = pty.Modes();
  // With ISIG off, Ctrl-C and Ctrl-Z arrive as bytes for the backend to interpret; with ICRNL off,
  // Enter stays CR.
  EXPECT_EQ(raw.c_lflag & (ICANON | ECHO | ISIG | IEXTEN), 0u);
  EXPECT_EQ(raw.c_oflag & OPOST, 0u);
  EXPECT_EQ(raw.c_iflag & (ICRNL | IXON), 0u);
  // Steps are listed in the order they were set up, and Restore undoes them from the back. A new
  // step therefore changes both this list and the order checked below.
  EXPECT_EQ(b.UndoSteps(),
            (std::vector<std::string>{"terminal descriptor", "terminal modes", "alternate screen",
                                      "cursor", "cursor style", "colours"}));
  EXPECT_NE(pty.Output().find("\x1b[?1049h"), std::string::npos);

  b.Restore();
  EXPECT_TRUE(SameModes(pty.Modes(), before));
  const std::string out = pty.Output();
  const auto colours = out.find("\x1b[m");
  const auto style = out.find("\x1b[2 q");
  const auto cursor = out.find("\x1b[?25h");
  const auto screen = out.find("\x1b[?1049l");
  ASSERT_NE(colours, std::string::npos) << out;
  ASSERT_NE(style, std::string::npos) << out;
  ASSERT_NE(cursor, std::string::npos) << out;
  ASSERT_NE(screen, std::string::npos) << out;
  EXPECT_LT(colours, style);  // undone in reverse order
  EXPECT_LT(style, cursor);
  EXPECT_LT(cursor, screen);
  EXPECT_TRUE(b.UndoSteps().empty());

  // Again: nothing more to undo, nothing sent; and the backend is inert.
  b.Restore();
  display_.At(1, 1) = pc::Cell{'X', 0x07};
  b.Present(display_);
  EXPECT_EQ(pty.Output(), "");
  EXPECT_FALSE(b.KeyWaiting(display_));
  // Without a terminal to read from, the call answers Esc instead of blocking.
  EXPECT_EQ(b.ReadKey(display_), pc::kEsc);
}

TEST_F(TerminalBackendTest, PresentSendsTheScreenOnceAndThenOnlyWhatChanged) {
  Pty pty(100, 30);
  TerminalBackend b(OptionsFor(pty));
  std::string error;
  ASSERT_TRUE(b.Start(error)) << error;
  EXPECT_EQ(b.Size(), (Geometry{100, 30}));
  // Throws away the set-up sequences, so that the next output is the drawing alone.
  pty.Output();
  for (int c = 1; c <= 5; ++c)
    display_.At(c, 1) = pc::Cell{static_cast<std::uint8_t>("HELLO"[c - 1]), 0x1E};
  b.Present(display_);
  const std::string first = pty.Output();
  // The emulator replays the output, so the check is on what would be seen and not on the exact
  // bytes. The 80 by 25 screen is centred: (100 - 80) / 2 leaves 10 columns and (30 - 25) / 2
  // leaves 2 rows before it, both counted from 0 here.
  grimwell::testing::TerminalEmulator term(100, 30);
  term.Feed(first);
  EXPECT_EQ(term.RowText(2).substr(10, 5), "HELLO");  // centred: row 3, column 11
  b.Present(display_);
  EXPECT_EQ(pty.Output(), "");
  display_.At(2, 1).ch = 'A';
  b.Present(display_);
  const std::string change = pty.Output();
  EXPECT_NE(change.find('A'), std::string::npos);
  // One changed cell needs a cursor move, perhaps colours, and one character. A larger answer
  // would mean that cells which had not changed were sent too.
  EXPECT_LT(change.size(), 40u) << change;
}

TEST_F(TerminalBackendTest, KeysAreReadWholeFromTheTerminal) {
  Pty pty;
  TerminalBackend b(OptionsFor(pty));
  std::string error;
  ASSERT_TRUE(b.Start(error)) << error;
  // Five keys in a single write, so one read may bring them all and the backend has to keep the
  // rest queued between calls.
  pty.Type("\x1b[Ax\xc3\xa9\x1b[1;5D\x7f");
  ASSERT_TRUE(WaitForKey(b, display_));
  EXPECT_EQ(b.ReadKey(display_), pc::kUp);
  EXPECT_EQ(b.ReadKey(display_), pc::CharKey('x'));
  EXPECT_EQ(b.ReadKey(display_), pc::CharKey(0x82));
  EXPECT_EQ(b.ReadKey(display_), pc::ExtKey(0x73));
  EXPECT_EQ(b.ReadKey(display_), pc::kBackspace);
  EXPECT_FALSE(b.KeyWaiting(display_));
  // A lone Esc arrives once the timeout has passed.
  pty.Type("\x1b");
  EXPECT_EQ(b.ReadKey(display_), pc::kEsc);
}

// The counterpart of WaitForKey for tests that want mouse events, which polling with KeyWaiting
// would throw away.
bool WaitForInput(TerminalBackend& b, const pc::Display& d) {
  for (int i = 0; i < 400; ++i) {
    if (b.InputWaiting(d)) return true;
    usleep(5000);
  }
  return false;
}

// Mode 1000 turns on button reports and mode 1006 selects their decimal form. Switching off runs
// in the opposite order.
constexpr char kMouseOn[] = "\x1b[?1000h\x1b[?1006h";
constexpr char kMouseOff[] = "\x1b[?1006l\x1b[?1000l";

TEST_F(TerminalBackendTest, MouseReportingIsAnUndoStepAndReportsComeInScreenCells) {
  Pty pty(100, 30);  // the screen stands at terminal columns 11 to 90, rows 3 to 27
  TerminalBackend b(OptionsFor(pty));
  std::string error;
  ASSERT_TRUE(b.Start(error)) << error;
  EXPECT_EQ(pty.Output().find("\x1b[?1000h"), std::string::npos) << "off until asked for";
  b.SetMouseReporting(true);
  EXPECT_EQ(b.UndoSteps().back(), "mouse reporting");
  EXPECT_EQ(pty.Output(), kMouseOn);
  b.Present(display_);
  pty.Output();

  // Reports count from 1 in terminal cells, and the backend takes off the margin of 10 columns and
  // 2 rows: 11,3 becomes 1,1. The X10 form adds 32 to each number, so 7Ah is 122 - 32 = 90, less
  // 10 is column 80, and 3Bh is 27, less 2 is row 25. In the last report, 65 is the wheel turned
  // down.
  pty.Type(
      "\x1b[<0;11;3M"  // the screen's top left cell
      "x"
      "\x1b[<0;10;3m"       // left of the screen
      "\x1b[M\x20\x7a\x3b"  // X10: its bottom right cell, 90 and 27
      "\x1b[<65;91;28M");   // past it
  ASSERT_TRUE(WaitForInput(b, display_));
  const pc::Input press = b.ReadInput(display_);
  ASSERT_TRUE(press.IsMouse());
  EXPECT_EQ(press.mouse.button, pc::MouseButton::kLeftButton);
  EXPECT_EQ(press.mouse.action, pc::MouseAction::kPress);
  EXPECT_EQ(press.mouse.col, 1);
  EXPECT_EQ(press.mouse.row, 1);
  EXPECT_EQ(b.ReadInput(display_), pc::Input::Key(pc::CharKey('x')));
  // A release outside the screen is still delivered, with 0,0 for its position, so a program that
  // saw the press also learns of its end.
  const pc::Input off = b.ReadInput(display_);
  EXPECT_EQ(off.mouse.action, pc::MouseAction::kRelease);
  EXPECT_EQ(off.mouse.col, 0);
  EXPECT_EQ(off.mouse.row, 0);
  const pc::Input corner = b.ReadInput(display_);
  EXPECT_EQ(corner.mouse.col, 80);
  EXPECT_EQ(corner.mouse.row, 25);
  const pc::Input past = b.ReadInput(display_);
  EXPECT_EQ(past.mouse.button, pc::MouseButton::kWheelDown);
  // Column 91 lies one past the right edge, and is reported as 0 rather than as 81.
  EXPECT_EQ(past.mouse.col, 0);

  // Key reads pass over mouse events.
  pty.Type("\x1b[<0;20;10My\x1b[<0;20;10m");
  // Waiting for a key discards the press before the y, and the KeyWaiting after the read discards
  // the release behind it.
  ASSERT_TRUE(WaitForKey(b, display_));
  EXPECT_EQ(b.ReadKey(display_), pc::CharKey('y'));
  EXPECT_FALSE(b.KeyWaiting(display_));
  EXPECT_FALSE(b.InputWaiting(display_)) << "the release went with the key poll";

  // Off: the step goes, and a report still in flight is dropped whole.
  b.SetMouseReporting(false);
  EXPECT_EQ(b.UndoSteps().back(), "colours");
  EXPECT_EQ(pty.Output(), kMouseOff);
  pty.Type("\x1b[<0;20;10Mz");
  // The parser still has to recognise the report in order to drop it; otherwise its digits would
  // arrive as typed keys.
  EXPECT_EQ(b.ReadInput(display_), pc::Input::Key(pc::CharKey('z')));

  b.SetMouseReporting(true);
  pty.Output();
  b.Restore();
  const std::string out = pty.Output();
  const auto mouse_off = out.find(kMouseOff);
  ASSERT_NE(mouse_off, std::string::npos) << out;
  // Reporting was switched on last, so it is undone before the alternate screen is left.
  EXPECT_LT(mouse_off, out.find("\x1b[?1049l"));
}

// The request is quietly ignored for this terminal type: no undo step is added and no bytes are
// sent.
TEST_F(TerminalBackendTest, ATerminalWithoutAMouseIsNotAskedToReportOne) {
  Pty pty;
  TerminalBackend::Options options = OptionsFor(pty);
  options.term = "vt100";
  TerminalBackend b(options);
  std::string error;
  ASSERT_TRUE(b.Start(error)) << error;
  pty.Output();
  b.SetMouseReporting(true);
  EXPECT_EQ(b.UndoSteps().back(), "colours");
  EXPECT_EQ(pty.Output(), "");
}

TEST_F(TerminalBackendTest, MouseReportingGoesOffOnEveryWayOutAndBackOnAtResume) {
  struct End {
    const char* what;
    int signal;  // raised in the child once reporting is on; 0: Ctrl-Z typed,
                 // SIGSTOP: stopped and continued from outside
  };
  for (const End end : {End{"Ctrl-Z", 0}, End{"SIGSTOP and SIGCONT", SIGSTOP},
                        End{"SIGTERM", SIGTERM}, End{"abort", SIGABRT}}) {
    Pty pty;
    const pid_t pid = fork();
    ASSERT_GE(pid, 0);
    if (pid == 0) {
      // The child gets a process group of its own, so that stopping it does not stop the test run
      // as well.
      setpgid(0, 0);
      TerminalBackend b(OptionsFor(pty, true));
      std::string error;
      // The child leaves by _exit, which skips the cleanup and buffered output it inherited from
      // the test process.
      if (!b.Start(error)) _exit(90);
      b.SetMouseReporting(true);
      pc::Display d;
      b.Present(d);
      if (end.signal == SIGABRT) std::abort();
      if (end.signal != 0 && end.signal != SIGSTOP) raise(end.signal);
      // The two cases that stop the child wait here, and the n typed by the parent after the
      // continue ends the wait. The polls are counted, so time spent stopped does not use them up.
      if (!WaitForKey(b, d)) _exit(92);
      b.Restore();
      _exit(0);
    }
    std::string out = pty.Output(150);
    if (end.signal == SIGSTOP) {
      // What ran meanwhile may have switched reporting off: it comes on again.
      kill(pid, SIGSTOP);
      int status = 0;
      // WUNTRACED makes the wait return when the child stops, so the continue is not sent too
      // early.
      ASSERT_EQ(waitpid(pid, &status, WUNTRACED), pid) << end.what;
      kill(pid, SIGCONT);
      EXPECT_NE(pty.Output(200).find(kMouseOn), std::string::npos) << end.what << ": on again";
      pty.Type("n");
      // Drops the output from before the stop, so the final check must find an off sequence sent
      // afterwards.
      out.clear();
    }
    if (end.signal == 0) {
      pty.Type("\x1a");
      int status = 0;
      ASSERT_EQ(waitpid(pid, &status, WUNTRACED), pid) << end.what;
      ASSERT_TRUE(WIFSTOPPED(status)) << end.what;
      const std::string stopped = pty.Output();
      EXPECT_NE(stopped.find(kMouseOff), std::string::npos) << end.what << ": off while stopped";
      kill(pid, SIGCONT);
      const std::string resumed = pty.Output(200);
      EXPECT_NE(resumed.find(kMouseOn), std::string::npos) << end.what << ": on again";
      pty.Type("n");
      out = resumed;
    }
    int status = 0;
    ASSERT_EQ(waitpid(pid, &status, 0), pid) << end.what;
    out += pty.Output();
    // The last occurrence of each decides, because reporting can go on and off more than once in a
    // run. There may be no on sequence left in the SIGSTOP case, as its output was cleared above.
    const auto on = out.rfind(kMouseOn);
    const auto off = out.rfind(kMouseOff);
    ASSERT_NE(off, std::string::npos) << end.what;
    if (on != std::string::npos) {
      EXPECT_LT(on, off) << end.what << ": off comes last";
    }
  }
}

TEST_F(TerminalBackendTest, CtrlCCallsTheBreakHandlerAndIsNoKey) {
  Pty pty;
  TerminalBackend b(OptionsFor(pty));
  std::string error;
  ASSERT_TRUE(b.Start(error)) << error;
  // Breaks stand on both sides of the q: ReadKey passes over the first to reach the key, and the
  // second is left for KeyWaiting, which finds no key.
  pty.Type("\x03q\x03");
  EXPECT_EQ(b.ReadKey(display_), pc::CharKey('q'));
  EXPECT_FALSE(b.KeyWaiting(display_));
  EXPECT_EQ(breaks, 2);
}

TEST_F(TerminalBackendTest, SignalsActInTheMainFlow) {
  // Kept to prove at the end that Restore puts back the handler that was there before Start.
  struct sigaction old_int;
  sigaction(SIGINT, nullptr, &old_int);
  Pty pty;
  TerminalBackend b(OptionsFor(pty, true));
  std::string error;
  ASSERT_TRUE(b.Start(error)) << error;
  pty.Output();

  // The handler only notes the signal. The break handler runs later, when the program next calls
  // the backend, so it never interrupts other code.
  raise(SIGINT);         // from outside, as kill -INT does
  EXPECT_EQ(breaks, 0);  // nothing happens inside the handler
  EXPECT_FALSE(b.KeyWaiting(display_));
  EXPECT_EQ(breaks, 1);

  display_.At(1, 1) = pc::Cell{'R', 0x07};
  b.Present(display_);
  pty.Output();
  pty.Resize(90, 27);
  // Present acts on the noted signal: it asks for the new size and draws everything again, since
  // the margins have moved.
  raise(SIGWINCH);
  b.Present(display_);
  EXPECT_EQ(b.Size(), (Geometry{90, 27}));
  const std::string redraw = pty.Output();
  EXPECT_NE(redraw.find("\x1b[H\x1b[2J"), std::string::npos) << "the whole screen again";
  grimwell::testing::TerminalEmulator term(90, 27);
  term.Feed(redraw);
  // The margins are now (27 - 25) / 2 = 1 row and (90 - 80) / 2 = 5 columns, and the emulator
  // takes the row first.
  EXPECT_EQ(term.At(1, 5).ch, U'R');  // at the new centre

  b.Restore();
  struct sigaction now_int;
  sigaction(SIGINT, nullptr, &now_int);
  EXPECT_EQ(now_int.sa_handler, old_int.sa_handler);
}

// With the signal handlers, input raises SIGIO (the owner is this process
// alone), so a busy program learns of a key without polling; keys still
// come whole and in order. Restore takes the signal off the terminal.
TEST_F(TerminalBackendTest, InputRaisesASignalWhileStarted) {
  Pty pty;
  // Taken before Start, so the last check covers the complete set of descriptor flags and not
  // O_ASYNC alone.
  const int flags_before = fcntl(pty.Fd(), F_GETFL);
  TerminalBackend b(OptionsFor(pty, true));
  std::string error;
  ASSERT_TRUE(b.Start(error)) << error;
  EXPECT_NE(fcntl(pty.Fd(), F_GETFL) & O_ASYNC, 0);
  EXPECT_EQ(fcntl(pty.Fd(), F_GETOWN), getpid());
  const std::vector<std::string> steps = b.UndoSteps();
  EXPECT_NE(std::find(steps.begin(), steps.end(), "input signal"), steps.end());
  EXPECT_FALSE(b.KeyWaiting(display_));
  pty.Type("ab\x1b[B");
  ASSERT_TRUE(WaitForKey(b, display_));
  EXPECT_EQ(b.ReadKey(display_), pc::CharKey('a'));
  EXPECT_EQ(b.ReadKey(display_), pc::CharKey('b'));
  EXPECT_EQ(b.ReadKey(display_), pc::kDown);
  EXPECT_FALSE(b.KeyWaiting(display_));
  // More than one read takes, with no new signal for what the first read
  // left: every byte still comes through, with no wait between the keys.
  pty.Type(std::string(700, 'z') + "q");
  ASSERT_TRUE(WaitForKey(b, display_));
  usleep(50000);  // all of it has reached the terminal
  int zs = 0;
  // No sleep in this loop: bytes left behind by a read would make KeyWaiting answer false and end
  // the count below 700.
  while (b.KeyWaiting(display_)) {
    const pc::PcKey key = b.ReadKey(display_);
    if (key == pc::CharKey('q')) break;
    ASSERT_EQ(key, pc::CharKey('z'));
    ++zs;
  }
  EXPECT_EQ(zs, 700);
  b.Restore();
  EXPECT_EQ(fcntl(pty.Fd(), F_GETFL), flags_before);
}

TEST_F(TerminalBackendTest, TheBellRingsOncePerSound) {
  Pty pty;
  TerminalBackend b(OptionsFor(pty));
  std::string error;
  ASSERT_TRUE(b.Start(error)) << error;
  pty.Output();
  // The notes of one call come out as a single bell, as a terminal bell has no pitch or length. A
  // tone of frequency 0 is silence and rings nothing.
  const pc::Tone beep[] = {{1000, 25}, {2500, 15}, {1000, 25}};
  b.Sound(beep);
  EXPECT_EQ(pty.Output(), "\a");
  const pc::Tone silence[] = {{0, 10}};
  b.Sound(silence);
  EXPECT_EQ(pty.Output(), "");
}

TEST_F(TerminalBackendTest, AtTheEndTheTerminalIsGivenBackBeforeTheClosingBell) {
  Pty pty;
  const termios before = pty.Modes();
  TerminalBackend b(OptionsFor(pty));
  std::string error;
  ASSERT_TRUE(b.Start(error)) << error;
  b.Present(display_);
  pty.Output();
  // Gives the terminal back like Restore, yet a Sound that follows is still heard.
  b.EndRun(display_);
  EXPECT_TRUE(SameModes(pty.Modes(), before));
  const pc::Tone beep[] = {{1000, 25}, {2500, 15}, {1000, 25}};
  b.Sound(beep);
  const std::string out = pty.Output();
  const auto screen = out.find("\x1b[?1049l");
  ASSERT_NE(screen, std::string::npos) << out;
  // The first bell stands at the very end of the output, which also proves that there is only one.
  EXPECT_EQ(out.find('\a'), out.size() - 1) << out;  // the bell comes last, after the screen
  EXPECT_LT(screen, out.size() - 1);
  // The exit's Restore has nothing left to do.
  b.Restore();
  EXPECT_EQ(pty.Output(), "");
}

TEST_F(TerminalBackendTest, DelayPresentsAndKeepsTheKeysTypedMeanwhile) {
  Pty pty;
  TerminalBackend b(OptionsFor(pty));
  std::string error;
  ASSERT_TRUE(b.Start(error)) << error;
  pty.Output();
  display_.At(3, 3) = pc::Cell{'D', 0x07};
  // Typed before the delay begins, so the key is already there while Delay runs and must be
  // queued, not swallowed.
  pty.Type("k");
  const auto start = std::chrono::steady_clock::now();
  b.Delay(display_, 40);
  EXPECT_GE(std::chrono::steady_clock::now() - start, std::chrono::milliseconds(40));
  // The cell was never passed to Present, so it can only have been drawn by Delay.
  EXPECT_NE(pty.Output().find('D'), std::string::npos);
  EXPECT_TRUE(b.KeyWaiting(display_));
  EXPECT_EQ(b.ReadKey(display_), pc::CharKey('k'));
}

TEST_F(TerminalBackendTest, WithoutATerminalStartFailsAndChangesNothing) {
  Pty pty;
  const termios before = pty.Modes();
  int p[2];
  ASSERT_EQ(pipe(p), 0);
  // Covers neither end a terminal, only the output and only the input: Start must refuse unless
  // both are terminals.
  const std::pair<int, int> ends[] = {{p[0], p[1]}, {p[0], pty.Fd()}, {pty.Fd(), p[1]}};
  for (const auto& [in, out] : ends) {
    TerminalBackend::Options o = OptionsFor(pty);
    o.in_fd = in;
    o.out_fd = out;
    TerminalBackend b(o);
    std::string error;
    EXPECT_FALSE(b.Start(error)) << in << " " << out;
    EXPECT_FALSE(error.empty());
    EXPECT_FALSE(b.Active());
    EXPECT_TRUE(b.UndoSteps().empty());
  }
  EXPECT_TRUE(SameModes(pty.Modes(), before));
  EXPECT_EQ(pty.Output(), "");
  close(p[0]);
  close(p[1]);
}

// A type that the system does not know is no error. Start succeeds with eight colours and the
// standard sequences, and at 80 by 25 there is no margin, so the cell lands at 0,0.
TEST_F(TerminalBackendTest, AnUnknownTerminalTypeIsSpokenToInEcma48) {
  Pty pty;
  TerminalBackend::Options o = OptionsFor(pty);
  o.term = "no-such-terminal-anywhere";
  TerminalBackend b(o);
  std::string error;
  ASSERT_TRUE(b.Start(error)) << error;
  EXPECT_EQ(b.Colours(), ColourMode::k8);
  EXPECT_FALSE(b.IsVga());
  display_.At(1, 1) = pc::Cell{'E', 0x07};
  b.Present(display_);
  grimwell::testing::TerminalEmulator term(80, 25);
  term.Feed(pty.Output());
  EXPECT_EQ(term.At(0, 0).ch, U'E');
}

TEST_F(TerminalBackendTest, TwentyFourBitColourHonoursThePalette) {
  Pty pty;
  TerminalBackend::Options o = OptionsFor(pty);
  o.colorterm = "truecolor";
  TerminalBackend b(o);
  std::string error;
  ASSERT_TRUE(b.Start(error)) << error;
  EXPECT_TRUE(b.IsVga());
  EXPECT_FALSE(b.HasGraphicsMode());
  pty.Output();
  // Attribute 17h has colour 1 as its background, so changing DAC entry 1 must show in a
  // background sequence (48;2). The DAC holds 0 to 63 and the terminal wants 0 to 255: 18, 28 and
  // 40 become 73, 113 and 162.
  display_.At(1, 1) = pc::Cell{'P', 0x17};
  display_.SetDac(1, 18, 28, 40);
  b.Present(display_);
  EXPECT_NE(pty.Output().find("48;2;73;113;162"), std::string::npos);
}

// Busy for ever, far from any wait.
void Spin() {
  // Volatile keeps the compiler from removing a loop that has no other effect.
  volatile unsigned long spin = 0;
  for (;;) spin = static_cast<unsigned long>(spin) + 1;
}

// The ends that stop or end the process run in a child.
struct ChildEnd {
  const char* what;
  void (*run)(TerminalBackend& b, const Pty& pty, pc::Display& d);
  bool signalled;  // ended by the signal itself rather than an exit code
  int code;        // the exit code or the signal
};

TEST_F(TerminalBackendTest, EveryEndLeavesTheTerminalAsItWas) {
  const ChildEnd ends[] = {
      {"SIGTERM",
       [](TerminalBackend& b, const Pty&, pc::Display& d) {
         raise(SIGTERM);
         b.KeyWaiting(d);
       },
       false, 128 + SIGTERM},
      {"SIGHUP",
       [](TerminalBackend& b, const Pty&, pc::Display& d) {
         raise(SIGHUP);
         b.ReadKey(d);
       },
       false, 128 + SIGHUP},
      // Busy, far from any wait for a key: the end comes at once all the same.
      {"SIGTERM while busy",
       [](TerminalBackend&, const Pty&, pc::Display&) {
         alarm(5);  // a run that does not end fails as SIGALRM
         raise(SIGTERM);
         Spin();
       },
       false, 128 + SIGTERM},
      {"SIGHUP while busy",
       [](TerminalBackend&, const Pty&, pc::Display&) {
         alarm(5);
         raise(SIGHUP);
         Spin();
       },
       false, 128 + SIGHUP},
      {"abort", [](TerminalBackend&, const Pty&, pc::Display&) { std::abort(); }, true, SIGABRT},
      {"exit actions", [](TerminalBackend&, const Pty&, pc::Display&) { Terminate(3); }, false, 3},
  };
  for (const ChildEnd& end : ends) {
    Pty pty;
    const termios before = pty.Modes();
    const pid_t pid = fork();
    ASSERT_GE(pid, 0);
    if (pid == 0) {
      TerminalBackend b(OptionsFor(pty, true));
      std::string error;
      if (!b.Start(error)) _exit(90);
      pc::Display d;
      d.At(1, 1) = pc::Cell{'W', 0x07};
      b.Present(d);
      end.run(b, pty, d);
      // Reached only if the action returned, so 91 tells a run that failed to end from one that
      // could not start, which gives 90.
      _exit(91);
    }
    int status = 0;
    // Read before waiting for the child: one that fills the terminal's buffer would block in its
    // write and never exit.
    const std::string out = pty.Output(200);
    ASSERT_EQ(waitpid(pid, &status, 0), pid);
    if (end.signalled) {
      ASSERT_TRUE(WIFSIGNALED(status)) << end.what << " status " << status;
      EXPECT_EQ(WTERMSIG(status), end.code) << end.what;
    } else {
      ASSERT_TRUE(WIFEXITED(status)) << end.what << " status " << status;
      EXPECT_EQ(WEXITSTATUS(status), end.code) << end.what;
    }
    const std::string all = out + pty.Output();
    EXPECT_TRUE(SameModes(pty.Modes(), before)) << end.what;
    const auto drawn = all.find('W');
    const auto left = all.rfind("\x1b[?1049l");
    ASSERT_NE(drawn, std::string::npos) << end.what;
    ASSERT_NE(left, std::string::npos) << end.what;
    // The alternate screen must be left after the last drawing, and for good; the search from the
    // back finds the final leave.
    EXPECT_LT(drawn, left) << end.what;
    EXPECT_NE(all.find("\x1b[?25h", drawn), std::string::npos) << end.what << ": cursor shown";
  }
}

// Standard input closed under the program: waiting for a key ends the run
// as a hang-up does, instead of finding the descriptor invalid for ever; and
// a SIGTERM that comes first still puts the modes back, through the
// descriptor the backend took at start.
TEST_F(TerminalBackendTest, InputThatIsClosedEndsTheRunWithTheModesBack) {
  struct Case {
    const char* what;
    bool terminate;  // SIGTERM after the close, before any wait
    int code;
  };
  for (const Case c :
       {Case{"a key read", false, 128 + SIGHUP}, Case{"SIGTERM", true, 128 + SIGTERM}}) {
    Pty pty;
    const termios before = pty.Modes();
    const pid_t pid = fork();
    ASSERT_GE(pid, 0);
    if (pid == 0) {
      alarm(5);  // a run that does not end fails as SIGALRM
      TerminalBackend::Options o = OptionsFor(pty, true);
      // A duplicate, so that the child can close its input while the output descriptor stays open.
      o.in_fd = dup(pty.Fd());
      TerminalBackend b(o);
      std::string error;
      if (!b.Start(error)) _exit(90);
      pc::Display d;
      d.At(1, 1) = pc::Cell{'L', 0x07};
      b.Present(d);
      close(o.in_fd);
      if (c.terminate) raise(SIGTERM);
      // With the input gone, the read must end the process with 128 + SIGHUP. In the other case
      // SIGTERM has to end it before this line.
      b.ReadKey(d);
      _exit(91);
    }
    int status = 0;
    const std::string out = pty.Output(200);
    ASSERT_EQ(waitpid(pid, &status, 0), pid);
    ASSERT_TRUE(WIFEXITED(status)) << c.what << " status " << status;
    EXPECT_EQ(WEXITSTATUS(status), c.code) << c.what;
    EXPECT_TRUE(SameModes(pty.Modes(), before)) << c.what;
    const std::string all = out + pty.Output();
    EXPECT_NE(all.find("\x1b[?1049l", all.find('L')), std::string::npos) << c.what;
  }
}

TEST_F(TerminalBackendTest, StopRestoresAndContinueSetsUpAndRedraws) {
  struct Trigger {
    const char* what;
    bool typed;  // Ctrl-Z typed, or SIGTSTP sent
  };
  for (const Trigger t : {Trigger{"Ctrl-Z", true}, Trigger{"SIGTSTP", false}}) {
    Pty pty;
    const termios before = pty.Modes();
    const pid_t pid = fork();
    ASSERT_GE(pid, 0);
    if (pid == 0) {
      setpgid(0, 0);  // a job of its own that can be stopped
      TerminalBackend b(OptionsFor(pty, true));
      std::string error;
      if (!b.Start(error)) _exit(90);
      pc::Display d;
      d.At(1, 1) = pc::Cell{'S', 0x07};
      b.Present(d);
      // The typed case needs no signal call: the backend reads the Ctrl-Z byte during the wait and
      // stops the process itself.
      if (t.typed) {
        if (!WaitForKey(b, d)) _exit(92);  // the key after Ctrl-Z, read once continued
      } else {
        raise(SIGTSTP);
        b.KeyWaiting(d);
      }
      // Read after the continue, so the exit code tells the parent whether raw mode is back: 0 if
      // ICANON is off, 93 if not.
      termios now{};
      tcgetattr(pty.Fd(), &now);
      b.Present(d);
      usleep(100000);
      _exit((now.c_lflag & ICANON) == 0 ? 0 : 93);
    }
    if (t.typed) {
      // Lets the child finish its set-up and drawing first, so that Ctrl-Z reaches a backend that
      // is already reading.
      pty.Output(100);
      pty.Type("\x1a");
    }
    int status = 0;
    ASSERT_EQ(waitpid(pid, &status, WUNTRACED), pid) << t.what;
    ASSERT_TRUE(WIFSTOPPED(status)) << t.what << " status " << status;
    const std::string stopped = pty.Output();
    EXPECT_TRUE(SameModes(pty.Modes(), before)) << t.what << ": modes while stopped";
    EXPECT_NE(stopped.find("\x1b[?1049l"), std::string::npos) << t.what;
    if (t.typed) pty.Type("n");
    kill(pid, SIGCONT);
    std::string resumed = pty.Output(300);
    ASSERT_EQ(waitpid(pid, &status, 0), pid);
    resumed += pty.Output();
    ASSERT_TRUE(WIFEXITED(status)) << t.what << " status " << status;
    EXPECT_EQ(WEXITSTATUS(status), 0) << t.what;
    const auto back = resumed.find("\x1b[?1049h");
    ASSERT_NE(back, std::string::npos) << t.what;
    // Searches only behind the new switch to the alternate screen, so the S must have been drawn
    // again after the continue.
    EXPECT_NE(resumed.find('S', back), std::string::npos) << t.what << ": redrawn";
  }
}

}  // namespace
}  // namespace grimwell::platform
