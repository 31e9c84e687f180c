/*
 * Runs the system's screen, keyboard, mouse and tones in an SDL window. PumpEvents takes signals
 * and SDL events, HandleEvent turns them into entries of inputs_, and the reading methods take
 * these from the front. Show draws a display only when it differs from the last one drawn;
 * clearing have_shown_ forces the next drawing. Open has to succeed before anything is drawn or
 * heard, and Restore undoes it, also when Open stopped halfway. Waits are cut short at the
 * cursor's next blink so that it keeps blinking.
 */
#include "window/window_backend.h"

#include <algorithm>
#include <cstdio>

#include "pc/break_keys.h"
#include "platform/close_guard.h"
#include "platform/process_signals.h"
#include "platform/run_time.h"
#include "vga/tone_synth.h"
#include "window/key_map.h"
#include "window/mouse_map.h"
#include "window/sound_library.h"

namespace grimwell::platform {
namespace {

// Whole nanoseconds: 14,285,714, the fraction dropped.
constexpr std::uint64_t kRetracePeriodNs = 1'000'000'000ull / 70;
// A poll for a key draws at most this often; waits always draw.
constexpr std::uint64_t kPollFrameMs = 10;
// Tones asked for while more than this much sound is still queued are
// dropped, so held keys cannot pile up beeps.
constexpr int kMaxQueuedMs = 400;
constexpr std::int16_t kAmplitude = 6000;

// Played when a request to close the window is turned down.
const pc::Tone kBeep[] = {{1000, 25}, {2500, 15}, {1000, 25}};

// Whole seconds and the remainder are converted apart, because c * 1'000'000'000 would overflow 64
// bits once c passes about 18.4 billion, some 18 seconds of a counter running at 1 GHz.
std::uint64_t NowNs() {
  static const std::uint64_t kFreq = SDL_GetPerformanceFrequency();
  const std::uint64_t c = SDL_GetPerformanceCounter();
  return c / kFreq * 1'000'000'000ull + c % kFreq * 1'000'000'000ull / kFreq;
}

}  // namespace

// Gives the first retrace strictly after now_ns, counted from the epoch so that rounding and late
// wakes do not add up. With epoch 0, a time of exactly 14,285,714 gives 28,571,428; a time before
// the epoch gives the epoch itself.
std::uint64_t NextRetraceNs(std::uint64_t now_ns, std::uint64_t epoch_ns) {
  if (now_ns < epoch_ns) return epoch_ns;
  const std::uint64_t since = now_ns - epoch_ns;
  return epoch_ns + (since / kRetracePeriodNs + 1) * kRetracePeriodNs;
}

WindowBackend::~WindowBackend() {
  Restore();
}

bool WindowBackend::Open(const Options& options) {
  if (IsOpen()) return true;
  // Signals stay the program's own business; SDL would turn them into quits.
  SDL_SetHint(SDL_HINT_NO_SIGNAL_HANDLERS, "1");
  if (SDL_Init(SDL_INIT_VIDEO | SDL_INIT_EVENTS) != 0) {
    error_ = std::string("cannot start the video system: ") + SDL_GetError();
    return false;
  }
  scale_ = options.scale;
  // Without a given scale, takes the largest whole one that fits the usable desktop, at least 1.
  // For 1920x1080 that is min(1920 / 720, 1080 / 400) = 2.
  if (scale_ <= 0) {
    SDL_Rect usable{0, 0, kFrameWidth, kFrameHeight};
    if (SDL_GetDisplayUsableBounds(0, &usable) != 0) usable = {0, 0, kFrameWidth, kFrameHeight};
    scale_ = std::max(1, std::min(usable.w / kFrameWidth, usable.h / kFrameHeight));
  }
  window_ = SDL_CreateWindow(options.title.c_str(), SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED,
                             kFrameWidth * scale_, kFrameHeight * scale_, SDL_WINDOW_RESIZABLE);
  if (window_ == nullptr) {
    error_ = std::string("cannot open the window: ") + SDL_GetError();
    // Restore calls SDL_Quit only if there was a window, so this path has to do it itself.
    SDL_Quit();
    return false;
  }
  renderer_ = SDL_CreateRenderer(window_, -1, SDL_RENDERER_ACCELERATED);
  if (renderer_ == nullptr) renderer_ = SDL_CreateRenderer(window_, -1, SDL_RENDERER_SOFTWARE);
  if (renderer_ != nullptr) {
    // The logical size keeps drawing and mouse points in units of the 720x400 picture however the
    // window is resized; the whole-number scale keeps its pixels equally large.
    SDL_RenderSetLogicalSize(renderer_, kFrameWidth, kFrameHeight);
    SDL_RenderSetIntegerScale(renderer_, SDL_TRUE);
    texture_ = SDL_CreateTexture(renderer_, SDL_PIXELFORMAT_RGB888, SDL_TEXTUREACCESS_STREAMING,
                                 kFrameWidth, kFrameHeight);
  }
  if (renderer_ == nullptr || texture_ == nullptr) {
    error_ = std::string("cannot draw in the window: ") + SDL_GetError();
    Restore();
    return false;
  }
  SDL_StartTextInput();
  SDL_ShowCursor(SDL_ENABLE);
  OpenAudio();
  std::string signal_error;
  // Comes last of the steps that can fail; Restore then takes back the window, renderer and sound
  // already opened.
  signals_installed_ = process_signals::Install(signal_error);
  if (!signals_installed_) {
    error_ = signal_error;
    Restore();
    return false;
  }
  epoch_ns_ = NowNs();
  have_shown_ = false;
  return true;
}

void WindowBackend::OpenAudio() {
  // A machine without a sound card is no news for the terminal.
  QuietSoundLibrary();
  if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) return;  // no sound, nothing else lost
  SDL_AudioSpec want{};
  want.freq = 44100;
  want.format = AUDIO_S16SYS;
  want.channels = 1;
  want.samples = 512;
  SDL_AudioSpec have{};
  // No callback is set, so sound is pushed with SDL_QueueAudio. The device may choose another
  // frequency, which is why audio_rate_ is taken from have, not want.
  audio_ = SDL_OpenAudioDevice(nullptr, 0, &want, &have, SDL_AUDIO_ALLOW_FREQUENCY_CHANGE);
  if (audio_ == 0) {
    SDL_QuitSubSystem(SDL_INIT_AUDIO);
    return;
  }
  audio_rate_ = have.freq;
  // SDL opens a device paused; queued tones are not heard until this call.
  SDL_PauseAudioDevice(audio_, 0);
}

// May be called at any stage and more than once: each handle is tested and then cleared, so the
// destructor's call after an earlier one does nothing. What depends on the window goes before it,
// and SDL_Quit comes after the SDL objects.
void WindowBackend::Restore() {
  if (audio_ != 0) {
    // Let the last tones (the closing Beep) finish, but never wait long.
    const std::uint64_t give_up = SDL_GetTicks64() + 300;
    while (SDL_GetQueuedAudioSize(audio_) > 0 && SDL_GetTicks64() < give_up) SDL_Delay(5);
    SDL_CloseAudioDevice(audio_);
    audio_ = 0;
  }
  if (texture_ != nullptr) SDL_DestroyTexture(texture_);
  if (renderer_ != nullptr) SDL_DestroyRenderer(renderer_);
  const bool was_open = window_ != nullptr;
  if (window_ != nullptr) SDL_DestroyWindow(window_);
  texture_ = nullptr;
  renderer_ = nullptr;
  window_ = nullptr;
  if (was_open) SDL_Quit();
  if (signals_installed_) {
    process_signals::Uninstall();
    signals_installed_ = false;
  }
}

bool WindowBackend::CursorPhase(std::uint64_t now_ms) const {
  return (now_ms / kCursorBlinkHalfMs) % 2 == 0;
}

// Draws the display unless the picture and, where a cursor blinks, its phase are as last shown. A
// throttled call that comes too early returns without touching shown_, so the change still counts
// as new and a later call draws it.
void WindowBackend::Show(const pc::Display& display, bool throttled) {
  if (!IsOpen()) return;
  const std::uint64_t now = SDL_GetTicks64();
  const bool phase = CursorPhase(now);
  // The blink phase only matters while a cursor is there to blink.
  const bool blinking = display.Mode() == pc::VideoMode::kText80x25 && display.CursorVisible();
  if (have_shown_ && (phase == shown_phase_ || !blinking) && SameVgaPicture(display, shown_))
    return;
  if (throttled && have_shown_ && now - last_show_ms_ < kPollFrameMs) return;
  RenderVgaFrame(display, phase, frame_);
  // The pitch is four bytes a pixel, matching the texture's RGB888 format.
  SDL_UpdateTexture(texture_, nullptr, frame_.Data(), kFrameWidth * 4);
  SDL_SetRenderDrawColor(renderer_, 0, 0, 0, 255);
  SDL_RenderClear(renderer_);
  SDL_RenderCopy(renderer_, texture_, nullptr, nullptr);
  SDL_RenderPresent(renderer_);
  shown_ = display;
  shown_phase_ = phase;
  have_shown_ = true;
  last_show_ms_ = now;
  ++frames_shown;
}

void WindowBackend::HandleEvent(const SDL_Event& event) {
  switch (event.type) {
    case SDL_KEYDOWN: {
      const KeyDownResult r =
          MapKeyDown(event.key.keysym.scancode, event.key.keysym.sym, event.key.keysym.mod);
      if (r.kind == KeyDownResult::Kind::kKey) {
        inputs_.push_back(pc::Input::Key(r.key));
      } else if (r.kind == KeyDownResult::Kind::kBreak) {
        pc::CallBreakHandler();
      }
      break;
    }
    case SDL_TEXTINPUT:
      for (const pc::PcKey& k : MapTextInput(event.text.text)) inputs_.push_back(pc::Input::Key(k));
      break;
    case SDL_MOUSEBUTTONDOWN:
    case SDL_MOUSEBUTTONUP:
    case SDL_MOUSEMOTION:
    case SDL_MOUSEWHEEL:
      HandleMouse(event);
      break;
    case SDL_QUIT:
      // Closing is only asked for here; the beep tells the user it was refused.
      if (!RequestClose()) Sound(kBeep);
      break;
    case SDL_WINDOWEVENT:
      if (event.window.event == SDL_WINDOWEVENT_EXPOSED ||
          event.window.event == SDL_WINDOWEVENT_SIZE_CHANGED ||
          event.window.event == SDL_WINDOWEVENT_RESTORED) {
        // The window's contents may be lost though the display is unchanged, so Show must not skip
        // the next drawing.
        have_shown_ = false;
      }
      // A wheel event carries no cell, so the remembered one is cleared, lest later notches count
      // for a cell the pointer has left.
      if (event.window.event == SDL_WINDOWEVENT_LEAVE) {
        pointer_col_ = 0;
        pointer_row_ = 0;
      }
      break;
    default:
      break;
  }
}

// Follows the pointer even while reporting is off, so that the first wheel event after it is
// turned on has the right cell. Motion itself queues nothing.
void WindowBackend::HandleMouse(const SDL_Event& event) {
  if (event.type == SDL_MOUSEMOTION) {
    CellAt(event.motion.x, event.motion.y, pointer_col_, pointer_row_);
    return;
  }
  if (event.type == SDL_MOUSEWHEEL) {
    if (!mouse_on_) return;
    for (const pc::MouseEvent& ev : MapMouseWheel(event.wheel, pointer_col_, pointer_row_)) {
      inputs_.push_back(pc::Input::Mouse(ev));
    }
    return;
  }
  CellAt(event.button.x, event.button.y, pointer_col_, pointer_row_);
  pc::MouseEvent ev;
  if (mouse_on_ && MapMouseButton(event.button, ev)) inputs_.push_back(pc::Input::Mouse(ev));
}

std::size_t WindowBackend::KeysQueued() const {
  std::size_t n = 0;
  for (const pc::Input& in : inputs_) n += in.IsMouse() ? 0 : 1;
  return n;
}

// Drops mouse events up to the first key, for callers that take only keys; those behind that key
// stay queued.
void WindowBackend::DropMouseAhead() {
  while (!inputs_.empty() && inputs_.front().IsMouse()) inputs_.pop_front();
}

void WindowBackend::HandleSignals() {
  if (!signals_installed_ || !process_signals::Pending()) return;
  process_signals::Drain();
  // Interrupts are counted, so the break handler runs once for each one taken.
  for (int n = process_signals::TakeInterrupts(); n > 0; --n) pc::CallBreakHandler();
  if (process_signals::TakeStop()) {
    // Nothing to give back first: the window stays as it is while stopped.
    process_signals::StopSelf();
    have_shown_ = false;
  }
  // Whatever covered the window meanwhile is gone only once it is drawn.
  if (process_signals::TakeContinue()) have_shown_ = false;
}

void WindowBackend::PumpEvents() {
  if (!IsOpen()) return;
  HandleSignals();
  SDL_Event event;
  while (SDL_PollEvent(&event)) HandleEvent(event);
}

void WindowBackend::Present(const pc::Display& display) {
  PumpEvents();
  Show(display, false);
}

bool WindowBackend::KeyWaiting(const pc::Display& display) {
  PumpEvents();
  Show(display, true);
  DropMouseAhead();
  return !inputs_.empty();
}

// Draws before looking at the queue, so the screen is up to date even when a key typed ahead is
// returned at once.
pc::PcKey WindowBackend::ReadKey(const pc::Display& display) {
  for (;;) {
    PumpEvents();
    Show(display, false);
    DropMouseAhead();
    if (!inputs_.empty()) {
      const pc::PcKey key = inputs_.front().key;
      inputs_.pop_front();
      return key;
    }
    WaitEvent();
  }
}

bool WindowBackend::InputWaiting(const pc::Display& display) {
  PumpEvents();
  Show(display, true);
  return !inputs_.empty();
}

pc::Input WindowBackend::ReadInput(const pc::Display& display) {
  for (;;) {
    PumpEvents();
    Show(display, false);
    if (!inputs_.empty()) {
      const pc::Input in = inputs_.front();
      inputs_.pop_front();
      return in;
    }
    WaitEvent();
  }
}

void WindowBackend::WaitEvent() {
  if (!IsOpen()) {  // the window is gone: nothing can be typed any more
    std::fputs("grimwell: no keyboard attached\n", stderr);
    RunError(0);
  }
  // Sleep until an event comes or the cursor blinks.
  const std::uint64_t now = SDL_GetTicks64();
  // Always later than now, so the wait is never zero: were the half period 100 ms, a time of 250
  // would give 300 and a wait of 50.
  const std::uint64_t next_blink = (now / kCursorBlinkHalfMs + 1) * kCursorBlinkHalfMs;
  SDL_Event event;
  // The wait takes the event off SDL's queue, so it must be handled here or it would be lost.
  if (SDL_WaitEventTimeout(&event, static_cast<int>(next_blink - now))) HandleEvent(event);
}

void WindowBackend::Sound(std::span<const pc::Tone> tones) {
  // Recorded before the device is tested, so both are kept up even without sound.
  ++sounds_requested;
  last_tones.assign(tones.begin(), tones.end());
  if (audio_ == 0 || tones.empty()) return;
  const std::uint32_t queued = SDL_GetQueuedAudioSize(audio_);
  // The queue is measured in bytes, two a sample: at 44100 Hz the limit is 44 * 400 * 2 = 35200,
  // about 399 ms.
  if (queued > static_cast<std::uint32_t>(audio_rate_ / 1000 * kMaxQueuedMs * 2)) return;
  const std::vector<std::int16_t> samples =
      SquareWaves(tones.data(), tones.size(), audio_rate_, kAmplitude);
  if (samples.empty()) return;
  SDL_QueueAudio(audio_, samples.data(), static_cast<std::uint32_t>(samples.size() * 2));
}

// Waits in slices of at most 20 ms, so that signals, events and the cursor's blink are served
// meanwhile. Keys that come are left in inputs_ for the next read. A negative ms counts as 0,
// which still pumps and draws once.
void WindowBackend::Delay(const pc::Display& display, int ms) {
  const std::uint64_t end = SDL_GetTicks64() + static_cast<std::uint64_t>(std::max(ms, 0));
  for (;;) {
    PumpEvents();
    Show(display, false);
    const std::uint64_t now = SDL_GetTicks64();
    if (now >= end || !IsOpen()) break;
    SDL_Event event;
    if (SDL_WaitEventTimeout(&event, static_cast<int>(std::min<std::uint64_t>(end - now, 20)))) {
      HandleEvent(event);
    }
  }
}

void WindowBackend::WaitRetrace(const pc::Display& display) {
  PumpEvents();
  Show(display, false);
  // Taken after drawing, so a slow frame skips to the next retrace still ahead and does not try to
  // catch up.
  const std::uint64_t target = NextRetraceNs(NowNs(), epoch_ns_);
  for (;;) {
    const std::uint64_t now = NowNs();
    if (now >= target) break;
    const std::uint64_t left_ms = (target - now) / 1'000'000;
    // Sleeps one millisecond short, as SDL_Delay may overrun, then yields until the target: with
    // 14.2 ms left it sleeps 13.
    if (left_ms > 1) {
      SDL_Delay(static_cast<std::uint32_t>(left_ms - 1));
    } else {
      SDL_Delay(0);
    }
  }
}

}  // namespace grimwell::platform
