// The keyword grep on arbitrary typed keywords and description lines:
// ParseKeywords keeps what it promises of every keyword, and TextHasKeyword
// agrees with a plain search of the upper-cased lines.
//
// Input: the typed text first (up to a backslash and another character),
// then the lines, one per LF.
#include <fuzzer/FuzzedDataProvider.h>

#include <cstdint>
#include <string>
#include <vector>

#include "catalogue/string_list.h"
#include "commands/grep_control.h"
#include "fuzz_support.h"

using namespace grimwell;

namespace {

std::string UpperAZ(std::string s) {
  for (char& c : s) {
    if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
  }
  return s;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  FuzzedDataProvider in(data, size);
  const std::string typed = in.ConsumeRandomLengthString(300);
  const std::string rest = in.ConsumeRemainingBytesAsString();

  StringList keywords;
  bool failed = true;
  ParseKeywords(ShortString(typed), keywords, failed);
  FUZZ_CHECK(!failed);
  std::vector<std::string> words;
  for (keywords.GoFirst(); !keywords.AtEnd(); keywords.GoNext()) {
    const std::string k = keywords.CurrentString().str();
    FUZZ_CHECK(!k.empty());
    const auto first = static_cast<unsigned char>(k[0]);
    FUZZ_CHECK(first >= 49 && first <= 121);
    FUZZ_CHECK(k.back() != ' ');
    FUZZ_CHECK(k.find(',') == std::string::npos);
    FUZZ_CHECK(k == UpperAZ(k));
    words.push_back(k);
  }
  keywords.ReadStatus();
  // Every keyword stands in the typed text (upper-cased) in the order typed.
  const std::string typed_up = UpperAZ(ShortString(typed).str());
  std::size_t from = 0;
  for (const std::string& k : words) {
    const auto at = typed_up.find(k, from);
    FUZZ_CHECK(at != std::string::npos);
    from = at + k.size();
  }

  StringList lines;
  std::vector<std::string> kept;
  std::size_t start = 0;
  while (start <= rest.size()) {
    auto end = rest.find('\n', start);
    if (end == std::string::npos) end = rest.size();
    const ShortString line(std::string_view(rest).substr(start, end - start));
    lines.AddString(line);
    kept.push_back(line.str());
    start = end + 1;
  }
  lines.ReadStatus();

  bool expected = false;
  for (const std::string& line : kept) {
    const std::string up = UpperAZ(line);
    for (const std::string& k : words) expected = expected || up.find(k) != std::string::npos;
  }
  FUZZ_CHECK(TextHasKeyword(lines, keywords) == expected);
  // The lines themselves are left as they were.
  std::size_t i = 0;
  for (lines.GoFirst(); !lines.AtEnd(); lines.GoNext(), ++i) {
    FUZZ_CHECK(lines.CurrentString().str() == kept[i]);
  }
  return 0;
}
