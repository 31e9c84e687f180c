// Small helpers on ASCII text shared by the import and the export.
#pragma once

#include <string>
#include <string_view>

namespace grimwell::catalogue_json {

// The text with a..z in upper case; other bytes as they are.
inline std::string Upper(std::string_view s) {
  std::string u(s);
  for (char& c : u)
    if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
  return u;
}

// The text without its leading and trailing blanks and tabs.
inline std::string_view Trim(std::string_view s) {
  while (!s.empty() && (s.front() == ' ' || s.front() == '\t')) s.remove_prefix(1);
  while (!s.empty() && (s.back() == ' ' || s.back() == '\t')) s.remove_suffix(1);
  return s;
}

}  // namespace grimwell::catalogue_json
