// SDL without a display or a sound device, for the window's tests run
// outside CTest (which sets the same in their environment): the offscreen
// video driver, the dummy audio driver, and SDL's software renderer on a
// plain framebuffer, as the GL libraries an accelerated one would load keep
// memory that the leak checker reports. A variable already set is kept.
#pragma once

#include <cstdlib>

namespace grimwell::testing {

inline void UseOffscreenSdl() {
  setenv("SDL_VIDEODRIVER", "offscreen", 0);
  setenv("SDL_AUDIODRIVER", "dummy", 0);
  setenv("SDL_RENDER_DRIVER", "software", 0);
  setenv("SDL_FRAMEBUFFER_ACCELERATION", "0", 0);
}

}  // namespace grimwell::testing
