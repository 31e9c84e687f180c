// Mouse events, as the backends report them beside keys: a button pressed
// or released, or one notch of the wheel, at a cell of the screen.
#pragma once

#include <cstdint>

#include "pc/keys.h"

namespace grimwell::pc {

enum class MouseButton : std::uint8_t {
  kLeftButton,
  kMiddleButton,
  kRightButton,
  kWheelUp,
  kWheelDown,
  kWheelLeft,
  kWheelRight,
  kOther,    // the extra buttons (8 to 11)
  kUnnamed,  // a release that does not say which button went up
};

enum class MouseAction : std::uint8_t {
  kPress,    // a button went down, or the wheel turned one notch
  kRelease,  // a button went up
  kMotion,   // the pointer moved (with a button held)
};

// Modifier bits a report may carry.
inline constexpr std::uint8_t kMouseShift = 1;
inline constexpr std::uint8_t kMouseAlt = 2;
inline constexpr std::uint8_t kMouseCtrl = 4;

struct MouseEvent {
  MouseButton button = MouseButton::kLeftButton;
  MouseAction action = MouseAction::kPress;
  // The cell, 1-based. A key parser gives the terminal's own cells; a
  // backend gives cells of the 80x25 screen, 0 and 0 for a point off it (or
  // one the report could not say).
  int col = 0;
  int row = 0;
  std::uint8_t modifiers = 0;
  // When it happened, in milliseconds on the backend's clock.
  std::int64_t time_ms = 0;

  friend bool operator==(const MouseEvent&, const MouseEvent&) = default;
};

// What a backend reads: one whole key or one mouse event.
struct Input {
  enum class Kind : std::uint8_t { kKey, kMouse };
  Kind kind = Kind::kKey;
  PcKey key;
  MouseEvent mouse;

  static Input Key(PcKey k) { return Input{Kind::kKey, k, MouseEvent{}}; }
  static Input Mouse(const MouseEvent& m) { return Input{Kind::kMouse, PcKey{}, m}; }
  bool IsMouse() const { return kind == Kind::kMouse; }

  friend bool operator==(const Input&, const Input&) = default;
};

}  // namespace grimwell::pc
