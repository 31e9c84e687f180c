// The temporary files that a save or a Write has under way beside their
// targets. A program that ends before such a file takes its target's place
// (a signal, a run-time error) removes it on the way out, so no stray
// ".NAME.tmpN" is left in the user's directory: the removal is an end action
// of the process (process_signals.h), registered with the first file.
#pragma once

#include <string>

namespace grimwell::platform {

// Remembers a temporary file just created; returns its slot, or -1 when
// every slot is taken (the file is then only not cleaned up at an end).
int RememberPendingFile(const std::string& path);

// Forgets the file of the slot, which has taken its place or been removed,
// and sets slot to -1.
void ForgetPendingFile(int& slot);

// Removes every remembered file. Safe in a signal handler, on any thread:
// only unlink(2).
void RemovePendingFiles();

}  // namespace grimwell::platform
