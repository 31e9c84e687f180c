// IniFile: a small text file of "key = value" lines, read into memory once
// and answered by key. There are no sections, comments or escapes; a line
// without an equals sign takes part in no lookup.
#pragma once

#include <memory>
#include <string_view>

#include "base/short_string.h"
#include "lists/string_list.h"

namespace grimwell {

class IniFile {
 public:
  // Reads the whole file; Ok tells whether that succeeded.
  explicit IniFile(std::string_view file_name);
  IniFile(const IniFile&) = delete;
  IniFile& operator=(const IniFile&) = delete;
  ~IniFile() = default;

  // Returns the value of the first line whose key equals key without regard to the
  // case of a..z; the empty string when none does. The cursor of the lines
  // is left on the matching line.
  ShortString GetValue(const ShortString& key);
  // Tells whether some line has that key (the same search as GetValue).
  bool HasKey(const ShortString& key);

  // Returns the part before the first "=", trimmed of every leading and trailing
  // character of code 32 or less; empty when the line holds no "=".
  static ShortString KeyOf(const ShortString& line);
  // Returns the part after the first "=", trimmed the same way; empty when the line
  // holds no "=". Letters keep their case; further "=" belong to the value.
  static ShortString ValueOf(const ShortString& line);

  // Reports whether the file was read whole: false when the file could not
  // be opened or memory was short before reading started (the object then
  // holds no lines and answers every lookup with the empty string), and
  // also when reading stopped early (the lines read so far are kept).
  [[nodiscard]] bool Ok() const { return ok_; }
  // Tells whether the last lookup was ended by a status of the lines list.
  bool LookupFailed() const { return lookup_failed_; }
  // Returns the lines, in file order (null when construction failed).
  StringList* Lines() { return lines_.get(); }

 private:
  // Moves the cursor to the first line of that key; false when none has it.
  bool Find(const ShortString& key);

  std::unique_ptr<StringList> lines_;
  bool ok_ = true;
  bool lookup_failed_ = false;
};

}  // namespace grimwell
