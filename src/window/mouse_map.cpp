/*
 * Turns SDL's button and wheel events into events placed in screen cells. A button event brings
 * its own point, which CellAt divides into a cell; for the wheel the caller passes the cell, so it
 * has to follow the pointer itself.
 */
#include "window/mouse_map.h"

#include "vga/vga_renderer.h"

namespace grimwell::platform {

void CellAt(int x, int y, int& col, int& row) {
  // Tested before dividing, since integer division rounds toward zero: x = -3 would otherwise land
  // in column 1.
  if (x < 0 || y < 0 || x >= kFrameWidth || y >= kFrameHeight) {
    col = 0;
    row = 0;
    return;
  }
  col = x / kCellWidth + 1;
  row = y / kCellHeight + 1;
}

bool MapMouseButton(const SDL_MouseButtonEvent& e, pc::MouseEvent& out) {
  switch (e.button) {
    case SDL_BUTTON_LEFT:
      out.button = pc::MouseButton::kLeftButton;
      break;
    case SDL_BUTTON_MIDDLE:
      out.button = pc::MouseButton::kMiddleButton;
      break;
    case SDL_BUTTON_RIGHT:
      out.button = pc::MouseButton::kRightButton;
      break;
    case SDL_BUTTON_X1:
    case SDL_BUTTON_X2:
      out.button = pc::MouseButton::kOther;
      break;
    default:
      return false;
  }
  out.action = e.state == SDL_PRESSED ? pc::MouseAction::kPress : pc::MouseAction::kRelease;
  CellAt(e.x, e.y, out.col, out.row);
  out.modifiers = 0;
  out.time_ms = e.timestamp;
  return true;
}

std::vector<pc::MouseEvent> MapMouseWheel(const SDL_MouseWheelEvent& e, int col, int row) {
  // The sign gives the direction and the size the number of events: -2 makes two kWheelDown
  // presses, 0 an empty list.
  int notches = e.y;
  if (e.direction == SDL_MOUSEWHEEL_FLIPPED) notches = -notches;
  pc::MouseEvent ev;
  ev.button = notches > 0 ? pc::MouseButton::kWheelUp : pc::MouseButton::kWheelDown;
  ev.action = pc::MouseAction::kPress;
  ev.col = col;
  ev.row = row;
  ev.time_ms = e.timestamp;
  return std::vector<pc::MouseEvent>(static_cast<std::size_t>(notches < 0 ? -notches : notches),
                                     ev);
}

}  // namespace grimwell::platform
