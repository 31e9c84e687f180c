// The lines of a spell's entry in a text file, made from the Markdown text of
// JSON spell lists: paragraphs wrapped at word boundaries to the width of the
// reader window, bold text and run-in headings as emphasis markup, headings
// as an emphasised line, list items with a hanging indent, tables as aligned
// columns when they fit and as rows of cells joined by " | " when they do
// not. Also the line-for-line form that grimwell-export writes, in which the
// lines of the text file are kept as they stand and only the emphasis codes
// are spelt as Markdown.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "catalogue_json/cp437_text.h"

namespace grimwell::catalogue_json {

// Visible characters of a body or attribute line, at most.
inline constexpr int kLineWidth = 72;
// Bytes of a text-file line that the reader keeps.
inline constexpr int kLineBytesMax = 255;

// Lays out the body lines for Markdown paragraphs (UTF-8): one empty line
// between blocks, none at the start or the end. A paragraph or list item that
// begins with a run-in heading (emphasis that ends with ". : ! ?" and more
// text after it: "***At Higher Levels.*** ...") has the heading on a line of
// its own, its text below; every line of a paragraph with markup begins with
// "~L~ ". The text comes out in code page 437 through the encoder, which
// counts what it changed.
std::vector<std::string> LayOutBody(const std::vector<std::string>& paragraphs,
                                    Cp437Encoder& encoder);

// Lays out "Name: value", wrapped like the body with the further lines
// indented by two blanks; Markdown emphasis in the value is dropped.
std::vector<std::string> LayOutAttribute(std::string_view name, std::string_view value,
                                         Cp437Encoder& encoder);

// Returns the markup lines of the line-for-line form of a paragraph, the
// lines between empty lines: "**" stands for the emphasis codes, on and off
// in turn, and "\*" and "\\" for a literal asterisk and backslash. When a
// line of the paragraph holds "**", every line of it gets "~L~ " in front,
// so that the reader draws them all as markup, in the column of its plain
// lines, as LayOutBody lays out a paragraph with markup;
// MarkdownFormOfParagraph leaves out exactly those starts, and spells the
// emphasis of a paragraph as "**" only when the way back gives the same
// lines. The two are inverse: MarkupLinesOfMarkdown(MarkdownFormOfParagraph(
// lines)) is the lines, for every paragraph. Both work on code page 437
// bytes.
std::vector<std::string> MarkupLinesOfMarkdown(const std::vector<std::string>& markdown);
std::vector<std::string> MarkdownFormOfParagraph(const std::vector<std::string>& lines);

}  // namespace grimwell::catalogue_json
