/*
 * Puts a framed rectangle on the screen and can give back what it covered. Show reserves memory,
 * saves the cells below and draws the box; Hide writes them back and frees the copy. Problems are
 * noted in status_ until TakeStatus collects and clears it. Each window restores its own copy, so
 * overlapping windows must be hidden in reverse order of showing.
 */
#include "ui/window.h"

#include <algorithm>
#include <new>

#include "pc/memory.h"
#include "ui/screen.h"

namespace grimwell {

Window::Window(std::int16_t x1, std::int16_t y1, std::int16_t x2, std::int16_t y2)
    : x1_(x1), y1_(y1), x2_(x2), y2_(y2), frame_chars_(kSingleFrame) {
  // The smallest rectangle accepted is 2 by 2, all frame. A bad one still yields an object.
  if (x2 - x1 < 1 || y2 - y1 < 1 || x1 < 1 || y1 < 1 || x2 > ScreenCols() || y2 > ScreenRows()) {
    status_ = ViewStatus::kBadRectOrListNoMemory;
  }
}

Window::~Window() {
  // Frees the copy without restoring it; call Hide first to remove the box.
  FreeSaved();
}

void Window::Show() {
  // Saving again would replace the background with the window's own picture, so a repeated Show
  // keeps the first copy and just redraws.
  if (saved_) {
    status_ = ViewStatus::kAlreadySavedOrListNoCurrent;
  } else {
    // The buffer always holds at least the two size bytes.
    const std::int32_t size = std::max<std::int32_t>(SaveSize(x1_, y1_, x2_, y2_), 2);
    auto& memory = pc::TheMemory();
    if (memory.LargestFreeBlock() < size || !memory.Take(size)) {
      status_ = ViewStatus::kNoMemory;
    } else {
      saved_.reset(new (std::nothrow) std::uint8_t[static_cast<std::size_t>(size)]);
      if (!saved_) {
        // Each successful Take needs one Give of the same size: here if allocation fails,
        // otherwise in FreeSaved.
        memory.Give(size);
        status_ = ViewStatus::kNoMemory;
      } else {
        saved_bytes_ = size;
        SaveRect(x1_, y1_, x2_, y2_, {saved_.get(), static_cast<std::size_t>(saved_bytes_)});
      }
    }
  }
  // Reached even when nothing could be saved; Hide then cannot remove the box.
  if (visible_ && OnScreen()) DrawBox(title_, frame_chars_, x1_, y1_, x2_, y2_, frame_colour_);
}

void Window::Clear() {
  FillRect(static_cast<std::int16_t>(x1_ + 1), static_cast<std::int16_t>(y1_ + 1),
           static_cast<std::int16_t>(x2_ - 1), static_cast<std::int16_t>(y2_ - 1), text_colour_);
}

void Window::Hide() {
  if (!saved_) {
    status_ = ViewStatus::kNothingSaved;
    return;
  }
  RestoreRect(x1_, y1_, {saved_.get(), static_cast<std::size_t>(saved_bytes_)});
  FreeSaved();
}

void Window::HandleEvent(Event&) {}

void Window::Draw() {
  if (OnScreen()) DrawFrame(title_, frame_chars_, x1_, y1_, x2_, y2_, frame_colour_);
}

bool Window::OnScreen() const {
  return x1_ >= 1 && y1_ >= 1 && x2_ <= ScreenCols() && y2_ <= ScreenRows();
}

ViewStatus Window::TakeStatus() {
  const ViewStatus s = status_;
  status_ = ViewStatus::kOk;
  return s;
}

void Window::SetActive(std::uint8_t b) {
  active_ = b;
  if (b == 1) frame_chars_ = kDoubleFrame;
  if (b == 0) frame_chars_ = kSingleFrame;
}

bool Window::Covers(int col, int row) const {
  return visible_ != 0 && active_ != 0 && col >= x1_ && col <= x2_ && row >= y1_ && row <= y2_;
}

void Window::GetBounds(std::int16_t& x1, std::int16_t& y1, std::int16_t& x2,
                       std::int16_t& y2) const {
  x1 = x1_;
  y1 = y1_;
  x2 = x2_;
  y2 = y2_;
}

void Window::FreeSaved() {
  if (!saved_) return;
  saved_.reset();
  pc::TheMemory().Give(saved_bytes_);
  saved_bytes_ = 0;
}

}  // namespace grimwell
