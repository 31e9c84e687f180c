// TextReader's lines against the DOS line rules written out byte by byte
// here, on random text: line ends of every kind at every place of the
// sixteen-byte steps of the search, runs of line ends, lines over 255
// characters, and the end-of-file mark.
#include <gtest/gtest.h>

#include <random>
#include <string>
#include <vector>

#include "platform/text_reader.h"
#include "support/virtual_machine.h"

namespace grimwell::platform {
namespace {

using grimwell::testing::TempDir;

// The lines the rules give: CR ends a line and an LF right after it is
// skipped, a lone LF ends a line, 26 ends the text, a line keeps its first
// 255 characters.
std::vector<std::string> ReferenceLines(const std::string& bytes) {
  std::vector<std::string> lines;
  std::size_t i = 0;
  while (i < bytes.size() && bytes[i] != 26) {
    std::string line;
    while (i < bytes.size() && bytes[i] != '\r' && bytes[i] != '\n' && bytes[i] != 26) {
      if (line.size() < 255) line += bytes[i];
      ++i;
    }
    if (i < bytes.size() && bytes[i] == '\r') {
      ++i;
      if (i < bytes.size() && bytes[i] == '\n') ++i;
    } else if (i < bytes.size() && bytes[i] == '\n') {
      ++i;
    }
    lines.push_back(line);
  }
  return lines;
}

TEST(TextReaderLinesTest, AgreeWithTheLineRulesOnRandomText) {
  TempDir dir;
  std::mt19937 rng(1222);
  const std::string ends[] = {"\r\n", "\r", "\n", "\n\r", "\r\r\n"};
  for (int round = 0; round < 60; ++round) {
    std::string bytes;
    const int lines = 1 + static_cast<int>(rng() % 400);
    for (int i = 0; i < lines; ++i) {
      const std::size_t length = rng() % 8 == 0 ? 200 + rng() % 200 : rng() % 40;
      for (std::size_t j = 0; j < length; ++j) bytes += static_cast<char>('A' + rng() % 50);
      bytes += ends[rng() % 5];
    }
    if (round % 3 == 0) bytes += std::string("after the end mark\x1a", 19) + "more";
    const std::string name = dir.File("T" + std::to_string(round) + ".TXT");
    dir.Write("T" + std::to_string(round) + ".TXT", bytes);

    TextReader reader;
    ASSERT_TRUE(reader.Open(name));
    std::vector<std::string> got;
    ShortString line;
    while (!reader.Eof()) {
      ASSERT_TRUE(reader.ReadLine(line));
      got.push_back(line.str());
    }
    ASSERT_EQ(got, ReferenceLines(bytes)) << "round " << round;
  }
}

}  // namespace
}  // namespace grimwell::platform
