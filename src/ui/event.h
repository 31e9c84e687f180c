// Event: one key on its way to the views.
#pragma once

#include <cstdint>

namespace grimwell {

inline constexpr std::uint8_t KindKey = 2;      // a key no view has taken yet
inline constexpr std::uint8_t KindChosen = 3;   // a menu item or list entry was chosen
inline constexpr std::uint8_t KindHandled = 4;  // a text viewer consumed the key

struct Event {
  std::uint8_t Kind = 0;
  std::int16_t ViewId = 0;  // 0: any view
  std::uint8_t Code = 0;    // the key's code, upper-cased; the second code of a two-code key
  bool Special = false;     // a two-code key, or a one-code key below 32
};

}  // namespace grimwell
