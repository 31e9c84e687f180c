// The sound library under SDL on Linux (ALSA) prints its own errors on
// standard error, eight lines where a machine has no sound card, before SDL
// can tell that no device opened. The window's sound is optional: without a
// device the tones are silent, and nothing of it is the user's to read.
#pragma once

namespace grimwell::platform {

// Gives ALSA's library, where it is installed, an error handler that says
// nothing, for the rest of the process. Call before SDL's audio starts;
// SDL's own load of the library is the same one and keeps the handler.
void QuietSoundLibrary();

}  // namespace grimwell::platform
