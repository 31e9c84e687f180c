// SDL keyboard events to whole PC keys, as pure functions. Keys that give no
// character (Enter, Esc, Backspace, Tab, the cursor block, F1..F12, keypad
// keys with Num Lock off, Ctrl-letters) come from key-down events; every
// character comes from text input (UTF-8), mapped to code page 437.
// Ctrl-C and Ctrl-Break are no keys: they call the break handler.
#pragma once

#include <SDL.h>

#include <vector>

#include "pc/keys.h"

namespace grimwell::platform {

struct KeyDownResult {
  enum class Kind { kNone, kKey, kBreak };
  Kind kind = Kind::kNone;
  pc::PcKey key{};
  friend bool operator==(const KeyDownResult&, const KeyDownResult&) = default;
};

KeyDownResult MapKeyDown(SDL_Scancode scancode, SDL_Keycode sym, Uint16 mod);

// Returns the keys of a text input event. Control characters (they arrive
// as key-down events) and broken UTF-8 are dropped; a character code page
// 437 lacks comes as the untypable key.
std::vector<pc::PcKey> MapTextInput(const char* utf8);

}  // namespace grimwell::platform
