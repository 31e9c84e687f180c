/*
 * Shows three modal boxes centred on the text screen: a message, a yes-or-no question and a
 * one-line input field. Each works out its edges from the middle of the screen, sets up a Window,
 * shows it, waits for keys and hides it again. Messages and questions too long for the screen
 * first go through CutInMiddle, with the room computed from the same geometry as the box.
 */
#include "ui/boxes.h"

#include <algorithm>

#include "base/text_utils.h"
#include "pc/keys.h"
#include "pc/machine.h"
#include "ui/line_editor.h"
#include "ui/screen.h"
#include "ui/window.h"

namespace grimwell {
namespace {

constexpr std::uint8_t kMessageFrameColour = 0x4E;  // yellow on red
constexpr std::uint8_t kMessageTextColour = 0x4F;   // white on red
constexpr std::uint8_t kDialogColour = 0x71;        // blue on light grey
constexpr std::uint8_t kFieldColour = 0x7E;         // yellow on light grey
constexpr std::uint8_t kProposedColour = 0x7F;      // white on light grey
constexpr std::uint8_t kFieldFill = 0xB1;           // medium shade

constexpr std::string_view kMessageTitle = "\xAF !!! \xAE";
constexpr std::string_view kConfirmTitle = "Please, confirm: [Y/N]";

std::int16_t I16(int v) {
  return static_cast<std::int16_t>(v);
}

constexpr std::string_view kCutMark = "...";

}  // namespace

ShortString CutInMiddle(const ShortString& text, std::size_t room) {
  if (text.size() <= room) return text;
  if (room <= kCutMark.size()) return text.Copy(1, room);
  // Copy counts from 1. With 20 characters and room for 10, 7 are kept: the first 3, the mark, and
  // the last 4 from position 17. Room for 3 or fewer leaves no space for the mark, so the text is
  // simply cut off.
  const std::size_t kept = room - kCutMark.size();
  const std::size_t head = kept / 2;
  const std::size_t tail = kept - head;
  return text.Copy(1, head) + ShortString(kCutMark) + text.Copy(text.size() - tail + 1, tail);
}

std::size_t MessageRoom() {
  return static_cast<std::size_t>(std::max(0, ScreenCols() - 4));
}

std::size_t QuestionRoom() {
  // The box reaches w + 4 columns either side of the middle, w = (L + 8) / 2.
  const int xm = ScreenCols() / 2;
  // Keeps the left edge at column 1 or later and the right edge on the screen. With 80 columns w
  // is min(35, 36) = 35 and the room is 63: 63 + 8 = 71 halves to 35 again, and the box spans
  // columns 1 to 79. The + 1 uses up that rounding.
  const int w = std::min(xm - 5, ScreenCols() - xm - 4);
  return static_cast<std::size_t>(std::max(0, 2 * w + 1 - 8));
}

void MessageBox(const ShortString& message) {
  const int xm = ScreenCols() / 2;
  const int ym = ScreenRows() / 2;
  const ShortString text = CutInMiddle(message, MessageRoom());
  const int h = static_cast<int>(text.size()) / 2;
  // A message of ScreenCols - 4 characters would put the left edge one
  // column off the screen; the box then starts at column 1.
  const int x1 = std::max(1, xm - h - 2);
  Window box(I16(x1), I16(ym - 2), I16(xm + h + 2), I16(ym + 2));
  box.SetTextColour(kMessageFrameColour);
  box.SetFrameColour(kMessageFrameColour);
  box.SetTitle(kMessageTitle);
  box.SetVisible(1);
  box.SetActive(1);
  box.Show();
  WriteAt(x1 + 2, ym, kMessageTextColour, text);
  pc::ReadKey();
  // Drops keys still waiting, so that they do not act on whatever reads the keyboard next.
  pc::DiscardKeys();
  box.Hide();
}

Reply ConfirmBox(const ShortString& asked) {
  const int xm = ScreenCols() / 2;
  const int ym = ScreenRows() / 2;
  const ShortString question = CutInMiddle(asked, QuestionRoom());
  const int len = static_cast<int>(question.size());
  int width = len + 8;
  // A question of 5 characters gives 13, raised to 24, so w is 12 and the box spans columns 24 to
  // 56 of 80.
  if (width < 22) width = 24;
  const int w = width / 2;
  Window box(I16(xm - w - 4), I16(ym - 2), I16(xm + w + 4), I16(ym + 2));
  box.SetVisible(1);
  box.SetActive(1);
  box.SetTitle(kConfirmTitle);
  box.SetTextColour(kDialogColour);
  box.SetFrameColour(kDialogColour);
  box.Show();
  // Leaves before any key is read, so the caller can tell a box that was not shown from a No.
  if (box.TakeStatus() != ViewStatus::kOk) return Reply::kNotShown;
  WriteAt(xm - len / 2, ym, kDialogColour, question);
  // Keys typed before the question appeared must not answer it.
  pc::DiscardKeys();
  std::uint8_t answer = 0;
  while (answer != 'N' && answer != 'S' && answer != 'Y') {
    const pc::PcKey key = pc::ReadKey();
    // The second code of a two-code key is no answer (Del would read as S).
    answer = key.Extended() ? 0 : UpCase(key.code);
  }
  box.Hide();
  // S counts as yes just like Y. Other keys, Esc among them, keep the loop waiting.
  return answer == 'N' ? Reply::kNo : Reply::kYes;
}

std::optional<PromptAnswer> PromptBox(const ShortString& title, std::int16_t width,
                                      const ShortString& proposed) {
  const int xm = ScreenCols() / 2;
  const int ym = ScreenRows() / 2;
  // With width 20, a short title and 80 columns, the box spans columns 29 to 52 and the field
  // columns 31 to 50.
  int box_width = width + 2;
  if (static_cast<int>(title.size()) + 5 > box_width)
    box_width = static_cast<int>(title.size()) + 5;
  const int w = box_width / 2;
  Window box(I16(xm - w), I16(ym - 1), I16(xm + w + 1), I16(ym + 1));
  box.SetTitle(title);
  box.SetActive(1);
  box.SetVisible(1);
  box.SetTextColour(kDialogColour);
  box.SetFrameColour(kDialogColour);
  box.Show();
  if (box.TakeStatus() != ViewStatus::kOk) return std::nullopt;
  ShowCursor();
  PromptAnswer answer;
  // The width is clamped because a bare cast would wrap, turning 300 into 44. The key that ended
  // the editing is passed on in last_key without being judged, so nullopt means just that the box
  // was not shown.
  LineEditor(answer.text, answer.last_key, proposed, kExtendedChars,
             static_cast<std::uint8_t>(std::clamp<int>(width, 0, 255)),
             static_cast<std::uint8_t>(xm - w + 2), static_cast<std::uint8_t>(ym), kFieldColour,
             kProposedColour, kFieldFill, false, true);
  HideCursor();
  box.Hide();
  return answer;
}

}  // namespace grimwell
