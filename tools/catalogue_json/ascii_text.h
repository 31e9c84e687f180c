// Small helpers on ASCII text shared by the import and the export.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "base/text_utils.h"

namespace grimwell::catalogue_json {

// Returns the text with UpCase on every byte, however long.
inline std::string Upper(std::string_view s) {
  std::string u(s);
  for (char& c : u) c = static_cast<char>(UpCase(static_cast<std::uint8_t>(c)));
  return u;
}

// Returns the text without its leading and trailing blanks and tabs.
inline std::string_view Trim(std::string_view s) {
  while (!s.empty() && (s.front() == ' ' || s.front() == '\t')) s.remove_prefix(1);
  while (!s.empty() && (s.back() == ' ' || s.back() == '\t')) s.remove_suffix(1);
  return s;
}

// Returns a name as a JSON field's: "Casting Time" gives "casting_time",
// "Area of Effect" "area_of_effect"; ASCII letters (in lower case) and
// digits kept, runs of anything else made one "_", none at the ends.
inline std::string SnakeCase(std::string_view name) {
  std::string key;
  for (const char c : name) {
    const bool alnum = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9');
    if (alnum) {
      key += (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c;
    } else if (!key.empty() && key.back() != '_') {
      key += '_';
    }
  }
  while (!key.empty() && key.back() == '_') key.pop_back();
  return key;
}

}  // namespace grimwell::catalogue_json
