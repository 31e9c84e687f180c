#include "ui/event_loop.h"

#include "platform/dos_file.h"
#include "platform/keys.h"
#include "platform/machine.h"

namespace grimwell {
namespace {

std::uint8_t UpCase(std::uint8_t c) {
  return (c >= 'a' && c <= 'z') ? static_cast<std::uint8_t>(c - 'a' + 'A') : c;
}

}  // namespace

void ReadEvent(Event& ev) {
  ev = Event{};
  ev.Kind = KindKey;
  platform::DiscardKeys();
  const platform::PcKey key = platform::ReadKey();
  if (key.Extended()) {
    ev.Code = UpCase(key.scan);
    ev.Special = true;
  } else {
    ev.Code = UpCase(key.code);
    ev.Special = ev.Code < 32;
  }
}

void RunMenu(Window& mainView, MenuBar& menuBar, bool& failed) {
  failed = false;
  menuBar.Draw();
  menuBar.ClearChosen();
  while (menuBar.GetChosen() == 0) {
    Event ev;
    ReadEvent(ev);
    menuBar.HandleEvent(ev);
    if (ev.Kind != KindChosen) mainView.HandleEvent(ev);
  }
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

bool FileExists(const ShortString& name) {
  return platform::FileExists(name.view());
}

Event RunModalView(Window& view, bool (*done)(const Event& ev)) {
  Event ev;
  do {
    view.Draw();
    ReadEvent(ev);
    view.HandleEvent(ev);
  } while (!done(ev));
  return ev;
}

}  // namespace grimwell
