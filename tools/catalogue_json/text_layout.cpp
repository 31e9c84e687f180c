#include "catalogue_json/text_layout.h"

#include <algorithm>
#include <cctype>
#include <cstddef>

#include "base/utf8.h"
#include "catalogue_json/ascii_text.h"

namespace grimwell::catalogue_json {
namespace {

constexpr std::string_view kEmphasisOn = "~E+~";
constexpr std::string_view kEmphasisOff = "~E-~";
// What every line of a paragraph with markup begins with: the left-align
// code, drawn as nothing, makes the line begin with a tilde, which sends it
// to the reader's markup drawing, and the blank after it puts the text in
// the column where the reader draws plain lines (one further right).
constexpr std::string_view kMarkupLine = "~L~ ";

// One visible character and whether it is emphasised.
struct Cell {
  char ch;
  bool emphasised;
};
using Styled = std::vector<Cell>;

Styled Plain(std::string_view text, bool emphasised = false) {
  Styled s;
  for (const char c : text) s.push_back({c, emphasised});
  return s;
}

// Reads the Markdown emphasis in one piece of text: "**" (and the bold of
// "***") switches emphasis, "*" italics, which the reader does not show and
// are dropped; a marker with no partner later in the text stays as written.
// "\" before punctuation makes it literal.
Styled Inline(std::string_view text, Cp437Encoder& encoder) {
  Styled out;
  bool bold = false;
  bool italic = false;
  std::string bytes;
  auto emit = [&](char32_t ch) {
    bytes.clear();
    encoder.Append(bytes, ch);
    for (const char c : bytes) out.push_back({c, bold});
  };
  auto stars_later = [&](std::size_t from, std::size_t run) {
    for (std::size_t i = from; i < text.size(); ++i) {
      if (text[i] == '\\') {
        ++i;
        continue;
      }
      if (text[i] != '*') continue;
      std::size_t j = i;
      while (j < text.size() && text[j] == '*') ++j;
      if (j - i >= run) return true;
      i = j - 1;
    }
    return false;
  };
  std::size_t i = 0;
  while (i < text.size()) {
    const char c = text[i];
    if (c == '\\' && i + 1 < text.size() && std::ispunct(static_cast<unsigned char>(text[i + 1]))) {
      emit(static_cast<unsigned char>(text[i + 1]));
      i += 2;
      continue;
    }
    if (c != '*') {
      emit(NextUtf8(text, i));
      continue;
    }
    std::size_t run = 0;
    while (i + run < text.size() && text[i + run] == '*') ++run;
    const std::size_t after = i + run;
    // As in Markdown, a marker that opens is followed by a non-blank, one
    // that closes follows a non-blank.
    const bool can_open = after < text.size() && text[after] != ' ';
    const bool can_close = i > 0 && text[i - 1] != ' ';
    std::size_t left = run;
    if (left >= 2 && (bold ? can_close : can_open && stars_later(after, 2))) {
      bold = !bold;
      left -= 2;
    }
    if (left == 1 && (italic ? can_close : can_open && stars_later(after, 1))) {
      italic = !italic;
      left = 0;
    }
    for (std::size_t k = 0; k < left; ++k) emit(U'*');
    i = after;
  }
  return out;
}

// Returns the markup line of styled cells: emphasis codes where emphasis
// changes, closed at the end, trailing blanks dropped. A line that would not
// fit the reader's 255 bytes with its codes and the markup line's start goes
// without them.
std::string Render(const Styled& cells) {
  std::size_t end = cells.size();
  while (end > 0 && cells[end - 1].ch == ' ') --end;
  std::string line;
  bool on = false;
  for (std::size_t i = 0; i < end; ++i) {
    if (cells[i].emphasised != on) {
      on = cells[i].emphasised;
      line += on ? kEmphasisOn : kEmphasisOff;
    }
    line += cells[i].ch;
  }
  if (on) line += kEmphasisOff;
  if (line.size() != end &&
      line.size() + kMarkupLine.size() > static_cast<std::size_t>(kLineBytesMax)) {
    line.clear();
    for (std::size_t i = 0; i < end; ++i) line += cells[i].ch;
    line.resize(std::min(line.size(), static_cast<std::size_t>(kLineBytesMax)));
  }
  return line;
}

// Returns the characters of a markup line outside its codes.
std::string VisibleText(std::string_view line) {
  std::string text;
  bool outside = true;
  for (const char c : line) {
    if (c == '~') {
      outside = !outside;
    } else if (outside) {
      text += c;
    }
  }
  return text;
}

// Wraps greedily at blanks to kLineWidth visible characters; a word longer
// than a line is cut. Runs of blanks between words become one.
std::vector<std::string> Wrap(const Styled& text, const Styled& first_prefix,
                              const Styled& rest_prefix) {
  std::vector<Styled> words;
  Styled word;
  for (const Cell& cell : text) {
    if (cell.ch == ' ') {
      if (!word.empty()) words.push_back(std::move(word));
      word.clear();
    } else {
      word.push_back(cell);
    }
  }
  if (!word.empty()) words.push_back(std::move(word));

  std::vector<std::string> lines;
  Styled line = first_prefix;
  bool line_has_words = false;
  auto flush = [&] {
    lines.push_back(Render(line));
    line = rest_prefix;
    line_has_words = false;
  };
  for (Styled& w : words) {
    const std::size_t room = static_cast<std::size_t>(kLineWidth);
    const std::size_t needed = line.size() + (line_has_words ? 1 : 0) + w.size();
    if (line_has_words && needed > room) flush();
    // A word wider than a whole line is cut into pieces that fill lines.
    while (line.size() + (line_has_words ? 1 : 0) + w.size() > room) {
      const std::size_t used = line.size() + (line_has_words ? 1 : 0);
      const std::size_t take = room > used ? room - used : 0;
      if (take == 0 && line_has_words) {
        flush();
        continue;
      }
      if (take == 0) break;  // a prefix as wide as a line: the word runs over
      if (line_has_words) line.push_back({' ', false});
      line.insert(line.end(), w.begin(), w.begin() + static_cast<std::ptrdiff_t>(take));
      w.erase(w.begin(), w.begin() + static_cast<std::ptrdiff_t>(take));
      line_has_words = true;
      flush();
    }
    if (w.empty()) continue;
    if (line_has_words) line.push_back({' ', w.front().emphasised && line.back().emphasised});
    line.insert(line.end(), w.begin(), w.end());
    line_has_words = true;
  }
  if (line_has_words || lines.empty()) flush();
  return lines;
}

// Returns where the run-in heading that a text begins with ends: the
// emphasised text it opens with and the rest of that word (a colon, say),
// when it ends as a heading does (". : ! ?") and more text follows; 0 when it
// has none ("**Fire** damage spreads" is a sentence).
std::size_t RunInHeadingEnd(const Styled& text) {
  std::size_t end = 0;
  while (end < text.size() && text[end].emphasised) ++end;
  if (end == 0) return 0;
  while (end < text.size() && text[end].ch != ' ') ++end;
  std::size_t last = end;
  while (last > 0 && text[last - 1].ch == ' ') --last;
  if (last == 0 || std::string_view(".:!?").find(text[last - 1].ch) == std::string_view::npos)
    return 0;
  for (std::size_t i = end; i < text.size(); ++i)
    if (text[i].ch != ' ') return end;
  return 0;
}

// Wraps as Wrap does, with a run-in heading on a line of its own. The reader
// draws the text after emphasis in the colour of the attribute values, not in
// the body's: the text after the heading is wrapped on the lines below it, so
// that it is drawn like the text of any other paragraph.
std::vector<std::string> WrapRunIn(const Styled& text, const Styled& first_prefix,
                                   const Styled& rest_prefix) {
  const std::size_t end = RunInHeadingEnd(text);
  if (end == 0) return Wrap(text, first_prefix, rest_prefix);
  const auto split = text.begin() + static_cast<std::ptrdiff_t>(end);
  std::vector<std::string> lines = Wrap(Styled(text.begin(), split), first_prefix, rest_prefix);
  for (std::string& l : Wrap(Styled(split, text.end()), rest_prefix, rest_prefix))
    lines.push_back(std::move(l));
  return lines;
}

// The blocks of Markdown text.
enum class BlockKind { kText, kHeading, kListItem, kTable };

struct Block {
  BlockKind kind = BlockKind::kText;
  std::string text;               // text, heading, list item (without its marker)
  std::string marker;             // list item: "-" or "1." ...
  std::vector<std::string> rows;  // table: the "|" lines
};

Block MakeBlock(BlockKind kind, std::string_view text) {
  Block block;
  block.kind = kind;
  block.text = std::string(text);
  return block;
}

bool IsTableRow(std::string_view line) {
  return !line.empty() && line.front() == '|';
}

// Finds a list marker at the start of a line: "- ", "* ", "+ ", "• " or
// "1. ", "1) " (up to three digits), and sets marker to "-" or the number
// with its mark; returns its length in bytes with the blank, or 0.
std::size_t ListMarker(std::string_view line, std::string& marker) {
  if (line.size() >= 2 && (line[0] == '-' || line[0] == '*' || line[0] == '+') && line[1] == ' ') {
    marker = "-";
    return 2;
  }
  if (line.substr(0, 4) == "\xE2\x80\xA2 ") {  // a bullet and a blank
    marker = "-";
    return 4;
  }
  std::size_t digits = 0;
  while (digits < line.size() && digits < 3 &&
         std::isdigit(static_cast<unsigned char>(line[digits])))
    ++digits;
  if (digits > 0 && digits + 1 < line.size() && (line[digits] == '.' || line[digits] == ')') &&
      line[digits + 1] == ' ') {
    marker = std::string(line.substr(0, digits + 1));
    return digits + 2;
  }
  return 0;
}

std::size_t HeadingMarker(std::string_view line) {
  std::size_t hashes = 0;
  while (hashes < line.size() && line[hashes] == '#') ++hashes;
  if (hashes == 0 || hashes > 6 || hashes >= line.size() || line[hashes] != ' ') return 0;
  return hashes + 1;
}

std::vector<std::string> SplitLines(std::string_view text) {
  std::vector<std::string> lines;
  std::string line;
  for (std::size_t i = 0; i < text.size(); ++i) {
    if (text[i] == '\r' || text[i] == '\n') {
      lines.push_back(line);
      line.clear();
      if (text[i] == '\r' && i + 1 < text.size() && text[i + 1] == '\n') ++i;
    } else {
      line += text[i];
    }
  }
  lines.push_back(line);
  return lines;
}

std::vector<Block> ParseBlocks(const std::vector<std::string>& paragraphs) {
  std::vector<Block> blocks;
  bool open = false;  // whether text may continue the last block
  for (const std::string& paragraph : paragraphs) {
    bool first_line = true;
    for (const std::string& raw : SplitLines(paragraph)) {
      const std::string_view line = Trim(raw);
      if (line.empty()) {
        open = false;
        first_line = false;
        continue;
      }
      if (IsTableRow(line)) {
        // Rows continue a table, also across the paragraphs of a list.
        const bool continues =
            !blocks.empty() && blocks.back().kind == BlockKind::kTable && (open || first_line);
        if (!continues) blocks.push_back(MakeBlock(BlockKind::kTable, ""));
        blocks.back().rows.emplace_back(line);
        open = true;
        first_line = false;
        continue;
      }
      first_line = false;
      std::string marker;
      if (const std::size_t n = ListMarker(line, marker); n > 0) {
        blocks.push_back(MakeBlock(BlockKind::kListItem, Trim(line.substr(n))));
        blocks.back().marker = marker;
        open = true;
        continue;
      }
      if (const std::size_t n = HeadingMarker(line); n > 0) {
        std::string_view text = Trim(line.substr(n));
        while (!text.empty() && text.back() == '#') text.remove_suffix(1);
        blocks.push_back(MakeBlock(BlockKind::kHeading, Trim(text)));
        open = false;
        continue;
      }
      if (open && !blocks.empty() &&
          (blocks.back().kind == BlockKind::kText || blocks.back().kind == BlockKind::kListItem)) {
        blocks.back().text += ' ';
        blocks.back().text += line;
      } else {
        blocks.push_back(MakeBlock(BlockKind::kText, line));
        open = true;
      }
    }
    open = false;
  }
  return blocks;
}

// Returns the cells of a table row, without the outer bars; "\|" is a bar in
// a cell.
std::vector<std::string> RowCells(std::string_view row) {
  if (!row.empty() && row.front() == '|') row.remove_prefix(1);
  if (!row.empty() && row.back() == '|' && !(row.size() >= 2 && row[row.size() - 2] == '\\'))
    row.remove_suffix(1);
  std::vector<std::string> cells;
  std::string cell;
  for (std::size_t i = 0; i < row.size(); ++i) {
    if (row[i] == '\\' && i + 1 < row.size() && row[i + 1] == '|') {
      cell += '|';
      ++i;
    } else if (row[i] == '|') {
      cells.emplace_back(Trim(cell));
      cell.clear();
    } else {
      cell += row[i];
    }
  }
  cells.emplace_back(Trim(cell));
  return cells;
}

bool IsRuleRow(const std::vector<std::string>& cells) {
  for (const std::string& cell : cells) {
    std::string_view c = cell;
    if (!c.empty() && c.front() == ':') c.remove_prefix(1);
    if (!c.empty() && c.back() == ':') c.remove_suffix(1);
    if (c.empty() || c.find_first_not_of('-') != std::string_view::npos) return false;
  }
  return true;
}

std::vector<std::string> LayOutTable(const std::vector<std::string>& rows, Cp437Encoder& encoder) {
  std::vector<std::vector<Styled>> table;
  std::vector<bool> heading;
  for (std::size_t r = 0; r < rows.size(); ++r) {
    const std::vector<std::string> cells = RowCells(rows[r]);
    if (IsRuleRow(cells)) {
      // The row above the rule is the table's heading.
      if (!table.empty()) {
        heading.back() = true;
        for (Styled& cell : table.back())
          for (Cell& c : cell) c.emphasised = true;
      }
      continue;
    }
    heading.push_back(false);
    std::vector<Styled> styled;
    for (const std::string& cell : cells) {
      Styled s = Inline(cell, encoder);
      // Blanks inside a cell are kept, runs of them made one.
      Styled single;
      for (const Cell& c : s)
        if (!(c.ch == ' ' && !single.empty() && single.back().ch == ' ')) single.push_back(c);
      styled.push_back(std::move(single));
    }
    table.push_back(std::move(styled));
  }
  std::vector<std::size_t> widths;
  for (const auto& row : table) {
    if (widths.size() < row.size()) widths.resize(row.size(), 0);
    for (std::size_t c = 0; c < row.size(); ++c) widths[c] = std::max(widths[c], row[c].size());
  }
  constexpr std::size_t kGap = 2;
  std::size_t total = 0;
  for (std::size_t c = 0; c < widths.size(); ++c) total += widths[c] + (c > 0 ? kGap : 0);

  std::vector<std::string> lines;
  if (total <= static_cast<std::size_t>(kLineWidth)) {
    for (std::size_t r = 0; r < table.size(); ++r) {
      const auto& row = table[r];
      // A heading row is emphasised whole, its blanks too.
      const Cell blank = {' ', heading[r]};
      Styled line;
      for (std::size_t c = 0; c < row.size(); ++c) {
        if (c > 0) line.resize(line.size() + kGap, blank);
        line.insert(line.end(), row[c].begin(), row[c].end());
        if (c + 1 < row.size()) line.resize(line.size() + (widths[c] - row[c].size()), blank);
      }
      lines.push_back(Render(line));
    }
    return lines;
  }
  for (const auto& row : table) {
    Styled line;
    for (std::size_t c = 0; c < row.size(); ++c) {
      if (c > 0) {
        const Styled bar = Plain(" | ");
        line.insert(line.end(), bar.begin(), bar.end());
      }
      line.insert(line.end(), row[c].begin(), row[c].end());
    }
    for (std::string& l : Wrap(line, {}, Plain("  "))) lines.push_back(std::move(l));
  }
  return lines;
}

}  // namespace

std::vector<std::string> LayOutBody(const std::vector<std::string>& paragraphs,
                                    Cp437Encoder& encoder) {
  encoder.SetEscapeTilde(true);
  std::vector<std::string> lines;
  BlockKind previous = BlockKind::kText;
  bool first = true;
  for (const Block& block : ParseBlocks(paragraphs)) {
    std::vector<std::string> block_lines;
    switch (block.kind) {
      case BlockKind::kText:
        block_lines = WrapRunIn(Inline(block.text, encoder), {}, {});
        break;
      case BlockKind::kHeading: {
        Styled text = Inline(block.text, encoder);
        for (Cell& c : text) c.emphasised = true;
        block_lines = Wrap(text, {}, {});
        break;
      }
      case BlockKind::kListItem: {
        const Styled marker = Plain(block.marker + " ");
        block_lines =
            WrapRunIn(Inline(block.text, encoder), marker, Plain(std::string(marker.size(), ' ')));
        break;
      }
      case BlockKind::kTable:
        block_lines = LayOutTable(block.rows, encoder);
        break;
    }
    // Empty results (a heading of only blanks) leave no trace.
    std::erase_if(block_lines, [](const std::string& l) { return l.empty(); });
    if (block_lines.empty()) continue;
    // Items of one list follow each other without an empty line.
    const bool tight = !first && block.kind == BlockKind::kListItem && previous == block.kind;
    if (!first && !tight) lines.emplace_back();
    lines.insert(lines.end(), block_lines.begin(), block_lines.end());
    previous = block.kind;
    first = false;
  }
  encoder.SetEscapeTilde(false);
  // Every line of a paragraph with markup is a markup line, in the column
  // of the plain lines: the paragraph keeps one left edge, on the screen
  // and on paper, and stands where every other paragraph does.
  for (std::size_t start = 0; start < lines.size();) {
    std::size_t end = start;
    bool markup = false;
    for (; end < lines.size() && !lines[end].empty(); ++end)
      if (lines[end].find('~') != std::string::npos) markup = true;
    for (std::size_t i = start; markup && i < end; ++i) {
      lines[i].insert(0, kMarkupLine);
      if (lines[i].size() > static_cast<std::size_t>(kLineBytesMax))
        lines[i] = std::string(kMarkupLine) + VisibleText(lines[i]);
    }
    start = end + 1;
  }
  return lines;
}

std::vector<std::string> LayOutAttribute(std::string_view name, std::string_view value,
                                         Cp437Encoder& encoder) {
  encoder.SetEscapeTilde(true);
  Styled text = Inline(std::string(name) + ": " + std::string(Trim(value)), encoder);
  encoder.SetEscapeTilde(false);
  for (Cell& c : text) {
    c.emphasised = false;
    if (c.ch == '\r' || c.ch == '\n') c.ch = ' ';
  }
  return Wrap(text, {}, Plain("  "));
}

std::vector<std::string> MarkupLinesOfMarkdown(const std::vector<std::string>& markdown) {
  std::vector<std::string> lines;
  bool converted = false;
  for (const std::string& md : markdown) {
    std::string line;
    bool on = false;
    for (std::size_t i = 0; i < md.size(); ++i) {
      const char c = md[i];
      if (c == '\\' && i + 1 < md.size() && (md[i + 1] == '\\' || md[i + 1] == '*')) {
        line += md[++i];
      } else if (c == '*' && i + 1 < md.size() && md[i + 1] == '*') {
        on = !on;
        line += on ? kEmphasisOn : kEmphasisOff;
        converted = true;
        ++i;
      } else {
        line += c;
      }
    }
    lines.push_back(std::move(line));
  }
  if (converted) {
    for (std::string& line : lines)
      if (!line.empty()) line.insert(0, kMarkupLine);
  }
  return lines;
}

std::vector<std::string> MarkdownFormOfParagraph(const std::vector<std::string>& lines) {
  // The emphasis codes become "**" only when in every line they go on, off,
  // on... in turn, and every line begins with the markup line's start and
  // more, which MarkupLinesOfMarkdown puts back; otherwise they stay as
  // written.
  bool convert = true;
  bool any = false;
  for (const std::string& line : lines) {
    bool on = false;
    for (std::size_t at = line.find('~'); at != std::string::npos; at = line.find('~', at + 1)) {
      const std::string_view code = std::string_view(line).substr(at, 4);
      if (code != kEmphasisOn && code != kEmphasisOff) continue;
      if ((code == kEmphasisOn) == on) convert = false;
      on = code == kEmphasisOn;
      any = true;
      at += 3;
    }
    if (line.size() <= kMarkupLine.size() || !line.starts_with(kMarkupLine)) convert = false;
  }
  convert = convert && any;
  std::vector<std::string> markdown;
  for (const std::string& line : lines) {
    std::string_view body = line;
    if (convert) body.remove_prefix(kMarkupLine.size());
    std::string out;
    for (std::size_t i = 0; i < body.size(); ++i) {
      const char c = body[i];
      if (convert && c == '~' &&
          (body.substr(i, 4) == kEmphasisOn || body.substr(i, 4) == kEmphasisOff)) {
        out += "**";
        i += 3;
      } else if (c == '\\' || c == '*') {
        out += '\\';
        out += c;
      } else {
        out += c;
      }
    }
    markdown.push_back(std::move(out));
  }
  return markdown;
}

}  // namespace grimwell::catalogue_json
