// Event: one key on its way to the views.
#pragma once

#include <cstdint>

namespace grimwell {

// What an event is, by the step that last handled it.
enum class EventKind : std::uint8_t {
  kNone = 0,     // not read yet
  kKey = 2,      // a key no view has taken yet
  kChosen = 3,   // a menu item or list entry was chosen
  kHandled = 4,  // a text viewer consumed the key
};

struct Event {
  EventKind kind = EventKind::kNone;
  std::int16_t view_id = 0;  // 0: any view
  std::uint8_t code = 0;     // the key's code, upper-cased; the second code of a two-code key
  bool special = false;      // a two-code key, or a one-code key below 32
};

}  // namespace grimwell
