#include "ui/line_editor.h"

#include <algorithm>
#include <string_view>

#include "base/text_utils.h"
#include "pc/console.h"
#include "pc/keys.h"
#include "pc/machine.h"

namespace grimwell {

std::uint8_t mask_char = 0;

namespace {

// Cursor shapes: an underline on scan lines 6..7 while inserting, a block on
// 0..15 while overwriting.
constexpr std::uint8_t kInsertStart = 6, kInsertEnd = 7;
constexpr std::uint8_t kOverwriteStart = 0, kOverwriteEnd = 15;

constexpr std::string_view kFileNamePunctuation = "~!@#$%^&()-_{}.";

bool IsLetterOrDigit(std::uint8_t c) {
  return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9');
}

bool InText(std::string_view chars, std::uint8_t c) {
  return chars.find(static_cast<char>(c)) != std::string_view::npos;
}

// The state of one edit: the text, the position (characters left of the
// cursor), the mode and whether the first key is still to come.
class Editor {
 public:
  Editor(ShortString& text, std::uint8_t max_len, std::uint8_t col, std::uint8_t row,
         std::uint8_t fill, bool hidden)
      : text_(text), max_len_(max_len), col_(col), row_(row), fill_(fill), hidden_(hidden) {}

  void Start(const ShortString& initial, std::uint8_t field_attr, std::uint8_t initial_attr) {
    pc::SetCursorShape(kInsertStart, kInsertEnd);
    text_ = ShortString();
    pc::GotoXY(col_, row_);
    pc::SetTextAttr(field_attr);
    WriteFill(max_len_);
    pc::GotoXY(col_, row_);
    pc::DiscardKeys();
    pc::SetTextAttr(initial_attr);
    text_ = initial;
    WriteText(0);
    pos_ = text_.size();
    pc::SetTextAttr(field_attr);
  }

  // Acts on one key read; false when it ends editing.
  bool Act(pc::PcKey key, bool upper_case, std::uint8_t char_set) {
    std::uint8_t code = key.code;
    if (upper_case) code = UpCase(code);
    switch (code) {
      case 0:
        ExtendedKey(key.scan);
        pc::DiscardKeys();  // held-down keys do not pile up
        return true;
      case pc::kKeyBackspace:
        Backspace();
        return true;
      case pc::kKeyEnter:
      case pc::kKeyEsc:
        return false;
      case pc::kKeyCtrlY:
        ClearText();
        first_pending_ = false;
        return true;
      default:
        break;
    }
    if (!CharSetContains(char_set, code)) {
      ErrorBeep();
      return true;
    }
    PutChar(code);
    return true;
  }

 private:
  std::size_t Len() const { return text_.size(); }

  void Place(std::size_t pos) { pc::GotoXY(col_ + static_cast<int>(pos), row_); }

  // Returns the character shown for character i of the text.
  std::uint8_t Shown(std::size_t i) const {
    return hidden_ ? mask_char : static_cast<std::uint8_t>(text_[i]);
  }

  void WriteFill(std::size_t count) {
    for (std::size_t i = 0; i < count; ++i) pc::WriteChar(fill_);
  }

  // Writes the text from character index `from` (0-based) to its end at the
  // cursor; the cursor ends right after the text.
  void WriteText(std::size_t from) {
    for (std::size_t i = from; i < Len(); ++i) pc::WriteChar(Shown(i));
  }

  // Empties the field and the text; the cursor goes to the first cell. A
  // proposed text longer than the field was drawn past its end, and those
  // cells are cleared too.
  void ClearText() {
    const std::size_t cells = std::max<std::size_t>(max_len_, Len());
    text_ = ShortString();
    pos_ = 0;
    Place(0);
    WriteFill(cells);
    Place(0);
  }

  // Drops the highlight of the proposed text, at the first key that edits;
  // does nothing after it.
  void EndFirstKey() {
    if (!first_pending_) return;
    first_pending_ = false;
    Place(0);
    WriteText(0);
    Place(pos_);
  }

  void ExtendedKey(std::uint8_t scan) {
    EndFirstKey();
    switch (scan) {
      case pc::kScanLeft:
        if (pos_ == 0) {
          ErrorBeep();
        } else {
          --pos_;
        }
        break;
      case pc::kScanRight:
        if (pos_ >= Len()) {
          ErrorBeep();
        } else {
          ++pos_;
        }
        break;
      case pc::kScanHome:
        pos_ = 0;
        break;
      case pc::kScanEnd:
        pos_ = Len();
        break;
      case pc::kScanIns:
        insert_ = !insert_;
        if (insert_) {
          pc::SetCursorShape(kInsertStart, kInsertEnd);
        } else {
          pc::SetCursorShape(kOverwriteStart, kOverwriteEnd);
        }
        break;
      case pc::kScanDel:
        if (pos_ < Len()) {
          text_.Delete(pos_ + 1, 1);
          Place(pos_);
          WriteText(pos_);
          WriteFill(1);
        }
        break;
      default:
        ErrorBeep();
        break;
    }
    Place(pos_);
  }

  void Backspace() {
    if (pos_ == 0) {
      ErrorBeep();
      return;
    }
    EndFirstKey();
    const std::size_t old_len = Len();
    text_.Delete(pos_, 1);
    --pos_;
    Place(pos_);
    WriteText(pos_);
    // Blank the rest of the field, and the cell the last character left
    // when the text ran past the field.
    const std::size_t end = std::max<std::size_t>(max_len_, old_len);
    WriteFill(end - Len());
    Place(pos_);
  }

  void PutChar(std::uint8_t c) {
    const bool fits = Len() < max_len_ || (Len() == max_len_ && !insert_);
    if (!first_pending_ && !fits) return;  // a full field takes nothing more
    if (first_pending_) {
      ClearText();
      first_pending_ = false;
    }
    const char ch = static_cast<char>(c);
    if (insert_) {
      if (Len() >= max_len_) return;
      text_.Insert(std::string_view(&ch, 1), pos_ + 1);
      Place(pos_);
      WriteText(pos_);
      ++pos_;
      Place(pos_);
      return;
    }
    if (Len() > max_len_ || pos_ >= max_len_) return;
    if (pos_ < Len()) {
      text_[pos_] = ch;
    } else {
      text_.Append(ch);
    }
    Place(pos_);
    pc::WriteChar(Shown(pos_));
    ++pos_;
  }

  ShortString& text_;
  const std::uint8_t max_len_;
  const int col_;
  const int row_;
  const std::uint8_t fill_;
  const bool hidden_;
  std::size_t pos_ = 0;
  bool insert_ = true;
  bool first_pending_ = true;
};

}  // namespace

bool CharSetContains(std::uint8_t char_set, std::uint8_t c) {
  switch (char_set) {
    case kPrintableChars:
      return c >= 0x20 && c <= 0x7E;
    case kExtendedChars:
      return c >= 0x20 && c <= 0xFE;
    case kFileNameChars:
      return IsLetterOrDigit(c) || InText(kFileNamePunctuation, c);
    case kWildcardChars:
      return CharSetContains(kFileNameChars, c) || c == '?' || c == '*';
    case kPathChars:
      return CharSetContains(kWildcardChars, c) || c == ':' || c == '\\';
    case kNumberChars:
      return (c >= '0' && c <= '9') || InText(".-+E", c);
    default:
      return false;
  }
}

void ErrorBeep() {
  const pc::Tone tone{300, 30};
  pc::Sound({&tone, 1});
}

void LineEditor(ShortString& edit_text, std::uint8_t& last_key, ShortString initial_text,
                std::uint8_t char_set, std::uint8_t max_len, std::uint8_t field_col,
                std::uint8_t field_row, std::uint8_t field_attr, std::uint8_t initial_attr,
                std::uint8_t fill_char, bool hidden, bool upper_case) {
  Editor editor(edit_text, max_len, field_col, field_row, fill_char, hidden);
  editor.Start(initial_text, field_attr, initial_attr);
  std::uint8_t last = 0;
  for (;;) {
    const pc::PcKey key = pc::ReadKey();
    if (!editor.Act(key, upper_case, char_set)) {
      last = key.code;
      break;
    }
  }
  if (last == pc::kKeyEsc) edit_text = initial_text;
  pc::DiscardKeys();
  pc::SetCursorShape(kInsertStart, kInsertEnd);
  last_key = last;
}

}  // namespace grimwell
