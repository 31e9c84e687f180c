// UTF-8: the one decoder of the system (terminal bytes, window text input,
// the JSON tools' text) and the encoder. A character is decoded strictly:
// overlong forms, surrogates and code points past U+10FFFF are invalid.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

namespace grimwell {

// What the bytes at the start of a text hold.
struct Utf8Decoded {
  enum class Kind {
    kChar,        // a whole character: ch, in length bytes
    kIncomplete,  // the start of a character, cut short by the end of the bytes
    kInvalid,     // no character: length bytes are to be dropped, and what
                  // follows them starts anew
  };
  Kind kind = Kind::kIncomplete;
  char32_t ch = 0;
  std::size_t length = 0;
};

// Decodes the character at the start of bytes.
Utf8Decoded DecodeUtf8(std::string_view bytes);

// Decodes the character at text[i] and moves i past it; a byte that starts
// no character, or a character cut short, gives U+FFFD (the byte that cut it
// short is the start of the next one).
char32_t NextUtf8(std::string_view text, std::size_t& i);

// Appends the UTF-8 form of a character.
void AppendUtf8(std::string& out, char32_t ch);

}  // namespace grimwell
