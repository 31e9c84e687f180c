/*
 * Reads a text file line by line into a string list and answers each lookup by scanning that list
 * from its start, so the first of several equal keys wins. The list's cursor carries the result:
 * Find stops it on the matching line, and GetValue then cuts the value out of that line.
 * Construction settles ok_, while each search sets lookup_failed_ anew.
 */
#include "config/ini_file.h"

#include "base/text_utils.h"
#include "pc/memory.h"
#include "platform/text_reader.h"

namespace grimwell {
namespace {

constexpr std::string_view kByteOrderMark = "\xEF\xBB\xBF";

// Drops every leading and trailing character of code 32 or less.
std::string_view TrimControls(std::string_view s) {
  while (!s.empty() && static_cast<unsigned char>(s.front()) <= 32) s.remove_prefix(1);
  while (!s.empty() && static_cast<unsigned char>(s.back()) <= 32) s.remove_suffix(1);
  return s;
}

}  // namespace

IniFile::IniFile(std::string_view file_name) {
  platform::TextReader file;
  if (!file.Open(file_name)) {
    ok_ = false;
    return;
  }
  // The lines list needs more than its object's bytes free.
  if (pc::TheMemory().LargestFreeBlock() <= kListObjectMemory) {
    ok_ = false;
    return;  // the reader closes the file
  }
  lines_ = std::make_unique<StringList>();
  bool first = true;
  while (!file.Eof() && ok_) {
    ShortString line;
    ok_ = file.ReadLine(line);
    // The byte order mark that editors put before UTF-8 text is no part of
    // the first key.
    if (ok_ && first && line.view().starts_with(kByteOrderMark)) {
      line = ShortString(line.view().substr(kByteOrderMark.size()));
    }
    first = false;
    if (ok_) {
      lines_->AddString(line);
      // ReadStatus also clears the status, so it is read once per line; a refused line ends the
      // loop and the lines before it stay.
      ok_ = lines_->ReadStatus() == ListStatus::kOk;
    }
  }
  file.Close();
}

ShortString IniFile::KeyOf(const ShortString& line) {
  const std::string_view s = line.view();
  const auto eq = s.find('=');
  if (eq == std::string_view::npos) return ShortString();
  return ShortString(TrimControls(s.substr(0, eq)));
}

ShortString IniFile::ValueOf(const ShortString& line) {
  const std::string_view s = line.view();
  const auto eq = s.find('=');
  if (eq == std::string_view::npos) return ShortString();
  // Only the first "=" splits: "A = b=c" gives the key "A" and the value "b=c".
  return ShortString(TrimControls(s.substr(eq + 1)));
}

bool IniFile::Find(const ShortString& key) {
  // Starts as failed, so that a lookup without a lines list reports failure and not merely an
  // absent key.
  lookup_failed_ = true;
  if (!lines_) return false;
  const ShortString wanted = UpperCased(key.view());
  lines_->GoFirst();
  lookup_failed_ = lines_->ReadStatus() != ListStatus::kOk;
  while (!lines_->AtEnd() && !lookup_failed_) {
    if (UpperCased(KeyOf(lines_->CurrentString()).view()) == wanted) return true;
    lines_->GoNext();
    lookup_failed_ = lines_->ReadStatus() != ListStatus::kOk;
  }
  return false;
}

ShortString IniFile::GetValue(const ShortString& key) {
  if (!Find(key)) return ShortString();
  return ValueOf(lines_->CurrentString());
}

bool IniFile::HasKey(const ShortString& key) {
  return Find(key);
}

}  // namespace grimwell
