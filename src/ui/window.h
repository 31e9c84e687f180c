// Window: a framed, titled rectangle of the screen that saves what lies
// beneath it when it is shown and puts it back when it is hidden. Every view
// of the system (list views, the menu bar, the boxes) is a Window.
//
// Problems are reported in a status word that the caller reads and resets
// with TakeStatus; nothing is raised.
#pragma once

#include <cstdint>
#include <memory>
#include <string_view>

#include "base/short_string.h"
#include "ui/event.h"

namespace grimwell {

// Status codes of a view.
// A list view's status after SetList is its list's pending status, by the
// list's own number, so -1 and -2 each have two meanings; each number has
// one name, which says both.
enum class ViewStatus : std::int16_t {
  kOk = 0,
  kBadRectOrListNoMemory = -1,  // constructed with an invalid rectangle; the list refused memory
  kAlreadySavedOrListNoCurrent = -2,  // Show with a background already saved; the
                                      // list had no current element (or none at all)
  kNothingSaved = -3,                 // Hide with nothing saved
  kNoMemory = -5,                     // no memory to save the background
  kBadMargin = -7,                    // SetMargin out of range
};

class Window {
 public:
  // Stores the rectangle and the initial values; an invalid rectangle
  // (narrower or lower than two cells, or off the screen) sets status_ -1,
  // and the window still works with the rectangle it was given.
  Window(std::int16_t x1, std::int16_t y1, std::int16_t x2, std::int16_t y2);
  Window(const Window&) = delete;
  Window& operator=(const Window&) = delete;
  // Frees the saved background without restoring the screen.
  virtual ~Window();

  // The virtual functions, which the views derived from Window override.

  // Saves what lies beneath (once), then draws the box when visible. A box
  // that does not lie whole on the screen is never drawn.
  virtual void Show();
  // Blanks the interior in text_colour_.
  virtual void Clear();
  // Puts back what lay beneath and frees the saved copy.
  virtual void Hide();
  // Handles an event meant for the view; a plain window ignores every
  // event.
  virtual void HandleEvent(Event& ev);
  // Draws the frame and title; the interior is left as it is. Nothing is
  // drawn for a rectangle that does not lie whole on the screen.
  virtual void Draw();

  // Returns status_ and resets it to 0.
  ViewStatus TakeStatus();
  void SetTextColour(std::uint8_t attr) { text_colour_ = attr; }
  std::uint8_t GetTextColour() const { return text_colour_; }
  void SetFrameColour(std::uint8_t attr) { frame_colour_ = attr; }
  // Sets the title to the first 80 characters of s.
  void SetTitle(std::string_view s) { title_.Assign(s); }
  // Sets the active flag to b; 1 also selects the double frame, 0 the
  // single one; any other value leaves the frame as it is.
  void SetActive(std::uint8_t b);
  void SetVisible(std::uint8_t b) { visible_ = b; }
  void GetBounds(std::int16_t& x1, std::int16_t& y1, std::int16_t& x2, std::int16_t& y2) const;
  // Reports whether the window is visible and active and the cell lies
  // within its rectangle, frame included: where the mouse points at this
  // view.
  bool Covers(int col, int row) const;

 protected:
  // Frees the saved background, giving its bytes back to the memory budget.
  void FreeSaved();
  // Reports whether the rectangle lies whole on the screen.
  bool OnScreen() const;

  ViewStatus status_ = ViewStatus::kOk;
  std::int16_t view_id_ = 0;
  std::int16_t x1_ = 0, y1_ = 0, x2_ = 0, y2_ = 0;
  std::uint8_t text_colour_ = 0x1F;
  std::uint8_t frame_colour_ = 0x1F;
  BasicShortString<80> title_;
  BasicShortString<10> frame_chars_;
  std::uint8_t active_ = 0;
  std::uint8_t visible_ = 0;
  // What lay beneath the window while it is shown (a saved screen rectangle),
  // and the bytes it took from the memory budget.
  std::unique_ptr<std::uint8_t[]> saved_;
  std::int32_t saved_bytes_ = 0;
};

}  // namespace grimwell
