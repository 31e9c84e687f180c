// The event loop: keys read into events, the run-until-choice loop of the
// menu bar, and the helpers that switch a view on and off.
#pragma once

#include <cstddef>

#include "ui/event.h"
#include "ui/menu_bar.h"
#include "ui/window.h"

namespace grimwell {

// Drops every key already waiting (type-ahead), then waits for one whole key:
// kind EventKind::kKey, view_id 0, code the key's code upper-cased (for a two-code key
// its second code, upper-cased the same way), special for a two-code key and
// for a one-code key below 32. Two keys are never merged into one event.
// Mouse events are passed over: they count only in the two loops below.
void ReadEvent(Event& ev);

// Draws the bar, then reads events until one chooses an item of the bar's
// menu; every event the bar does not take goes on to main_view. Returns the
// place of the item chosen in its menu's table: choosing an item is the only
// way out, so nothing can fail here. The mouse types here too: each mouse
// event becomes the keys of MouseKeys (mouse_keys.h) for the bar and
// main_view, and they go the way typed ones go.
std::size_t RunMenuBar(Window& main_view, MenuBar& menu_bar);

// Shows the menu on the bar and runs RunMenuBar: the command of the item
// chosen.
template <typename Command, std::size_t N>
[[nodiscard]] Command RunMenu(Window& main_view, MenuBar& menu_bar, const Menu<Command, N>& menu) {
  menu_bar.SetMenu(menu);
  return menu.items[RunMenuBar(main_view, menu_bar)].command;
}

// Drives a modal view: draws it, reads an event and hands it to the view,
// until done says the event that came back is the one the caller waits for;
// that event is returned. Mouse events type keys for the view as in RunMenu.
Event RunModalView(Window& view, bool (*done)(const Event& ev));

// Forgets a click half made and the last click, as at the start of a run.
void ForgetMouse();

// Makes the view visible and active (double frame) and shows it; its status
// is dropped.
void ActivateView(Window& view);
// Hides the view (what lay beneath comes back), then makes it invisible and
// inactive (single frame).
void DeactivateView(Window& view);

}  // namespace grimwell
