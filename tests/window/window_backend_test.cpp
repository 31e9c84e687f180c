// The window backend on SDL's offscreen video and dummy audio: what it shows,
// the keys it gives, the break keys, closing the window, the retrace clock.
#include "window/window_backend.h"

#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <csignal>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "pc/break_keys.h"
#include "platform/close_guard.h"
#include "support/offscreen_sdl.h"

namespace grimwell::platform {
namespace {

// The handlers are plain function pointers without a context argument, so their counters have to
// live outside the fixture.
int breaks = 0;
void CountBreak() {
  ++breaks;
}

// The answer the close guard gives; a test switches it to let a close through.
bool allow_close = false;
bool AllowClose() {
  return allow_close;
}
// Counts closes that went through; as the close action it runs in place of ending the program.
int close_actions = 0;
void CountCloseAction() {
  ++close_actions;
}

// Each test gets a freshly opened window at scale 1 and a display of its own. The counters and the
// installed handlers are shared by the whole process, so SetUp resets the first and TearDown
// removes the second.
class WindowBackendTest : public ::testing::Test {
 protected:
  // Runs before the first Open, since SDL chooses its drivers when its subsystems start.
  static void SetUpTestSuite() { testing::UseOffscreenSdl(); }
  void SetUp() override {
    breaks = 0;
    close_actions = 0;
    allow_close = false;
    // A fatal failure here makes the test framework skip the test body.
    ASSERT_TRUE(backend_.Open(WindowBackend::Options{"test", 1})) << backend_.Error();
  }
  void TearDown() override {
    backend_.Restore();
    SetCloseGuard(nullptr);
    SetCloseAction(nullptr);
    pc::SetBreakHandler(nullptr);
  }

  // A pushed key down brings no text event with it, unlike real typing, so tests that want a
  // character must call PushText too.
  static void PushKey(SDL_Keycode sym, Uint16 mod = KMOD_NONE) {
    SDL_Event e{};
    e.type = SDL_KEYDOWN;
    e.key.keysym.sym = sym;
    e.key.keysym.scancode = SDL_GetScancodeFromKey(sym);
    e.key.keysym.mod = mod;
    ASSERT_EQ(SDL_PushEvent(&e), 1);
  }
  static void PushText(const char* utf8) {
    SDL_Event e{};
    e.type = SDL_TEXTINPUT;
    // The event was zeroed and the copy leaves out the last byte, so the text stays terminated; a
    // longer text would be cut.
    std::strncpy(e.text.text, utf8, sizeof e.text.text - 1);
    ASSERT_EQ(SDL_PushEvent(&e), 1);
  }
  static void PushQuit() {
    SDL_Event e{};
    e.type = SDL_QUIT;
    ASSERT_EQ(SDL_PushEvent(&e), 1);
  }

  WindowBackend backend_;
  pc::Display display_;
};

TEST_F(WindowBackendTest, IsAVgaWithTheGraphicsMode) {
  EXPECT_TRUE(backend_.IsVga());
  EXPECT_TRUE(backend_.HasGraphicsMode());
  EXPECT_EQ(backend_.Scale(), 1);
}

// The expected frames come from RenderVgaFrame itself, so this checks that the window is up to
// date, not that the rendering is right. Present, Delay and WaitRetrace must each bring changes of
// the display to the window.
TEST_F(WindowBackendTest, ShowsWhatTheDisplayHoldsAndOnlyRedrawsOnChange) {
  display_.SetCursorVisible(false);  // no blink phase in the picture
  display_.At(3, 2) = pc::Cell{'W', 0x1F};
  backend_.Present(display_);
  VgaFrame expected;
  // The cursor-on argument makes no difference while the cursor is hidden.
  RenderVgaFrame(display_, true, expected);
  EXPECT_TRUE(backend_.ShownFrame() == expected);
  const int frames = backend_.frames_shown;
  backend_.Delay(display_, 300);  // longer than a blink phase
  EXPECT_EQ(backend_.frames_shown, frames) << "nothing changed, nothing drawn";
  display_.SetCursorVisible(true);
  backend_.Delay(display_, 300);
  // Only a lower bound, because the number of blink changes within the delay depends on timing.
  EXPECT_GE(backend_.frames_shown, frames + 2) << "a visible cursor blinks";
  display_.SetCursorVisible(false);

  display_.SetDac(1, 18, 28, 40);
  backend_.Delay(display_, 1);
  RenderVgaFrame(display_, true, expected);
  EXPECT_TRUE(backend_.ShownFrame() == expected) << "a palette change alone is shown";
  display_.SetMode(pc::VideoMode::kGraphics320x200);
  display_.Pixel(10, 10) = 4;
  backend_.WaitRetrace(display_);
  RenderVgaFrame(display_, true, expected);
  EXPECT_TRUE(backend_.ShownFrame() == expected);
}

TEST_F(WindowBackendTest, KeyEventsBecomePcKeysInOrder) {
  EXPECT_FALSE(backend_.KeyWaiting(display_));
  PushKey(SDLK_DOWN);
  PushText("s\xC3\xA9");
  PushKey(SDLK_y, KMOD_LCTRL);
  PushKey(SDLK_LSHIFT, KMOD_LSHIFT);  // a modifier alone is no key
  PushKey(SDLK_RETURN);
  EXPECT_TRUE(backend_.KeyWaiting(display_));
  const std::vector<pc::PcKey> expected = {pc::kDown, pc::CharKey('s'), pc::CharKey(0x82),
                                           pc::kCtrlY, pc::kEnter};
  std::vector<pc::PcKey> got;
  // Reads exactly as many keys as are expected, so a surplus one, such as from the lone Shift,
  // shows up in the last KeyWaiting.
  for (std::size_t i = 0; i < expected.size(); ++i) got.push_back(backend_.ReadKey(display_));
  EXPECT_EQ(got, expected);
  EXPECT_FALSE(backend_.KeyWaiting(display_));
}

// With reporting on, buttons, wheel and keys come out of ReadInput in the order they were pushed.
TEST_F(WindowBackendTest, MouseEventsComeBesideTheKeysWhileReportingIsOn) {
  EXPECT_EQ(SDL_ShowCursor(SDL_QUERY), SDL_ENABLE) << "the pointer shows over the window";
  const auto push_button = [](Uint32 type, int x, int y) {
    SDL_Event e{};
    e.type = type;
    e.button.button = SDL_BUTTON_LEFT;
    e.button.state = type == SDL_MOUSEBUTTONDOWN ? SDL_PRESSED : SDL_RELEASED;
    e.button.x = x;
    e.button.y = y;
    ASSERT_EQ(SDL_PushEvent(&e), 1);
  };
  const auto push_wheel = [](int notches) {
    SDL_Event e{};
    e.type = SDL_MOUSEWHEEL;
    e.wheel.y = notches;
    e.wheel.direction = SDL_MOUSEWHEEL_NORMAL;
    ASSERT_EQ(SDL_PushEvent(&e), 1);
  };
  // Off (as at start): buttons and the wheel give nothing.
  push_button(SDL_MOUSEBUTTONDOWN, 40, 40);
  push_wheel(1);
  // This look takes the events from SDL while reporting is off, so they are dropped and do not
  // turn up after it is switched on.
  EXPECT_FALSE(backend_.InputWaiting(display_));

  backend_.SetMouseReporting(true);
  push_button(SDL_MOUSEBUTTONDOWN, 40, 40);  // cell 5, 3
  PushText("x");
  push_button(SDL_MOUSEBUTTONUP, 40, 40);
  // Motion gives no input of its own but moves the remembered pointer. The wheel notches that
  // follow are placed there: 719 / 9 + 1 = 80 and 399 / 16 + 1 = 25.
  SDL_Event motion{};
  motion.type = SDL_MOUSEMOTION;
  motion.motion.x = 719;
  motion.motion.y = 399;
  ASSERT_EQ(SDL_PushEvent(&motion), 1);
  push_wheel(-2);  // where the pointer is: the bottom right cell
  ASSERT_TRUE(backend_.InputWaiting(display_));
  const pc::Input press = backend_.ReadInput(display_);
  ASSERT_TRUE(press.IsMouse());
  EXPECT_EQ(press.mouse.action, pc::MouseAction::kPress);
  EXPECT_EQ(press.mouse.col, 5);
  EXPECT_EQ(press.mouse.row, 3);
  EXPECT_EQ(backend_.ReadInput(display_), pc::Input::Key(pc::CharKey('x')));
  EXPECT_EQ(backend_.ReadInput(display_).mouse.action, pc::MouseAction::kRelease);
  for (int i = 0; i < 2; ++i) {
    const pc::Input notch = backend_.ReadInput(display_);
    EXPECT_EQ(notch.mouse.button, pc::MouseButton::kWheelDown);
    EXPECT_EQ(notch.mouse.col, 80);
    EXPECT_EQ(notch.mouse.row, 25);
  }
  EXPECT_FALSE(backend_.InputWaiting(display_));

  // Key reads pass over the mouse events before a key.
  push_button(SDL_MOUSEBUTTONDOWN, 40, 40);
  PushKey(SDLK_RETURN);
  // KeysQueued counts only what the backend has already taken over. KeyWaiting fetches the events,
  // after which the count is 1, for Return alone, though a button press came before it.
  EXPECT_EQ(backend_.KeysQueued(), 0u);  // not taken from SDL yet
  EXPECT_TRUE(backend_.KeyWaiting(display_));
  EXPECT_EQ(backend_.KeysQueued(), 1u);
  EXPECT_EQ(backend_.ReadKey(display_), pc::kEnter);
  // The button press that was passed over is gone, not kept for a later ReadInput.
  EXPECT_FALSE(backend_.InputWaiting(display_));
}

TEST_F(WindowBackendTest, BreakKeysCallTheHandlerAndGiveNoKey) {
  pc::SetBreakHandler(&CountBreak);
  PushKey(SDLK_c, KMOD_LCTRL);
  PushKey(SDLK_PAUSE, KMOD_RCTRL);
  // The pushed breaks reach the handler only when the backend looks at its events, so this call
  // has to come before the count is checked.
  EXPECT_FALSE(backend_.KeyWaiting(display_));
  EXPECT_EQ(breaks, 2);
  // By default SIGINT would end the test program, so this also relies on the open window catching
  // it.
  std::raise(SIGINT);  // from outside, as from the shell that started it
  EXPECT_FALSE(backend_.KeyWaiting(display_));
  EXPECT_EQ(breaks, 3);
  PushKey(SDLK_c);  // a plain c is text, which comes as its own event
  PushText("c");
  EXPECT_EQ(backend_.ReadKey(display_), pc::CharKey('c'));
  EXPECT_EQ(breaks, 3);
}

TEST_F(WindowBackendTest, ClosingIsRefusedWithABeepWhileTheGuardSaysNo) {
  SetCloseGuard(&AllowClose);
  SetCloseAction(&CountCloseAction);
  PushQuit();
  // Pushed behind the quit event, so that ReadKey has to deal with the refused close before it
  // gets its key.
  PushText("n");
  EXPECT_EQ(backend_.ReadKey(display_), pc::CharKey('n')) << "the program goes on";
  EXPECT_EQ(close_actions, 0);
  EXPECT_TRUE(backend_.IsOpen());
  EXPECT_EQ(backend_.sounds_requested, 1);
  const std::vector<pc::Tone> beep = {{1000, 25}, {2500, 15}, {1000, 25}};
  EXPECT_EQ(backend_.last_tones.size(), beep.size());
  // The size check above does not stop the test, so the loop stays within both lists.
  for (std::size_t i = 0; i < beep.size() && i < backend_.last_tones.size(); ++i) {
    EXPECT_EQ(backend_.last_tones[i].hz, beep[i].hz);
    EXPECT_EQ(backend_.last_tones[i].ms, beep[i].ms);
  }

  allow_close = true;
  PushQuit();
  // The delay is there to have the quit event handled; the counting action keeps the process
  // alive.
  backend_.Delay(display_, 1);
  EXPECT_EQ(close_actions, 1);
  EXPECT_EQ(backend_.sounds_requested, 1) << "an allowed close does not beep";
}

// Delay fetches events while it waits but must leave the keys queued for the next read.
TEST_F(WindowBackendTest, DelayWaitsAtLeastItsTimeAndKeepsKeys) {
  PushText("k");
  const Uint64 start = SDL_GetTicks64();
  backend_.Delay(display_, 30);
  EXPECT_GE(SDL_GetTicks64() - start, 30u);
  EXPECT_EQ(backend_.KeysQueued(), 1u);
  EXPECT_EQ(backend_.ReadKey(display_), pc::CharKey('k'));
}

TEST_F(WindowBackendTest, SoundNeverWaitsForItsTones) {
  // A second of tones is queued, not played before Sound returns.
  const pc::Tone long_tone[] = {{440, 1000}};
  const Uint64 start = SDL_GetTicks64();
  backend_.Sound(long_tone);
  // Half the length of the tone: ample for a slow machine, yet too short if Sound waited for the
  // tone to end.
  EXPECT_LT(SDL_GetTicks64() - start, 500u);
  EXPECT_EQ(backend_.sounds_requested, 1);
}

// A missing sound device must not make Open fail, and Sound must still accept and count its
// requests.
TEST(WindowBackendAudio, WithoutAnAudioDeviceTheWindowOpensAndStaysSilent) {
  const char* was = std::getenv("SDL_AUDIODRIVER");
  // Copied because setenv may invalidate the pointer from getenv. The pointer itself is later only
  // compared with null, to tell an unset variable from an empty one.
  const std::string saved = was != nullptr ? was : "";
  testing::UseOffscreenSdl();
  // Set after UseOffscreenSdl, so that this driver name is the one in force when the window opens.
  setenv("SDL_AUDIODRIVER", "no-such-driver", 1);
  {
    WindowBackend backend;
    ASSERT_TRUE(backend.Open(WindowBackend::Options{"silent", 1})) << backend.Error();
    EXPECT_FALSE(backend.HasAudio());
    const pc::Tone beep[] = {{1000, 25}, {2500, 15}, {1000, 25}};
    backend.Sound(beep);
    EXPECT_EQ(backend.sounds_requested, 1);
    pc::Display display;
    display.At(1, 1) = pc::Cell{'x', 0x07};
    backend.Present(display);
    EXPECT_EQ(backend.frames_shown, 1);
  }
  if (was != nullptr) {
    setenv("SDL_AUDIODRIVER", saved.c_str(), 1);
  } else {
    unsetenv("SDL_AUDIODRIVER");
  }
}

// SIGTSTP (Ctrl-Z in the shell that started the program) stops the process
// at the next look at the events; once continued, the whole picture is
// drawn again, though the display did not change.
TEST(WindowBackendSignals, SigtstpStopsTheProcessAndContinueDrawsAgain) {
  // The window lives in a child process, because the stop would otherwise halt the test program
  // itself.
  const pid_t pid = fork();
  ASSERT_GE(pid, 0);
  if (pid == 0) {
    setpgid(0, 0);  // a job of its own that can be stopped
    alarm(10);      // a child that is never continued fails as SIGALRM
    testing::UseOffscreenSdl();
    WindowBackend backend;
    // The exit codes 90, 91 and 92 tell the parent which step failed. _exit leaves without running
    // the exit handlers inherited from the parent.
    if (!backend.Open(WindowBackend::Options{"stop", 1})) _exit(90);
    pc::Display display;
    display.At(1, 1) = pc::Cell{'z', 0x07};
    backend.Present(display);
    raise(SIGTSTP);
    if (backend.frames_shown != 1) _exit(91);  // nothing happens in the handler
    // The process stops inside this call and goes on from here after SIGCONT; the redraw brings
    // the count from 1 to 2.
    backend.KeyWaiting(display);
    _exit(backend.frames_shown == 2 ? 0 : 92);
  }
  int status = 0;
  // WUNTRACED makes waitpid return when the child stops; without it the call would wait for the
  // child to end.
  ASSERT_EQ(waitpid(pid, &status, WUNTRACED), pid);
  ASSERT_TRUE(WIFSTOPPED(status)) << "status " << status;
  kill(pid, SIGCONT);
  // Waits for the real end of the child this time, which also reaps it.
  ASSERT_EQ(waitpid(pid, &status, 0), pid);
  ASSERT_TRUE(WIFEXITED(status)) << "status " << status;
  EXPECT_EQ(WEXITSTATUS(status), 0);
}

// With neither guard nor action set, RequestClose exits the process, so EXPECT_EXIT runs it in a
// child of its own.
TEST(CloseGuard, WithoutAGuardClosingEndsTheProgramWithExitCodeZero) {
  SetCloseGuard(nullptr);
  SetCloseAction(nullptr);
  EXPECT_TRUE(CloseAllowed());
  EXPECT_EXIT(RequestClose(), ::testing::ExitedWithCode(0), "");
}

// RequestClose returns the guard's answer, and the action runs only on a yes. There is no fixture
// here, so the test removes its own hooks at the end.
TEST(CloseGuard, ARefusingGuardKeepsTheProgram) {
  allow_close = false;
  close_actions = 0;
  SetCloseGuard(&AllowClose);
  SetCloseAction(&CountCloseAction);
  EXPECT_FALSE(CloseAllowed());
  EXPECT_FALSE(RequestClose());
  EXPECT_EQ(close_actions, 0);
  allow_close = true;
  EXPECT_TRUE(RequestClose());
  EXPECT_EQ(close_actions, 1);
  SetCloseGuard(nullptr);
  SetCloseAction(nullptr);
}

// The result lies strictly after the given time: exactly on a retrace, the next one is returned.
// The period is rounded down to 14285714 ns, so 70 of them fall 20 ns short of a second, and the
// cases count in periods rather than seconds.
TEST(NextRetraceNs, FallsSeventyTimesASecondFromTheEpoch) {
  constexpr std::uint64_t kPeriod = 1'000'000'000ull / 70;
  const std::uint64_t epoch = 5'000'000'000ull;
  EXPECT_EQ(NextRetraceNs(epoch, epoch), epoch + kPeriod);
  EXPECT_EQ(NextRetraceNs(epoch + 1, epoch), epoch + kPeriod);
  EXPECT_EQ(NextRetraceNs(epoch + kPeriod - 1, epoch), epoch + kPeriod);
  EXPECT_EQ(NextRetraceNs(epoch + kPeriod, epoch), epoch + 2 * kPeriod);
  EXPECT_EQ(NextRetraceNs(epoch + 70 * kPeriod + 3, epoch), epoch + 71 * kPeriod);
  // A time before the epoch gives the epoch itself. The values are unsigned, so a plain
  // subtraction would wrap round to a huge number here.
  EXPECT_EQ(NextRetraceNs(epoch - 10, epoch), epoch);
}

}  // namespace
}  // namespace grimwell::platform
