#include "ui/markup.h"

#include <algorithm>

#include "ui/screen.h"

namespace grimwell {
namespace {

constexpr int kCodeMax = 10;  // only the first characters of a code count

// Returns the 1-based position of the first tilde at or after pos, or
// len + 1 when there is none.
int TildeFrom(std::string_view line, int pos) {
  const int len = static_cast<int>(line.size());
  for (int i = std::max(pos, 1); i <= len; ++i) {
    if (line[static_cast<std::size_t>(i - 1)] == '~') return i;
  }
  return len + 1;
}

}  // namespace

// Each tilde flips between text and code, so "ab~E+~cd" gives 4, and nothing after an unpaired
// tilde counts. The cut to 255 keeps the count within the return type.
std::uint8_t VisibleLength(std::string_view line) {
  line = line.substr(0, std::min<std::size_t>(line.size(), 255));
  bool outside = true;
  int count = 0;
  for (const char c : line) {
    if (c == '~') {
      outside = !outside;
    } else if (outside) {
      ++count;
    }
  }
  return static_cast<std::uint8_t>(count);
}

void DrawMarkupLine(std::uint8_t left, std::uint8_t right, std::uint8_t col, std::uint8_t row,
                    std::uint8_t attr, std::string_view line) {
  line = line.substr(0, std::min<std::size_t>(line.size(), 255));
  const int len = static_cast<int>(line.size());
  const int l = left;
  const int r = right;
  int c = col;  // drawing column, counted from 1 at the left column
  std::uint8_t a = attr;
  int pos = 1;
  int t = 1;
  while (pos <= len && t <= len && l + c <= r) {
    t = TildeFrom(line, pos);
    const int seg_len = t - pos;
    const int room = r - (l + c - 1) + 1;
    const int n = std::min(seg_len, room);
    if (n > 0) {
      WriteAt(l + c - 1, row, a,
              line.substr(static_cast<std::size_t>(pos - 1), static_cast<std::size_t>(n)));
    }
    // The full length counts even when the text was cut: c then lies past the right column and the
    // loop ends, unless the code that follows moves it back.
    c += seg_len;
    if (t <= len) {
      const int close = TildeFrom(line, t + 2);
      const int code_len = std::min(std::max(close - t - 1, 0), kCodeMax);
      const std::string_view code =
          line.substr(static_cast<std::size_t>(t), static_cast<std::size_t>(code_len));
      if (code == "E+") {
        // The high four bits, the background, stay: 0x17 becomes 0x1F.
        a = static_cast<std::uint8_t>((a & 0xF0) | kEmphasisOnColour);
      } else if (code == "E-") {
        a = static_cast<std::uint8_t>((a & 0xF0) | kEmphasisOffColour);
      } else if (code == "U+") {
        a = static_cast<std::uint8_t>((a & 0x0F) | (kUnderlineOnColour << 4));
      } else if (code == "U-") {
        a = static_cast<std::uint8_t>((a & 0x0F) | (kUnderlineOffColour << 4));
      } else if (code == "T") {
        // Moves on even from a stop: column 1 goes to 4, and 4 to 8.
        c = (c / 4 + 1) * 4;
      } else if (code == "C") {
        // With 80 columns and 20 visible characters, 40 - 10 + 1 = 31. A line too wide for the
        // space can give less than 1 and then starts at column 1.
        c = (r - l + 1) / 2 - VisibleLength(line) / 2 + 1;
        if (c < 1 || c > r) c = 1;
      }
      pos = t + 2 + code_len;
    }
  }
}

}  // namespace grimwell
