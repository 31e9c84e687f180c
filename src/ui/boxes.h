// The system's three dialogs: a message that waits for any key, a yes/no
// question, and a prompt for one line of text. Each is a plain window made
// on the spot, centred on the screen, shown over whatever is there and
// removed again so that the screen beneath comes back unchanged.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>

#include "base/short_string.h"

namespace grimwell {

// Returns the text when it has at most room characters; else its first and
// last characters around "...", room in all, so that a long name keeps both
// ends.
ShortString CutInMiddle(const ShortString& text, std::size_t room);
// MessageRoom and QuestionRoom return the length of the longest message and
// of the longest question whose box fits the screen (76 and 63 characters
// on 80 columns).
std::size_t MessageRoom();
std::size_t QuestionRoom();

// Shows the message in a yellow-on-red box and waits for one key; keys still
// waiting after it are dropped. A message longer than MessageRoom is cut in
// the middle. With too little memory to save the screen beneath, the box
// stays after the key.
void MessageBox(const ShortString& message);

// Asks the question under the title "Please, confirm: [Y/N]" until the user
// types Y, S (yes) or N (no), in either case; every other key, two-code keys
// among them, is ignored. A question longer than QuestionRoom is cut in the
// middle, so the box always fits. kNotShown when the box cannot be shown
// (no memory for the screen beneath); no key is read then.
enum class Reply { kYes, kNo, kNotShown };
[[nodiscard]] Reply ConfirmBox(const ShortString& question);

// What the user left a prompt with: on Enter the edited text and last_key 13,
// on Esc the proposed text and last_key 27.
struct PromptAnswer {
  ShortString text;
  std::uint8_t last_key = 0;
};

// Shows the title and an input field of width cells and lets the user edit
// the proposed text with the line editor; what is typed is upper-cased.
// Nothing when the box cannot be shown (no memory for the screen beneath);
// no key is read then.
[[nodiscard]] std::optional<PromptAnswer> PromptBox(const ShortString& title, std::int16_t width,
                                                    const ShortString& proposed);

}  // namespace grimwell
