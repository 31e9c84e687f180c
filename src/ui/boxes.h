// The system's three dialogs: a message that waits for any key, a yes/no
// question, and a prompt for one line of text. Each is a plain window made
// on the spot, centred on the screen, shown over whatever is there and
// removed again so that the screen beneath comes back unchanged.
#pragma once

#include <cstdint>

#include "platform/short_string.h"

namespace grimwell {

// Shows the message (cut to ScreenCols - 4 characters) in a yellow-on-red box
// and waits for one key; keys still waiting after it are dropped. With too
// little memory to save the screen beneath, the box stays after the key.
void MessageBox(const ShortString& message);

// Asks the question under the title "Please, confirm: [Y/N]" until the user
// types Y, S (yes) or N (no), in either case; every other key, two-code keys
// among them, is ignored. failed is true when the box cannot be shown (no
// memory for the screen beneath, or a question too long for the screen); yes
// is then untouched.
void ConfirmBox(const ShortString& question, bool& yes, bool& failed);

// Shows the title and an input field of width cells and lets the user edit
// the proposed text with the line editor; what is typed is upper-cased. On
// Enter text is the edited text and lastKey 13; on Esc text is the proposed
// text and lastKey 27. failed is true when the box cannot be shown; text and
// lastKey are then untouched.
void PromptBox(const ShortString& title, std::int16_t width, const ShortString& proposed,
               ShortString& text, std::uint8_t& lastKey, bool& failed);

}  // namespace grimwell
