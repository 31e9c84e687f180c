#include "ui/event_loop.h"

#include <deque>

#include "base/text_utils.h"
#include "pc/keys.h"
#include "pc/machine.h"
#include "ui/mouse_keys.h"

namespace grimwell {
namespace {

Event KeyEvent(pc::PcKey key) {
  Event ev;
  ev.kind = EventKind::kKey;
  if (key.Extended()) {
    ev.code = UpCase(key.scan);
    ev.special = true;
  } else {
    ev.code = UpCase(key.code);
    ev.special = ev.code < 32;
  }
  return ev;
}

MouseKeys& TheMouseKeys() {
  static MouseKeys mouse_keys;
  return mouse_keys;
}

// The events of one loop: keys as ReadEvent gives them, and the keys each
// mouse event types where bar and view take them, one after another.
class LoopEvents {
 public:
  LoopEvents(const MenuBar* bar, const Window& view) : bar_(bar), view_(view) {}

  Event Next() {
    while (typed_.empty()) {
      // Keys typed ahead are dropped, as ReadEvent drops them; a mouse event
      // waiting is the next one read.
      pc::Input in;
      bool mouse = false;
      while (!mouse && pc::InputWaiting()) {
        in = pc::ReadInput();
        mouse = in.IsMouse();
      }
      if (!mouse) in = pc::ReadInput();
      if (!in.IsMouse()) return KeyEvent(in.key);
      for (const pc::PcKey& key : TheMouseKeys().Translate(in.mouse, bar_, view_)) {
        typed_.push_back(key);
      }
    }
    const pc::PcKey key = typed_.front();
    typed_.pop_front();
    return KeyEvent(key);
  }

 private:
  const MenuBar* bar_;
  const Window& view_;
  std::deque<pc::PcKey> typed_;
};

}  // namespace

void ReadEvent(Event& ev) {
  pc::DiscardKeys();
  ev = KeyEvent(pc::ReadKey());
}

std::size_t RunMenuBar(Window& main_view, MenuBar& menu_bar) {
  menu_bar.Draw();
  menu_bar.ClearChosen();
  LoopEvents events(&menu_bar, main_view);
  while (!menu_bar.ChosenItem()) {
    Event ev = events.Next();
    menu_bar.HandleEvent(ev);
    if (ev.kind != EventKind::kChosen) main_view.HandleEvent(ev);
  }
  return *menu_bar.ChosenItem();
}

void ForgetMouse() {
  TheMouseKeys().Forget();
}

void ActivateView(Window& view) {
  view.SetVisible(1);
  view.SetActive(1);
  view.Show();
  view.TakeStatus();
}

void DeactivateView(Window& view) {
  view.Hide();
  view.SetVisible(0);
  view.SetActive(0);
}

Event RunModalView(Window& view, bool (*done)(const Event& ev)) {
  LoopEvents events(nullptr, view);
  Event ev;
  do {
    view.Draw();
    ev = events.Next();
    view.HandleEvent(ev);
  } while (!done(ev));
  return ev;
}

}  // namespace grimwell
