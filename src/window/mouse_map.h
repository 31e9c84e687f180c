// SDL mouse events to mouse events in cells of the screen, as pure
// functions. SDL gives points of the 720x400 picture (the renderer has that
// logical size); cell = point / (9, 16), from 1. A point off the picture
// (the black border of a window of another shape) is cell 0, 0.
#pragma once

#include <SDL.h>

#include <vector>

#include "pc/mouse.h"

namespace grimwell::platform {

// Sets col and row to the cell under a point of the picture, 0 and 0 off it.
void CellAt(int x, int y, int& col, int& row);

// Maps a button going down or up; returns false for an event of no button
// the system knows.
bool MapMouseButton(const SDL_MouseButtonEvent& e, pc::MouseEvent& out);

// Returns one event per notch of the wheel, over the cell the pointer is in.
std::vector<pc::MouseEvent> MapMouseWheel(const SDL_MouseWheelEvent& e, int col, int row);

}  // namespace grimwell::platform
