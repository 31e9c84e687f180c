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
// Walks one part of the entry: step takes each next line until the text
// ends or over() says the part is; kWhole when it ended so.
template <typename Lines, typename Over, typename Step>
WalkEnd WalkPart(Lines& lines, typename Lines::Line& line, Over over, Step step) {
  bool end = false;
  for (;;) {
    if (!lines.AtEnd(end)) return WalkEnd::kUnreadable;
    if (end || over()) return WalkEnd::kWhole;
    if (!lines.Read(line)) return WalkEnd::kUnreadable;
    if (!step(line)) return WalkEnd::kStopped;
  }
}

template <typename Lines, typename Visit>
WalkEnd WalkSpellText(Lines& lines, bool reversible, Visit& visit) {
  typename Lines::Line line{};
  const bool read = lines.Read(line) && (!reversible || lines.Read(line));
  if (!visit.Heading(read)) return WalkEnd::kStopped;
  if (!read) return WalkEnd::kUnreadable;

  using Line = typename Lines::Line;
  bool last_empty = false;
  const WalkEnd attributes = WalkPart(
      lines, line, [&] { return last_empty; },
      [&](const Line& attribute) {
        last_empty = attribute.empty();
        return visit.Attribute(attribute);
      });
  if (attributes != WalkEnd::kWhole) return attributes;

  int empties = 0;
  return WalkPart(
      lines, line, [&] { return empties >= 2; },
      [&](const Line& body) {
        empties = body.empty() ? empties + 1 : 0;
        return visit.Body(body);
      });
}

}  // namespace grimwell
