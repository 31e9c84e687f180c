// The break hook: Ctrl-Break and Ctrl-C never interrupt the program. While
// it runs they sound the Beep and the program goes on where it was.
#pragma once

namespace grimwell {

// Handles both break keys: sounds a Beep, nothing else.
void BreakHandler();

// Remembers the handler attached to the break keys now; every end of the
// program puts it back (StopBreakHook, or the exit actions of a run-time
// error).
void StartBreakHook();
// Attaches BreakHandler to the break keys.
void AttachBreakHandler();
// Puts back the handler remembered by StartBreakHook.
void StopBreakHook();

}  // namespace grimwell
