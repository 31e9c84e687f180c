/*
 * Turns one SDL key-down event, or the text of one input event, into PC keys, keeping no state
 * between calls. Key-down tests run in a fixed order: break combinations, Ctrl with a letter,
 * named keys, F1 to F10, then the keypad while Num Lock is off. A key that passes through them all
 * gives kNone, which leaves its character to MapTextInput, so that one press is not queued twice.
 */
#include "window/key_map.h"

#include <string_view>

#include "base/cp437.h"
#include "base/utf8.h"

namespace grimwell::platform {
namespace {

KeyDownResult Key(pc::PcKey key) {
  return {KeyDownResult::Kind::kKey, key};
}

}  // namespace

KeyDownResult MapKeyDown(SDL_Scancode scancode, SDL_Keycode sym, Uint16 mod) {
  const bool ctrl = (mod & KMOD_CTRL) != 0;
  const bool alt = (mod & KMOD_ALT) != 0;
  const bool shift = (mod & KMOD_SHIFT) != 0;
  const bool num_lock = (mod & KMOD_NUM) != 0;

  // Either the scan code or the symbol is enough, so the break works whichever of the two names
  // the key.
  if (ctrl && (scancode == SDL_SCANCODE_PAUSE || sym == SDLK_PAUSE || sym == SDLK_CANCEL)) {
    return {KeyDownResult::Kind::kBreak, {}};
  }
  // Ctrl together with Alt is left out, because some layouts type characters with that pair
  // (AltGr). The letter's place in the alphabet is its control code: Ctrl-A gives 1, Ctrl-H 8,
  // Ctrl-Z 26.
  if (ctrl && !alt && sym >= SDLK_a && sym <= SDLK_z) {
    if (sym == SDLK_c) return {KeyDownResult::Kind::kBreak, {}};
    return Key(pc::CharKey(static_cast<std::uint8_t>(sym - SDLK_a + 1)));
  }

  switch (sym) {
    case SDLK_RETURN:
    case SDLK_KP_ENTER:
      return Key(pc::kEnter);
    case SDLK_ESCAPE:
      return Key(pc::kEsc);
    case SDLK_BACKSPACE:
      return Key(pc::kBackspace);
    case SDLK_TAB:
      return Key(shift ? pc::kBackTab : pc::CharKey(pc::kKeyTab));
    case SDLK_UP:
      return Key(pc::kUp);
    case SDLK_DOWN:
      return Key(pc::kDown);
    case SDLK_LEFT:
      return Key(pc::kLeft);
    case SDLK_RIGHT:
      return Key(pc::kRight);
    case SDLK_PAGEUP:
      return Key(pc::kPgUp);
    case SDLK_PAGEDOWN:
      return Key(pc::kPgDn);
    case SDLK_HOME:
      return Key(pc::kHome);
    case SDLK_END:
      return Key(pc::kEnd);
    case SDLK_INSERT:
      return Key(pc::kIns);
    case SDLK_DELETE:
      return Key(pc::kDel);
    case SDLK_F11:
      return Key(pc::kF11);
    case SDLK_F12:
      return Key(pc::kF12);
    default:
      break;
  }
  // SDL numbers F1 to F10 in a row, so F3 becomes kScanF1 + 2. F11 and F12 have constants of their
  // own in the switch above.
  if (sym >= SDLK_F1 && sym <= SDLK_F10) {
    return Key(pc::ExtKey(static_cast<std::uint8_t>(pc::kScanF1 + (sym - SDLK_F1))));
  }
  // The keypad's second meanings, with Num Lock off (with it on, its digits
  // arrive as text).
  if (!num_lock) {
    switch (sym) {
      case SDLK_KP_8:
        return Key(pc::kUp);
      case SDLK_KP_2:
        return Key(pc::kDown);
      case SDLK_KP_4:
        return Key(pc::kLeft);
      case SDLK_KP_6:
        return Key(pc::kRight);
      case SDLK_KP_9:
        return Key(pc::kPgUp);
      case SDLK_KP_3:
        return Key(pc::kPgDn);
      case SDLK_KP_7:
        return Key(pc::kHome);
      case SDLK_KP_1:
        return Key(pc::kEnd);
      case SDLK_KP_0:
        return Key(pc::kIns);
      case SDLK_KP_PERIOD:
        return Key(pc::kDel);
      default:
        break;
    }
  }
  return {};
}

std::vector<pc::PcKey> MapTextInput(const char* utf8) {
  std::vector<pc::PcKey> keys;
  if (utf8 == nullptr) return keys;
  const std::string_view text(utf8);
  std::size_t i = 0;
  while (i < text.size()) {
    // NextUtf8 moves i past what it read; nothing else advances the loop.
    const char32_t cp = NextUtf8(text, i);
    // Controls and broken sequences (U+FFFD) are no typed text.
    if (cp < 0x20 || (cp >= 0x7F && cp < 0xA0) || cp == U'\uFFFD') continue;
    keys.push_back(pc::TypedCharacter(UnicodeToCp437(cp)));
  }
  return keys;
}

}  // namespace grimwell::platform
