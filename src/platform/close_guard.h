// Closing the program's window. A window can be closed by the user at any
// moment, while the program waits for a key deep inside a command; closing
// must not throw away a catalogue without the question that Bye asks.
//
// The shell says whether closing would lose nothing now (SetCloseGuard); a
// backend whose window the user closes calls RequestClose:
//   - when the guard refuses, nothing happens (RequestClose returns false and
//     the backend sounds the Beep); the user quits with Bye, which asks;
//   - when the guard allows it, the close action runs. By default it ends the
//     program as Bye does when there is nothing to lose: text attribute 7,
//     the 80x25 text mode, the Beep, and Terminate(0), so every exit action
//     (the backend's own Restore among them) runs. A shell that wants its own
//     orderly end installs it with SetCloseAction; if an action returns,
//     RequestClose returns true and the program goes on.
#pragma once

#include <functional>

namespace grimwell::platform {

// True when closing the window now would lose nothing.
using CloseGuard = std::function<bool()>;
// Sets the guard that CloseAllowed asks; an empty guard (nullptr, the
// start) allows closing at any time.
void SetCloseGuard(CloseGuard guard);
bool CloseAllowed();

using CloseAction = void (*)();
// Sets what ends the program when a close is allowed; nullptr brings back
// the default end.
void SetCloseAction(CloseAction action);

// Acts on the user's asking to close the window: runs the close action
// when the guard allows it; returns false when the guard refuses.
bool RequestClose();

}  // namespace grimwell::platform
