/*
 * Turns mouse events into the key presses that would have the same effect. Translate answers the
 * wheel at once, remembers where a press landed, and on a matching release hands that cell to
 * Click, which tries the menu bar before the pick list. Two groups of state are kept: the click
 * begun but not released, and the last click on a list entry.
 */
#include "ui/mouse_keys.h"

#include "ui/list_view.h"
#include "ui/pick_list.h"

namespace grimwell {

using pc::MouseAction;
using pc::MouseButton;
using pc::PcKey;

std::vector<PcKey> MouseKeys::Translate(const pc::MouseEvent& ev, const MenuBar* bar,
                                        const Window& view) {
  const bool wheel = ev.button == MouseButton::kWheelUp || ev.button == MouseButton::kWheelDown;
  if (wheel) {
    if (ev.action != MouseAction::kPress) return {};
    if (dynamic_cast<const ListView*>(&view) == nullptr || !view.Covers(ev.col, ev.row)) return {};
    const PcKey key = ev.button == MouseButton::kWheelUp ? pc::kUp : pc::kDown;
    return std::vector<PcKey>(kWheelLines, key);
  }
  switch (ev.action) {
    case MouseAction::kPress:
      // Only the left button clicks; any other one spoils a click begun.
      pressed_ = ev.button == MouseButton::kLeftButton;
      press_col_ = ev.col;
      press_row_ = ev.row;
      press_ms_ = ev.time_ms;
      return {};
    case MouseAction::kRelease: {
      const bool left = ev.button == MouseButton::kLeftButton || ev.button == MouseButton::kUnnamed;
      const bool click = pressed_ && left && ev.col == press_col_ && ev.row == press_row_ &&
                         ev.col > 0 && ev.row > 0;
      pressed_ = false;
      if (!click) return {};
      return Click(ev.col, ev.row, press_ms_, bar, view);
    }
    default:
      return {};
  }
}

std::vector<PcKey> MouseKeys::Click(int col, int row, std::int64_t time_ms, const MenuBar* bar,
                                    const Window& view) {
  // The last click moves into locals and its view is cleared first, so a hot letter, a cell
  // without an entry or an Enter also ends a pending double click.
  const Window* last_view = last_view_;
  const int last_row = last_row_;
  const std::int64_t since_last = time_ms - last_ms_;
  last_view_ = nullptr;
  if (bar != nullptr) {
    if (const std::uint8_t letter = bar->HotLetterAt(col, row); letter != 0) {
      return {pc::CharKey(letter)};
    }
  }
  const auto* list = dynamic_cast<const PickList*>(&view);
  const int entry_row = list != nullptr ? list->EntryRowAt(col, row) : 0;
  if (entry_row == 0) return {};
  // With the bar on row 5, a click on row 2 gives -3, hence three Ups. Enter needs 0, so the first
  // click's keys must have moved the bar before the second click is translated.
  const int moves = entry_row - list->GetBarRow();
  if (moves == 0 && last_view == &view && last_row == row && since_last >= 0 &&
      since_last <= kDoubleClickMs) {
    return {pc::kEnter};  // a third click starts anew
  }
  last_view_ = &view;
  last_row_ = row;
  last_ms_ = time_ms;
  return std::vector<PcKey>(static_cast<std::size_t>(moves < 0 ? -moves : moves),
                            moves < 0 ? pc::kUp : pc::kDown);
}

}  // namespace grimwell
