#include "web/web_backend.h"

#include <emscripten.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>

#include "base/cp437.h"
#include "pc/break_keys.h"

namespace grimwell::platform {
namespace {

constexpr double kRetracePeriodMs = 1000.0 / 70;
// A poll for a key (a long command asking whether Esc came) gives the
// browser its turn at most this often.
constexpr double kPollYieldMs = 40;
// The clock is a call out to JavaScript, dearer than the work between two
// polls of a grep (the test of one spell). Polls read it every
// clock_stride_-th time: the stride doubles (up to kMaxClockStride) while
// that many polls come within kQuickPollsMs, and is one again as soon as
// they do not, so a turn comes late by at most a few polls' time. After the
// browser's turn the clock is read at each poll again.
constexpr double kQuickPollsMs = 1;
constexpr int kMaxClockStride = 64;

// What the page queues, as TakeInput hands it over.
enum PageInputKind : int {
  kNoInput = 0,
  kPageKey = 1,    // a[1] the code, a[2] the scan code
  kPageChar = 2,   // a[1] a Unicode character
  kPageBreak = 3,  // Ctrl-C or Ctrl-Break
  kPageMouse = 4,  // a[1] button, a[2] action, a[3] column, a[4] row, a[5] time
};

// clang-format off
EM_JS(int, PageTakeInput, (int* out), {
  return Module.grimwellPage.takeInput(out);
});
EM_ASYNC_JS(void, PageWaitInput, (double timeout_ms), {
  await Module.grimwellPage.waitInput(timeout_ms);
});
EM_ASYNC_JS(void, PageYield, (), {
  await Module.grimwellPage.yieldTurn();
});
EM_ASYNC_JS(void, PageSleep, (double ms), {
  await new Promise(resolve => setTimeout(resolve, ms));
});
EM_ASYNC_JS(void, PagePersist, (), {
  await Module.grimwellPage.persist();
});
// Hands the page a frame: the rows top to bottom (exclusive) of the picture
// are those that changed, and text is null when it is as sent before.
EM_JS(void, PagePresent, (const void* rgba, int top, int bottom, const char* text, int text_size,
                          int cursor_row, int graphics), {
  Module.grimwellPage.present(rgba, top, bottom, text ? UTF8ToString(text, text_size) : null,
                              cursor_row, graphics !== 0);
});
EM_JS(void, PageSound, (const int* tones, int count), {
  Module.grimwellPage.sound(tones, count);
});
EM_JS(char*, PageTakeToolRequest, (), {
  const request = Module.grimwellPage.takeToolRequest();
  if (request === null) return 0;
  const size = lengthBytesUTF8(request) + 1;
  const text = _malloc(size);
  stringToUTF8(request, text, size);
  return text;
});
EM_JS(void, PageToolDone, (const char* answer), {
  Module.grimwellPage.toolDone(UTF8ToString(answer));
});
EM_JS(void, PageCodePage, (const std::uint32_t* table, int count), {
  Module.grimwellPage.setCodePage(table, count);
});
EM_JS(void, PageStatusChanged, (int loaded, int tagged, int close_allowed), {
  Module.grimwellPage.status(loaded, tagged, close_allowed !== 0);
});
// clang-format on

double NowMs() {
  return emscripten_get_now();
}

bool CursorPhase(double now_ms) {
  return static_cast<long long>(now_ms / kCursorBlinkHalfMs) % 2 == 0;
}

// Writes the 80x25 screen into text, a line a row, each code as the
// character shown.
void ScreenText(const pc::Display& display, std::string& text) {
  text.clear();
  for (int row = 1; row <= pc::Display::kRows; ++row) {
    for (int col = 1; col <= pc::Display::kCols; ++col) {
      text += Cp437ToUtf8(display.At(col, row).ch);
    }
    text.push_back('\n');
  }
}

}  // namespace

void WebBackend::TakePageInput() {
  int a[6] = {};
  for (;;) {
    const int kind = PageTakeInput(a);
    if (kind == kNoInput) return;
    switch (kind) {
      case kPageKey:
        inputs_.push_back(pc::Input::Key(
            pc::PcKey{static_cast<std::uint8_t>(a[1]), static_cast<std::uint8_t>(a[2])}));
        break;
      case kPageChar: {
        const int code = UnicodeToCp437(static_cast<char32_t>(a[1]));
        if (code > 0)
          inputs_.push_back(pc::Input::Key(pc::CharKey(static_cast<std::uint8_t>(code))));
        break;
      }
      case kPageBreak:
        pc::CallBreakHandler();
        break;
      case kPageMouse:
        if (mouse_on_) {
          pc::MouseEvent ev;
          ev.button = static_cast<pc::MouseButton>(a[1]);
          ev.action = static_cast<pc::MouseAction>(a[2]);
          ev.col = a[3];
          ev.row = a[4];
          ev.time_ms = a[5];
          inputs_.push_back(pc::Input::Mouse(ev));
        }
        break;
      default:
        break;
    }
  }
}

void WebBackend::SendCodePage() {
  std::uint32_t table[256];
  for (int code = 0; code < 256; ++code) {
    table[code] = static_cast<std::uint32_t>(Cp437ToUnicode(static_cast<std::uint8_t>(code)));
  }
  PageCodePage(table, 256);
}

void WebBackend::Show(const pc::Display& display) {
  if (!have_shown_) SendCodePage();
  const bool phase = CursorPhase(NowMs());
  const bool blinking = display.Mode() == pc::VideoMode::kText80x25 && display.CursorVisible();
  if (have_shown_ && (phase == shown_phase_ || !blinking) && SameVgaPicture(display, shown_))
    return;
  RenderVgaFrame(display, phase, frame_);
  // The canvas takes red, green, blue and alpha in that order of bytes.
  const std::size_t pixels = static_cast<std::size_t>(kFrameWidth) * kFrameHeight;
  const bool fresh = rgba_.size() != pixels;
  rgba_.resize(pixels);
  const std::uint32_t* in = frame_.Data();
  int top = fresh ? 0 : kFrameHeight;
  int bottom = fresh ? kFrameHeight : 0;
  for (int y = 0; y < kFrameHeight; ++y) {
    std::uint32_t* row = rgba_.data() + static_cast<std::size_t>(y) * kFrameWidth;
    const std::uint32_t* from = in + static_cast<std::size_t>(y) * kFrameWidth;
    std::uint32_t differs = 0;
    for (int x = 0; x < kFrameWidth; ++x) {
      const std::uint32_t c = from[x];
      const std::uint32_t out =
          0xFF000000u | ((c & 0xFFu) << 16) | (c & 0xFF00u) | ((c >> 16) & 0xFFu);
      differs |= out ^ row[x];
      row[x] = out;
    }
    if (differs != 0) {
      top = std::min(top, y);
      bottom = y + 1;
    }
  }
  if (top >= bottom) top = bottom = 0;
  const bool graphics = display.Mode() == pc::VideoMode::kGraphics320x200;
  if (graphics) {
    text_.clear();
  } else {
    ScreenText(display, text_);
  }
  const bool text_changed = !have_shown_ || graphics != shown_graphics_ || text_ != shown_text_;
  const int cursor_row = !graphics && display.CursorVisible() ? display.CursorRow() : 0;
  PagePresent(rgba_.data(), top, bottom, text_changed ? text_.data() : nullptr,
              static_cast<int>(text_.size()), cursor_row, graphics ? 1 : 0);
  if (text_changed) shown_text_ = text_;
  shown_graphics_ = graphics;
  shown_ = display;
  shown_phase_ = phase;
  have_shown_ = true;
}

void WebBackend::SendStatus() {
  if (!status_source_) return;
  const PageStatus now = status_source_();
  if (status_sent_ && now == sent_status_) return;
  PageStatusChanged(now.loaded, now.tagged, now.close_allowed ? 1 : 0);
  sent_status_ = now;
  status_sent_ = true;
}

void WebBackend::RunPageTools() {
  for (;;) {
    char* request = PageTakeToolRequest();
    if (request == nullptr) return;
    const std::string text(request);
    std::free(request);
    const std::string answer = tool_runner_ ? tool_runner_(text) : std::string("1\n");
    PageToolDone(answer.c_str());
  }
}

void WebBackend::TurnTaken() {
  last_yield_ms_ = last_clock_ms_ = NowMs();
  clock_stride_ = 1;
  polls_unclocked_ = 0;
}

void WebBackend::PollTurn(const pc::Display& display) {
  if (++polls_unclocked_ < clock_stride_) return;
  polls_unclocked_ = 0;
  const double now = NowMs();
  clock_stride_ =
      now - last_clock_ms_ < kQuickPollsMs ? std::min(clock_stride_ * 2, kMaxClockStride) : 1;
  last_clock_ms_ = now;
  if (now - last_yield_ms_ < kPollYieldMs) return;
  Show(display);
  SendStatus();
  PageYield();
  TurnTaken();
  TakePageInput();
}

void WebBackend::WaitInput(const pc::Display& display) {
  PagePersist();
  Show(display);
  SendStatus();
  const double now = NowMs();
  const double next_blink = (std::floor(now / kCursorBlinkHalfMs) + 1) * kCursorBlinkHalfMs;
  PageWaitInput(next_blink - now);
  TurnTaken();
  RunPageTools();
}

void WebBackend::DropMouseAhead() {
  while (!inputs_.empty() && inputs_.front().IsMouse()) inputs_.pop_front();
}

void WebBackend::Present(const pc::Display& display) {
  TakePageInput();
  Show(display);
  PollTurn(display);
}

bool WebBackend::KeyWaiting(const pc::Display& display) {
  PollTurn(display);
  DropMouseAhead();
  return !inputs_.empty();
}

pc::PcKey WebBackend::ReadKey(const pc::Display& display) {
  for (;;) {
    TakePageInput();
    DropMouseAhead();
    if (!inputs_.empty()) {
      Show(display);
      const pc::PcKey key = inputs_.front().key;
      inputs_.pop_front();
      return key;
    }
    WaitInput(display);
  }
}

bool WebBackend::InputWaiting(const pc::Display& display) {
  PollTurn(display);
  return !inputs_.empty();
}

pc::Input WebBackend::ReadInput(const pc::Display& display) {
  for (;;) {
    TakePageInput();
    if (!inputs_.empty()) {
      Show(display);
      const pc::Input in = inputs_.front();
      inputs_.pop_front();
      return in;
    }
    WaitInput(display);
  }
}

void WebBackend::Sound(std::span<const pc::Tone> tones) {
  std::vector<int> flat;
  flat.reserve(tones.size() * 2);
  for (const pc::Tone& t : tones) {
    flat.push_back(t.hz);
    flat.push_back(t.ms);
  }
  if (!flat.empty()) PageSound(flat.data(), static_cast<int>(tones.size()));
}

void WebBackend::Delay(const pc::Display& display, int ms) {
  const double end = NowMs() + std::max(ms, 0);
  for (;;) {
    TakePageInput();
    Show(display);
    const double now = NowMs();
    if (now >= end) break;
    PageSleep(std::min(end - now, 20.0));
  }
  TurnTaken();
}

void WebBackend::WaitRetrace(const pc::Display& display) {
  TakePageInput();
  Show(display);
  const double now = NowMs();
  if (epoch_ms_ < 0) epoch_ms_ = now;
  const double target =
      epoch_ms_ + (std::floor((now - epoch_ms_) / kRetracePeriodMs) + 1) * kRetracePeriodMs;
  PageSleep(target - now);
  TurnTaken();
}

void WebBackend::Restore() {
  PagePersist();
}

}  // namespace grimwell::platform
