// The lines made from Markdown text: wrapping to the reader's width,
// emphasis, lists, tables; the line-for-line form and its inverse; and the
// code page 437 text with what it changed counted.
#include "catalogue_json/text_layout.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "catalogue_json/cp437_text.h"
#include "ui/markup.h"

namespace grimwell::catalogue_json {
namespace {

using Lines = std::vector<std::string>;

Lines Body(const Lines& paragraphs) {
  Cp437Encoder encoder;
  return LayOutBody(paragraphs, encoder);
}

TEST(TextLayout, ParagraphsWrapAtWordsToSeventyTwoAndKeepEveryWord) {
  std::string words;
  for (int i = 0; i < 60; ++i) words += "word" + std::to_string(i) + (i % 7 == 0 ? "  " : " ");
  const std::string giant(100, 'g');  // wider than a line: cut, never lost
  const Lines lines = Body({words, "short " + giant + " end"});
  std::string joined;
  for (const std::string& line : lines) {
    EXPECT_LE(line.size(), 72u) << line;
    EXPECT_NE(line.back(), ' ');
    if (!line.empty()) joined += (joined.empty() ? "" : " ") + line;
  }
  EXPECT_EQ(lines[0].substr(0, 12), "word0 word1 ");
  // Greedy: the next word would not have fitted on any line.
  for (std::size_t i = 0; i + 1 < lines.size(); ++i) {
    if (lines[i].empty() || lines[i + 1].empty()) continue;
    const std::size_t next_word = lines[i + 1].find(' ');
    EXPECT_GT(lines[i].size() + 1 + std::min(next_word, lines[i + 1].size()), 72u)
        << "line " << i << " was left short: " << lines[i];
  }
  // The word too wide for any line starts a line of its own.
  std::string expected = words + " short " + giant.substr(0, 72) + " " + giant.substr(72) + " end";
  std::string collapsed;
  for (const char c : expected)
    if (!(c == ' ' && !collapsed.empty() && collapsed.back() == ' ')) collapsed += c;
  while (!collapsed.empty() && collapsed.back() == ' ') collapsed.pop_back();
  // One empty line stands between the paragraphs.
  const auto gap = std::find(lines.begin(), lines.end(), std::string());
  ASSERT_NE(gap, lines.end());
  EXPECT_EQ(std::count(lines.begin(), lines.end(), std::string()), 1);
  EXPECT_EQ(joined, collapsed);
}

TEST(TextLayout, BoldAndRunInHeadingsBecomeEmphasisOnLinesThatBeginWithATilde) {
  const Lines lines = Body({"***Run-in.*** Then plain, and **bold words** inside.",
                            "Plain, then **a bold run that goes on long enough to be wrapped onto "
                            "the next line of the reader** and plain again.",
                            "A 5 * 3 sum and *italic* text and an unclosed **marker.",
                            "**Note**: the rest of the heading's word stays with it.",
                            "**Bold all through.**", "**Fire** damage is no heading."});
  const Lines expected = {
      // The run-in heading on a line of its own, its text below: the reader
      // draws text after emphasis in the attribute values' colour.
      "~L~ ~E+~Run-in.~E-~",
      "~L~ Then plain, and ~E+~bold words~E-~ inside.",
      "",
      // Emphasis is closed at the end of each line and opened again on the
      // next; every line of a paragraph with markup begins with "~L~ ", so
      // that the reader draws it as markup, in the column of plain lines.
      "~L~ Plain, then ~E+~a bold run that goes on long enough to be wrapped onto the~E-~",
      "~L~ ~E+~next line of the reader~E-~ and plain again.",
      "",
      "A 5 * 3 sum and italic text and an unclosed **marker.",
      "",
      "~L~ ~E+~Note~E-~:",
      "~L~ the rest of the heading's word stays with it.",
      "",
      "~L~ ~E+~Bold all through.~E-~",
      "",
      "~L~ ~E+~Fire~E-~ damage is no heading.",
  };
  EXPECT_EQ(lines, expected);
  for (const std::string& line : lines) EXPECT_LE(VisibleLength(line), 73) << line;
}

TEST(TextLayout, ListItemsWithARunInHeadingKeepTheirHangingIndent) {
  const Lines lines =
      Body({"- **Prices.** You learn what bread, ale and a night's lodging cost "
            "there, to the copper piece.",
            "- **Rumours.**"});
  const Lines expected = {
      "~L~ - ~E+~Prices.~E-~",
      "~L~   You learn what bread, ale and a night's lodging cost there, to the",
      "~L~   copper piece.",
      "~L~ - ~E+~Rumours.~E-~",
  };
  EXPECT_EQ(lines, expected);
}

TEST(TextLayout, HeadingsListsAndTables) {
  const Lines lines = Body({
      "### The Heading ###\nA first line\nsoftly broken.",
      "- one item that is long enough to need a second line of text in the reader window",
      "- two",
      "1. numbered",
      "| a | bb |\n|:--|--:|\n| ccc | d |",
      "Rows that go past the width:",
      "| wide | " + std::string(40, 'w') + " | " + std::string(30, 'v') + " |",
  });
  const Lines expected = {
      "~L~ ~E+~The Heading~E-~",
      "",
      "A first line softly broken.",
      "",
      "- one item that is long enough to need a second line of text in the",
      "  reader window",
      "- two",
      "1. numbered",
      "",
      "~L~ ~E+~a    bb~E-~",
      "~L~ ccc  d",
      "",
      "Rows that go past the width:",
      "",
      "wide | " + std::string(40, 'w') + " |",
      "  " + std::string(30, 'v'),
  };
  EXPECT_EQ(lines, expected);
}

TEST(TextLayout, TableRowsAcrossParagraphsAreOneTable) {
  const Lines lines =
      Body({"Roll:", "| d4 | Result |", "|---|---|", "| 1 | Good |", "| 2 | Bad |"});
  const Lines expected = {"Roll:", "", "~L~ ~E+~d4  Result~E-~", "~L~ 1   Good", "~L~ 2   Bad"};
  EXPECT_EQ(lines, expected);
}

TEST(TextLayout, AttributesWrapWithAnIndentAndLoseTheirEmphasis) {
  Cp437Encoder encoder;
  EXPECT_EQ(LayOutAttribute("Range", "**60** feet", encoder), Lines{"Range: 60 feet"});
  const Lines long_one =
      LayOutAttribute("Components",
                      "V, S, M (a sprig of mistletoe, a pinch of salt, three drops of rain water "
                      "and a feather)",
                      encoder);
  ASSERT_EQ(long_one.size(), 2u);
  EXPECT_EQ(long_one[0], "Components: V, S, M (a sprig of mistletoe, a pinch of salt, three drops");
  EXPECT_EQ(long_one[1], "  of rain water and a feather)");
}

TEST(Cp437Text, TransliteratesAndCountsWhatTheCodePageLacks) {
  Cp437Encoder encoder;
  EXPECT_EQ(encoder.Encode("it\xE2\x80\x99"
                           "s \xE2\x80\x9C"
                           "fine\xE2\x80\x9D \xE2\x80\x93 3\xC3\x97"
                           "4\xE2\x80\xA6 soft\xC2\xAD"
                           "hyphen"),
            "it's \"fine\" - 3x4... softhyphen");
  // Letters the code page has stay; others lose their accent; no "?" for them.
  EXPECT_EQ(encoder.Encode("caf\xC3\xA9 \xC3\xB1 \xC5\x81\xC5\x8D"
                           "d\xC5\xBA"),
            "caf\x82 \xA4 Lodz");
  // Pictures of control codes would end a line or the file, or reach a
  // printer as controls: never written.
  EXPECT_EQ(encoder.Encode("a\xE2\x86\x92"
                           "b\xE2\x99\xAA"
                           "c\td\x01"),
            "a->b?c d");
  EXPECT_EQ(encoder.Unknown(), 1);
  EXPECT_EQ(encoder.TransliteratedCount(), 12);
  EXPECT_EQ(encoder.Report(),
            "12 characters outside code page 437 transliterated (U+0001 1, U+00AD 1, \xC3\x97 1, "
            "\xC5\x81 1, \xC5\x8D 1, \xC5\xBA 1, \xE2\x80\x93 1, \xE2\x80\x99 1, \xE2\x80\x9C 1, "
            "\xE2\x80\x9D 1, \xE2\x80\xA6 1, \xE2\x86\x92 1); 1 character without "
            "a code page 437 form written as \"?\"");
}

TEST(Cp437Text, TildesOfMarkdownTextCannotStartAMarkupCode) {
  const Lines lines = Body({"About ~5 feet, **near** it."});
  EXPECT_EQ(lines, Lines{"~L~ About \xF7"
                         "5 feet, ~E+~near~E-~ it."});
}

TEST(LineForLine, EveryParagraphComesBackAsItWas) {
  const std::vector<Lines> cases = {
      {},
      {"plain text", "a * star, a \\ backslash and ** two stars"},
      {"~L~ ~E+~Bold.~E-~", "~L~ and its next line"},
      {"~L~ rest ~E+~bold~E-~", "~L~ ~E+~bold~E-~", "~L~ plain"},
      // As earlier versions laid paragraphs out.
      {"~E+~Bold.~E-~ rest", "~L~and its next line"},
      {"~L~rest ~E+~bold~E-~", "~L~~E+~bold~E-~", "~L~plain"},
      {"~L~ plain only"},
      {"~L~ "},
      {"~L~"},
      {"~L~ ~E+~Bold.~E-~ rest", "a plain line, drawn in the same column"},
      {"~L~ ~E+~x~E-~", "~L~ "},
      {"text ~E+~not drawn as markup~E-~"},
      {"~L~ ~E-~~E+~out of turn"},
      {"~L~ ~E+~~E+~twice"},
      {"~L~ ~E+~open to the end", "~L~ x"},
      {"~C~centred ~E+~x~E-~"},
      {"~~E+~odd tildes~"},
      {"~L~ ~U+~underline~U-~ ~E+~and~E-~ \\*"},
      {std::string(255, '*')},
  };
  for (const Lines& paragraph : cases) {
    const Lines markdown = MarkdownFormOfParagraph(paragraph);
    ASSERT_EQ(markdown.size(), paragraph.size());
    EXPECT_EQ(MarkupLinesOfMarkdown(markdown), paragraph)
        << "via " << ::testing::PrintToString(markdown);
  }
  // What other tools see: Markdown bold, and no codes of the reader's.
  EXPECT_EQ(MarkdownFormOfParagraph({"~L~ rest ~E+~bold~E-~ a*b", "~L~ more"}),
            (Lines{"rest **bold** a\\*b", "more"}));
  EXPECT_EQ(MarkdownFormOfParagraph({"~L~ ~E+~At Higher Levels.~E-~", "~L~ More."}),
            (Lines{"**At Higher Levels.**", "More."}));
  // A paragraph with a plain line keeps its codes as written.
  EXPECT_EQ(MarkdownFormOfParagraph({"~L~ ~E+~x~E-~", "plain"}), (Lines{"~L~ ~E+~x~E-~", "plain"}));
  // What the layout makes of Markdown comes back from its Markdown form.
  const Lines laid_out = Body({"***At Higher Levels.*** The damage rises by **1d6**."});
  EXPECT_EQ(MarkupLinesOfMarkdown(MarkdownFormOfParagraph(laid_out)), laid_out);
}

}  // namespace
}  // namespace grimwell::catalogue_json
