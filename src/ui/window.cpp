#include "ui/window.h"

#include <algorithm>
#include <new>

#include "platform/memory.h"
#include "ui/screen.h"

namespace grimwell {

Window::Window(std::int16_t x1, std::int16_t y1, std::int16_t x2, std::int16_t y2)
    : X1(x1), Y1(y1), X2(x2), Y2(y2), FrameChars(SingleFrame) {
  if (x2 - x1 < 1 || y2 - y1 < 1 || x1 < 1 || y1 < 1 || x2 > ScreenCols() || y2 > ScreenRows()) {
    Status = kViewBadRect;
  }
}

Window::~Window() {
  FreeSaved();
}

void Window::Show() {
  if (Saved) {
    Status = kViewAlreadySaved;
  } else {
    // The buffer always holds at least the two size bytes.
    const std::int32_t size = std::max<std::int32_t>(SaveSize(X1, Y1, X2, Y2), 2);
    auto& memory = platform::TheMemory();
    if (memory.LargestFreeBlock() < size || !memory.Take(size)) {
      Status = kViewNoMemory;
    } else {
      Saved.reset(new (std::nothrow) std::uint8_t[static_cast<std::size_t>(size)]);
      if (!Saved) {
        memory.Give(size);
        Status = kViewNoMemory;
      } else {
        SavedBytes = size;
        SaveRect(X1, Y1, X2, Y2, {Saved.get(), static_cast<std::size_t>(SavedBytes)});
      }
    }
  }
  if (Visible && OnScreen()) DrawBox(Title, FrameChars, X1, Y1, X2, Y2, FrameColour);
}

void Window::Clear() {
  FillRect(static_cast<std::int16_t>(X1 + 1), static_cast<std::int16_t>(Y1 + 1),
           static_cast<std::int16_t>(X2 - 1), static_cast<std::int16_t>(Y2 - 1), TextColour);
}

void Window::Hide() {
  if (!Saved) {
    Status = kViewNothingSaved;
    return;
  }
  RestoreRect(X1, Y1, {Saved.get(), static_cast<std::size_t>(SavedBytes)});
  FreeSaved();
}

void Window::HandleEvent(Event&) {}

void Window::Draw() {
  if (OnScreen()) DrawFrame(Title, FrameChars, X1, Y1, X2, Y2, FrameColour);
}

bool Window::OnScreen() const {
  return X1 >= 1 && Y1 >= 1 && X2 <= ScreenCols() && Y2 <= ScreenRows();
}

ViewStatus Window::TakeStatus() {
  const ViewStatus s = Status;
  Status = kViewOk;
  return s;
}

void Window::SetActive(std::uint8_t b) {
  Active = b;
  if (b == 1) FrameChars = DoubleFrame;
  if (b == 0) FrameChars = SingleFrame;
}

bool Window::Covers(int col, int row) const {
  return Visible != 0 && Active != 0 && col >= X1 && col <= X2 && row >= Y1 && row <= Y2;
}

void Window::GetBounds(std::int16_t& x1, std::int16_t& y1, std::int16_t& x2,
                       std::int16_t& y2) const {
  x1 = X1;
  y1 = Y1;
  x2 = X2;
  y2 = Y2;
}

void Window::FreeSaved() {
  if (!Saved) return;
  Saved.reset();
  platform::TheMemory().Give(SavedBytes);
  SavedBytes = 0;
}

}  // namespace grimwell
