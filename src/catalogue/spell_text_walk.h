// The lines of a spell's entry in its text file, walked by the entry's
// rules, which are written here once for every reader of an entry: the
// formatter (from an open text file), and the extent (from bytes in memory)
// that the grep's shortcut reads ahead of it.
//
// From the spell's byte on, an entry is a header line, skipped, and for a
// reversible spell one more line, skipped too; then attribute lines, up to
// and with the first empty line; then body lines, up to and with two empty
// lines in a row. The end of the file ends either part.
#pragma once

namespace grimwell {

// How a walk ended.
enum class WalkEnd {
  kWhole,       // every line of the entry was visited
  kUnreadable,  // a line, or whether the text ends, could not be had
  kStopped,     // the visitor stopped it
};

// Walks the entry that starts at the next line of lines. Lines is a source
// of DOS text lines:
//   using Line = ...;            a line, with empty()
//   bool Read(Line& line);       the next line; false when it cannot be had
//   bool AtEnd(bool& end);       end: whether the text ends here; false when
//                                that cannot be told
// Visit takes the parts of the entry; each step is false to stop the walk:
//   bool Heading(bool read);     after the header lines (read: whether they
//                                could be read; a walk that could not read
//                                them ends after this step as kUnreadable)
//   bool Attribute(const Line&); each attribute line, the empty one too
//   bool Body(const Line&);      each body line, the empty ones too
template <typename Lines, typename Visit>
WalkEnd WalkSpellText(Lines& lines, bool reversible, Visit& visit) {
  typename Lines::Line line{};
  const bool read = lines.Read(line) && (!reversible || lines.Read(line));
  if (!visit.Heading(read)) return WalkEnd::kStopped;
  if (!read) return WalkEnd::kUnreadable;

  bool end = false;
  bool last_empty = false;
  for (;;) {
    if (!lines.AtEnd(end)) return WalkEnd::kUnreadable;
    if (end || last_empty) break;
    if (!lines.Read(line)) return WalkEnd::kUnreadable;
    last_empty = line.empty();
    if (!visit.Attribute(line)) return WalkEnd::kStopped;
  }

  int empties = 0;
  for (;;) {
    if (!lines.AtEnd(end)) return WalkEnd::kUnreadable;
    if (end || empties >= 2) break;
    if (!lines.Read(line)) return WalkEnd::kUnreadable;
    empties = line.empty() ? empties + 1 : 0;
    if (!visit.Body(line)) return WalkEnd::kStopped;
  }
  return WalkEnd::kWhole;
}

}  // namespace grimwell
