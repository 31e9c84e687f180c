// terminal_tryout: a look at the terminal backend on a real terminal. It
// draws boxes and lines of code page 437 characters in several attributes,
// shows the code of every key it reads and the last mouse event (in cells of
// the screen), and quits on Esc.
//   Ins  switches the cursor between underline and block
//   P    switches between the VGA colours and a softer palette
//   B    rings the bell
//   Ctrl-C counts a break (and rings the bell)
#include <cstdio>
#include <string>

#include "pc/break_keys.h"
#include "pc/display.h"
#include "pc/keys.h"
#include "pc/machine.h"
#include "terminal/terminal_backend.h"

namespace {

using grimwell::pc::Display;
using grimwell::pc::PcKey;
using grimwell::pc::TheDisplay;

// Kept apart from State: OnBreak raises it and DrawState shows it beside the bell count.
int breaks = 0;

constexpr grimwell::pc::Tone kBeep[] = {{1000, 25}, {2500, 15}, {1000, 25}};

// Columns and rows count from 1. Text running past the right edge is cut off, not wrapped, but
// that is the only bound checked, so the starting column and the row must already be on the
// screen. Reading s as unsigned char keeps codes from 0x80 up, such as 0xDB, as positive character
// codes.
void Put(int col, int row, std::uint8_t attr, const std::string& s) {
  Display& d = TheDisplay();
  for (unsigned char c : s) {
    if (col > Display::kCols) break;
    d.At(col, row) = {c, attr};
    ++col;
  }
}

// Both corners are included: Fill(3, 18, 78, 22, ...) covers 76 columns by 5 rows. If an end lies
// before its start, nothing is drawn.
void Fill(int x1, int y1, int x2, int y2, std::uint8_t ch, std::uint8_t attr) {
  for (int y = y1; y <= y2; ++y)
    for (int x = x1; x <= x2; ++x) TheDisplay().At(x, y) = {ch, attr};
}

// Draws a box with a title centred on its top line. frame holds eight
// characters: top left, across, top right, down, bottom left, bottom right
// and the marks either side of the title.
void Box(int x1, int y1, int x2, int y2, const char* frame, const std::string& title,
         std::uint8_t attr) {
  // Plain char may be signed, which would turn 0xC9 into a negative number, so each frame
  // character is cast before it goes into a cell.
  const auto f = [frame](int i) { return static_cast<std::uint8_t>(frame[i]); };
  Fill(x1 + 1, y1 + 1, x2 - 1, y2 - 1, ' ', attr);
  Display& d = TheDisplay();
  for (int x = x1 + 1; x < x2; ++x) d.At(x, y1) = d.At(x, y2) = {f(1), attr};
  for (int y = y1 + 1; y < y2; ++y) d.At(x1, y) = d.At(x2, y) = {f(3), attr};
  d.At(x1, y1) = {f(0), attr};
  d.At(x2, y1) = {f(2), attr};
  d.At(x1, y2) = {f(4), attr};
  d.At(x2, y2) = {f(5), attr};
  // The two marks count towards the width. For "Keys" between columns 2 and 79 that is 6
  // characters: 2 + 77 / 2 - 6 / 2 = 37, so it covers columns 37 to 42. The title is not clipped
  // to the box, so it must be short enough to leave the corners alone.
  const int start = x1 + (x2 - x1) / 2 - static_cast<int>(title.size() + 2) / 2;
  Put(start, y1, attr, std::string(1, frame[6]) + title + std::string(1, frame[7]));
}

// The order is the one Box indexes by. The last two characters are line ends that join the top
// line to the title on its left and right.
const char kDouble[] = "\xC9\xCD\xBB\xBA\xC8\xBC\xB5\xC6";
const char kSingle[] = "\xDA\xC4\xBF\xB3\xC0\xD9\xB4\xC3";

// Pads to two digits, so for values below 16 substr(1) of the result is the single hex digit, as
// DrawStatic uses it.
std::string Hex(int v) {
  char buf[8];
  std::snprintf(buf, sizeof buf, "%02X", v);
  return buf;
}

std::string KeyName(const PcKey& k) {
  if (!k.Extended()) {
    switch (k.code) {
      case 8:
        return "Backspace";
      case 9:
        return "Tab";
      case 13:
        return "Enter";
      case 25:
        return "Ctrl-Y";
      case 27:
        return "Esc";
      default:
        // Control codes map to letters by adding '@': code 1 gives Ctrl-A. Codes 8, 9 and 13 would
        // come out as Ctrl-H, Ctrl-I and Ctrl-M, which is why they are named before this.
        if (k.code < 32) return "Ctrl-" + std::string(1, static_cast<char>('@' + k.code));
        return "'" + std::string(1, static_cast<char>(k.code)) + "'";
    }
  }
  // Extended keys are told apart by their scan code alone.
  switch (k.scan) {
    case 0x48:
      return "Up";
    case 0x50:
      return "Down";
    case 0x4B:
      return "Left";
    case 0x4D:
      return "Right";
    case 0x49:
      return "PgUp";
    case 0x51:
      return "PgDn";
    case 0x47:
      return "Home";
    case 0x4F:
      return "End";
    case 0x52:
      return "Ins";
    case 0x53:
      return "Del";
    default:
      // Scan codes 0x3B to 0x44 are consecutive, so 0x3B gives F1 and 0x44 gives F10.
      if (k.scan >= 0x3B && k.scan <= 0x44) return "F" + std::to_string(k.scan - 0x3A);
      return "two-code";
  }
}

const grimwell::pc::Rgb6 kSoft[16] = {{0, 0, 0},    {18, 28, 40}, {22, 39, 22}, {30, 45, 46},
                                      {44, 15, 15}, {34, 18, 34}, {44, 27, 7},  {44, 41, 38},
                                      {34, 34, 34}, {27, 27, 52}, {15, 47, 15}, {30, 47, 58},
                                      {58, 22, 30}, {55, 40, 55}, {58, 48, 0},  {53, 61, 53}};

const char* ButtonName(grimwell::pc::MouseButton b) {
  using grimwell::pc::MouseButton;
  switch (b) {
    case MouseButton::kLeftButton:
      return "left";
    case MouseButton::kMiddleButton:
      return "middle";
    case MouseButton::kRightButton:
      return "right";
    case MouseButton::kWheelUp:
      return "wheel up";
    case MouseButton::kWheelDown:
      return "wheel down";
    case MouseButton::kUnnamed:
      return "button";
    default:
      return "other";
  }
}

std::string MouseText(const grimwell::pc::MouseEvent& m) {
  using grimwell::pc::MouseAction;
  const char* action = m.action == MouseAction::kPress     ? "press"
                       : m.action == MouseAction::kRelease ? "release"
                                                           : "motion";
  return std::string(ButtonName(m.button)) + " " + action + " " + std::to_string(m.col) + "," +
         std::to_string(m.row);
}

// What the main loop gathers from input and DrawState shows. An empty last_name means no key has
// been read yet, and DrawState then leaves out the brackets.
struct State {
  std::string history;
  std::string mouse = "none";
  std::string last = "none yet";
  std::string last_name;
  bool block = false;
  bool soft = false;
  int bells = 0;
};

// Paints everything that stays put, so main calls it once, before the first DrawState. The
// backdrop comes first because the rest is drawn over it.
void DrawStatic() {
  Display& d = TheDisplay();
  Fill(1, 1, 80, 25, 0xB1, 0x01);
  Put(1, 1, 0x70, std::string(80, ' '));
  Put(2, 1, 0x70, "Terminal tryout");
  Put(25, 1, 0x74, "Esc quits  Ins cursor  P palette  B bell  Ctrl-C break");

  Box(2, 3, 40, 12, kDouble, "Code page 437", 0x1F);
  for (int r = 0; r < 8; ++r) {
    // Rows start at 0x80, 0x90 and so on up to 0xF0. The characters sit in every second column, 8
    // to 38, inside the border at 40.
    const int base = 0x80 + r * 16;
    Put(4, 4 + r, 0x1E, Hex(base));
    for (int i = 0; i < 16; ++i)
      d.At(8 + i * 2, 4 + r) = {static_cast<std::uint8_t>(base + i), 0x1F};
  }
  Box(42, 3, 79, 12, kSingle, "Low codes", 0x4E);
  for (int r = 0; r < 8; ++r) {
    const int base = r * 16;
    Put(44, 4 + r, 0x4F, Hex(base));
    for (int i = 0; i < 16; ++i)
      d.At(48 + i * 2, 4 + r) = {static_cast<std::uint8_t>(base + i), 0x4E};
  }

  Put(2, 14, 0x07, " Backgrounds ");
  for (int i = 0; i < 16; ++i) {
    // The high four bits are the background and the low four the text colour. Text is colour 15,
    // except on background 15, where it would vanish, so 0 is used: 4 gives 0x4F, 15 gives 0xF0.
    const auto attr = static_cast<std::uint8_t>((i << 4) | (i == 15 ? 0 : 15));
    Put(15 + i * 4, 14, attr, " " + Hex(i).substr(1) + "  ");
  }
  Put(2, 15, 0x07, " Foregrounds ");
  for (int i = 0; i < 16; ++i) {
    Put(15 + i * 4, 15, static_cast<std::uint8_t>(i), "\xDB" + Hex(i).substr(1) + "\xDB ");
  }
  Box(2, 17, 79, 23, kSingle, "Keys", 0x1F);
  Put(1, 25, 0x30, std::string(80, ' '));
  Put(3, 25, 0x30, "\xAF Shade, boxes, bars \xAE");
}

// Redraws the inside of the Keys box and sets the cursor and palette again from s. Clearing first
// keeps the tail of a longer earlier text from showing.
void DrawState(const State& s, const grimwell::platform::TerminalBackend& backend) {
  Display& d = TheDisplay();
  Fill(3, 18, 78, 22, ' ', 0x1F);
  std::string last = "Last key: " + s.last;
  if (!s.last_name.empty()) last += "  (" + s.last_name + ")";
  Put(4, 18, 0x1E, last);
  Put(4, 19, 0x1F, "History: " + s.history);
  Put(4, 20, 0x1F,
      "Breaks: " + std::to_string(breaks) + "  Bells: " + std::to_string(s.bells) + "  Cursor: " +
          (s.block ? "block" : "underline") + "  Palette: " + (s.soft ? "soft" : "VGA"));
  // Indexed by the value of Colours(), so the order must follow that enum.
  const char* modes[] = {"24-bit", "256", "16", "8", "none"};
  const auto size = backend.Size();
  Put(4, 21, 0x17,
      std::string("Colour: ") + modes[static_cast<int>(backend.Colours())] +
          "  Terminal: " + std::to_string(size.cols) + "x" + std::to_string(size.rows) +
          "  IsVga: " + (backend.IsVga() ? "yes" : "no") + "  Mouse: " + s.mouse);
  Put(4, 22, 0x1B, "Type here \x10");
  // The prompt fills columns 4 to 14, so the cursor stands one blank after it.
  d.SetCursorPos(16, 22);
  d.SetCursorVisible(true);
  if (s.block) {
    d.SetCursorShape(0, 15);
  } else {
    d.SetCursorShape(6, 7);
  }
  // All sixteen colours are loaded on every redraw, so flipping soft is all the P key has to do.
  for (int i = 0; i < 16; ++i) {
    const auto& c = s.soft ? kSoft[i] : Display::DefaultDac(i);
    d.SetDac(i, c.r, c.g, c.b);
  }
}

// Global because the break handler takes no arguments and still needs the state and the backend.
struct Run {
  State state;
  grimwell::platform::TerminalBackend* backend = nullptr;
};
Run run;

// Counts a break, beeps and redraws the state: the break handler runs in
// the main flow, so it may draw.
void OnBreak() {
  // Only breaks goes up here; the bell count is for the B key, though both sound the same beep.
  ++breaks;
  grimwell::pc::Sound(kBeep);
  DrawState(run.state, *run.backend);
}

}  // namespace

int main() {
  grimwell::platform::TerminalBackend backend;
  std::string error;
  if (!backend.Start(error)) {
    std::fprintf(stderr, "terminal_tryout: %s\n", error.c_str());
    return 1;
  }
  grimwell::pc::InstallBackend(&backend);
  // Must be set before the break handler is installed, since OnBreak dereferences it unchecked.
  run.backend = &backend;
  grimwell::pc::SetBreakHandler(OnBreak);
  grimwell::pc::SetMouseReporting(true);

  State& state = run.state;
  DrawStatic();
  DrawState(state, backend);
  for (;;) {
    // Waiting this way keeps the size line up to date while the terminal is
    // resized.
    while (!grimwell::pc::InputWaiting()) {
      DrawState(state, backend);
      grimwell::pc::Delay(50);
    }
    const grimwell::pc::Input in = grimwell::pc::ReadInput();
    if (in.IsMouse()) {
      state.mouse = MouseText(in.mouse);
      DrawState(state, backend);
      continue;
    }
    const PcKey key = in.key;
    // Tested before anything is recorded, so Esc never appears in the history.
    if (key == grimwell::pc::kEsc) break;
    state.last = Hex(key.code) + " " + Hex(key.scan);
    state.last_name = KeyName(key);
    state.history += state.last + " ";
    // An entry is normally six characters, two hex pairs and two spaces, so 60 characters hold the
    // last ten keys and the oldest is dropped from the front.
    if (state.history.size() > 60) state.history.erase(0, state.history.size() - 60);
    if (key == grimwell::pc::kIns) state.block = !state.block;
    if (key.code == 'p' || key.code == 'P') state.soft = !state.soft;
    if (key.code == 'b' || key.code == 'B') {
      ++state.bells;
      grimwell::pc::Sound(kBeep);
    }
    DrawState(state, backend);
  }
  // The backend is a local of main, so it is uninstalled before it is restored and goes out of
  // scope.
  grimwell::pc::InstallBackend(nullptr);
  backend.Restore();
  return 0;
}
