#include "window/key_map.h"

#include <string_view>

#include "base/cp437.h"
#include "base/utf8.h"

namespace grimwell::platform {
namespace {

KeyDownResult Key(PcKey key) {
  return {KeyDownResult::Kind::kKey, key};
}

}  // namespace

KeyDownResult MapKeyDown(SDL_Scancode scancode, SDL_Keycode sym, Uint16 mod) {
  const bool ctrl = (mod & KMOD_CTRL) != 0;
  const bool alt = (mod & KMOD_ALT) != 0;
  const bool shift = (mod & KMOD_SHIFT) != 0;
  const bool num_lock = (mod & KMOD_NUM) != 0;

  if (ctrl && (scancode == SDL_SCANCODE_PAUSE || sym == SDLK_PAUSE || sym == SDLK_CANCEL)) {
    return {KeyDownResult::Kind::kBreak, {}};
  }
  if (ctrl && !alt && sym >= SDLK_a && sym <= SDLK_z) {
    if (sym == SDLK_c) return {KeyDownResult::Kind::kBreak, {}};
    return Key(CharKey(static_cast<std::uint8_t>(sym - SDLK_a + 1)));
  }

  switch (sym) {
    case SDLK_RETURN:
    case SDLK_KP_ENTER:
      return Key(kEnter);
    case SDLK_ESCAPE:
      return Key(kEsc);
    case SDLK_BACKSPACE:
      return Key(kBackspace);
    case SDLK_TAB:
      return Key(shift ? kBackTab : CharKey(kKeyTab));
    case SDLK_UP:
      return Key(kUp);
    case SDLK_DOWN:
      return Key(kDown);
    case SDLK_LEFT:
      return Key(kLeft);
    case SDLK_RIGHT:
      return Key(kRight);
    case SDLK_PAGEUP:
      return Key(kPgUp);
    case SDLK_PAGEDOWN:
      return Key(kPgDn);
    case SDLK_HOME:
      return Key(kHome);
    case SDLK_END:
      return Key(kEnd);
    case SDLK_INSERT:
      return Key(kIns);
    case SDLK_DELETE:
      return Key(kDel);
    case SDLK_F11:
      return Key(kF11);
    case SDLK_F12:
      return Key(kF12);
    default:
      break;
  }
  if (sym >= SDLK_F1 && sym <= SDLK_F10) {
    return Key(ExtKey(static_cast<std::uint8_t>(kScanF1 + (sym - SDLK_F1))));
  }
  // The keypad's second meanings, with Num Lock off (with it on, its digits
  // arrive as text).
  if (!num_lock) {
    switch (sym) {
      case SDLK_KP_8:
        return Key(kUp);
      case SDLK_KP_2:
        return Key(kDown);
      case SDLK_KP_4:
        return Key(kLeft);
      case SDLK_KP_6:
        return Key(kRight);
      case SDLK_KP_9:
        return Key(kPgUp);
      case SDLK_KP_3:
        return Key(kPgDn);
      case SDLK_KP_7:
        return Key(kHome);
      case SDLK_KP_1:
        return Key(kEnd);
      case SDLK_KP_0:
        return Key(kIns);
      case SDLK_KP_PERIOD:
        return Key(kDel);
      default:
        break;
    }
  }
  return {};
}

std::vector<PcKey> MapTextInput(const char* utf8) {
  std::vector<PcKey> keys;
  if (utf8 == nullptr) return keys;
  const std::string_view text(utf8);
  std::size_t i = 0;
  while (i < text.size()) {
    const char32_t cp = NextUtf8(text, i);
    // Controls and broken sequences (U+FFFD) are no typed text.
    if (cp < 0x20 || (cp >= 0x7F && cp < 0xA0) || cp == U'\uFFFD') continue;
    keys.push_back(TypedCharacter(UnicodeToCp437(cp)));
  }
  return keys;
}

}  // namespace grimwell::platform
