// Esc typed during a long run, which ends it.
#pragma once

namespace grimwell {

// Reads every key waiting; true when the last of them is Esc (so Esc then
// a letter does not break the run, a letter then Esc does).
bool EscIsLastKeyWaiting();

}  // namespace grimwell
