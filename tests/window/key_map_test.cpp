// SDL key events to whole PC keys.
#include "window/key_map.h"

#include <gtest/gtest.h>

#include <vector>

namespace grimwell::platform {
namespace {

using Kind = KeyDownResult::Kind;

// Each keysym is turned into its scancode first, so that both arguments name the same key, as in a
// real event. The kind is checked as well as the key, because a result of another kind is not a
// key press.
TEST(MapKeyDown, GivesThePcKeys) {
  struct Case {
    SDL_Keycode sym;
    Uint16 mod;
    pc::PcKey key;
  };
  // Keys without a character are expected as extended keys, the others as character codes. Ctrl
  // with a letter gives the letter's place in the alphabet: a is 1, y is 25, z is 26. Tab is 9,
  // but with Shift it becomes extended key 0x0F. With NumLock off the keypad acts as cursor keys,
  // so keypad 8 gives the same 0x48 as Up.
  const Case cases[] = {
      {SDLK_UP, KMOD_NONE, pc::ExtKey(0x48)},
      {SDLK_DOWN, KMOD_NONE, pc::ExtKey(0x50)},
      {SDLK_LEFT, KMOD_NONE, pc::ExtKey(0x4B)},
      {SDLK_RIGHT, KMOD_NONE, pc::ExtKey(0x4D)},
      {SDLK_PAGEUP, KMOD_NONE, pc::ExtKey(0x49)},
      {SDLK_PAGEDOWN, KMOD_NONE, pc::ExtKey(0x51)},
      {SDLK_HOME, KMOD_NONE, pc::ExtKey(0x47)},
      {SDLK_END, KMOD_NONE, pc::ExtKey(0x4F)},
      {SDLK_INSERT, KMOD_NONE, pc::ExtKey(0x52)},
      {SDLK_DELETE, KMOD_NONE, pc::ExtKey(0x53)},
      {SDLK_F1, KMOD_NONE, pc::ExtKey(0x3B)},
      {SDLK_F5, KMOD_NONE, pc::ExtKey(0x3F)},
      {SDLK_F10, KMOD_NONE, pc::ExtKey(0x44)},
      {SDLK_RETURN, KMOD_NONE, pc::CharKey(13)},
      {SDLK_KP_ENTER, KMOD_NONE, pc::CharKey(13)},
      {SDLK_ESCAPE, KMOD_NONE, pc::CharKey(27)},
      {SDLK_BACKSPACE, KMOD_NONE, pc::CharKey(8)},
      {SDLK_TAB, KMOD_NONE, pc::CharKey(9)},
      {SDLK_TAB, KMOD_LSHIFT, pc::ExtKey(0x0F)},
      {SDLK_a, KMOD_LCTRL, pc::CharKey(1)},
      {SDLK_y, KMOD_RCTRL, pc::CharKey(25)},
      {SDLK_z, KMOD_LCTRL, pc::CharKey(26)},
      {SDLK_KP_8, KMOD_NONE, pc::ExtKey(0x48)},
      {SDLK_KP_1, KMOD_NONE, pc::ExtKey(0x4F)},
      {SDLK_KP_PERIOD, KMOD_NONE, pc::ExtKey(0x53)},
      // Modifiers other than Ctrl leave the cursor keys as they are.
      {SDLK_UP, KMOD_LSHIFT | KMOD_NUM, pc::ExtKey(0x48)},
  };
  for (const Case& c : cases) {
    const KeyDownResult r = MapKeyDown(SDL_GetScancodeFromKey(c.sym), c.sym, c.mod);
    EXPECT_EQ(r.kind, Kind::kKey) << SDL_GetKeyName(c.sym);
    EXPECT_EQ(r.key, c.key) << SDL_GetKeyName(c.sym) << " mod " << c.mod;
  }
}

// These must give kNone because SDL sends typed characters again as text input; a key from both
// events would type them twice. Keypad 8 counts as a digit once NumLock is on. Ctrl and Alt
// together must not fall under the Ctrl-letter rule, which would turn a into 1.
TEST(MapKeyDown, CharactersAreLeftToTextInput) {
  struct Case {
    SDL_Keycode sym;
    Uint16 mod;
  };
  const Case cases[] = {
      {SDLK_a, KMOD_NONE},     {SDLK_a, KMOD_LSHIFT},
      {SDLK_SPACE, KMOD_NONE}, {SDLK_1, KMOD_NONE},
      {SDLK_KP_8, KMOD_NUM},   {SDLK_LSHIFT, KMOD_LSHIFT},
      {SDLK_a, KMOD_RALT},     {SDLK_a, KMOD_LCTRL | KMOD_LALT},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(MapKeyDown(SDL_GetScancodeFromKey(c.sym), c.sym, c.mod).kind, Kind::kNone)
        << SDL_GetKeyName(c.sym) << " mod " << c.mod;
  }
}

// By the alphabet rule Ctrl-C would be character 3, so the break has to be recognised before that
// rule. Pause is a break only with Ctrl, on either side of the keyboard.
TEST(MapKeyDown, CtrlCAndCtrlBreakAreBreaksNotKeys) {
  EXPECT_EQ(MapKeyDown(SDL_SCANCODE_C, SDLK_c, KMOD_LCTRL).kind, Kind::kBreak);
  EXPECT_EQ(MapKeyDown(SDL_SCANCODE_PAUSE, SDLK_PAUSE, KMOD_RCTRL).kind, Kind::kBreak);
  EXPECT_EQ(MapKeyDown(SDL_SCANCODE_CANCEL, SDLK_CANCEL, KMOD_LCTRL).kind, Kind::kBreak);
  EXPECT_EQ(MapKeyDown(SDL_SCANCODE_PAUSE, SDLK_PAUSE, KMOD_NONE).kind, Kind::kNone);
  EXPECT_EQ(MapKeyDown(SDL_SCANCODE_C, SDLK_c, KMOD_NONE).kind, Kind::kNone);
}

TEST(MapTextInput, MapsUtf8ToCodePage437) {
  struct Case {
    const char* text;
    std::vector<pc::PcKey> keys;
  };
  // A character outside the code page still takes its place as kUntypable, while control
  // characters and broken sequences vanish without a key. In the text C3 7A the lead byte lacks
  // its continuation, so it is dropped and the z is read afresh.
  const Case cases[] = {
      {"a", {pc::CharKey('a')}},
      {"Z ", {pc::CharKey('Z'), pc::CharKey(' ')}},
      {"\xC3\xA9", {pc::CharKey(0x82)}},                             // é
      {"\xC3\x9C\xC3\xB1", {pc::CharKey(0x9A), pc::CharKey(0xA4)}},  // Üñ
      {"\xE2\x96\x92", {pc::CharKey(0xB1)}},                         // ▒
      {"\xE2\x82\xAC", {pc::kUntypable}},  // € is not in the code page: refused by prompts
      {"x\xE2\x82\xACy", {pc::CharKey('x'), pc::kUntypable, pc::CharKey('y')}},
      {"\xE2\x98\xBA", {pc::kUntypable}},  // ☺ is code 1, which would read as Ctrl-A
      {"\xC2\x85", {}},                    // a C1 control
      {"\x01\x7F", {}},                    // control characters
      {"\xC3", {}},                        // cut short
      {"\xC3z", {pc::CharKey('z')}},       // cut short, then a letter
      {"", {}},
  };
  for (const Case& c : cases) EXPECT_EQ(MapTextInput(c.text), c.keys) << c.text;
  // A null text counts as an empty one.
  EXPECT_TRUE(MapTextInput(nullptr).empty());
}

}  // namespace
}  // namespace grimwell::platform
