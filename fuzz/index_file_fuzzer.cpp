// Index files of arbitrary bytes: loaded into a catalogue, walked, every
// record's description formatted against an arbitrary text file, tagged,
// sorted and saved again, with or without a memory budget and a full disk.
//
// Input: the last bytes choose the sort key and sense, the memory budget and
// the write fault; then comes the spell text (a length and its bytes); the
// rest is the index file.
#include <fuzzer/FuzzedDataProvider.h>

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include "catalogue/index_file.h"
#include "catalogue/spell_list.h"
#include "catalogue/spell_text.h"
#include "fuzz_support.h"
#include "lists/string_list.h"
#include "pc/memory.h"
#include "printing/printer_driver.h"
#include "ui/markup.h"
#include "virtual/file_faults.h"

using namespace grimwell;
using grimwell::fuzz::ReadScratchFile;
using grimwell::fuzz::WriteScratchFile;

namespace {

// Records formatted per input at most, so that one input stays quick.
constexpr int kFormatLimit = 48;
const std::string kOldSave = "the old index, which a failed save must leave alone";

using Record = std::vector<std::uint8_t>;

Record BytesOf(const ListNode* node) {
  Record r(kSpellRecordSize);
  SpellList::RecordBytesOf(node, r.data());
  return r;
}

// next and prev agree all the way and the count is the number of nodes.
void CheckLinks(SpellList& list) {
  const ListNode* prev = nullptr;
  std::int32_t n = 0;
  for (const ListNode* node = list.GetHead(); node != nullptr; node = node->next) {
    FUZZ_CHECK(node->prev == prev);
    prev = node;
    ++n;
    FUZZ_CHECK(n <= list.GetCount());
  }
  FUZZ_CHECK(n == list.GetCount());
}

int TempFilesLeft() {
  int n = 0;
  for (const auto& e : std::filesystem::directory_iterator(fuzz::ScratchDirectory())) {
    if (e.path().filename().string().find(".tmp") != std::string::npos) ++n;
  }
  return n;
}

void FormatEach(SpellList& list, bool small_budget) {
  int formatted = 0;
  list.GoFirst();
  list.ReadStatus();
  while (!list.AtEnd() && formatted < kFormatLimit) {
    const SpellRecord spell = list.CurrentSpell();
    FUZZ_CHECK(list.CurrentText()[0] <= kSpellNameMax);
    StringList lines;
    const SpellTextEnd end = FormatSpellText(SpellTexts(), spell, lines);
    const bool open_failed = end == SpellTextEnd::kUnreadable;
    const bool read_failed = end == SpellTextEnd::kListRefused;
    // Every number up to 18 names a text file that is there.
    FUZZ_CHECK(open_failed == (spell.text_file >= kSpellTextFileCount));
    if (!open_failed && !small_budget) {
      // The title, school line, reversible line, empty line and level line.
      const std::int32_t least = spell.IsReversible() ? 5 : 4;
      FUZZ_CHECK(lines.GetCount() >= (read_failed ? 2 : least));
      lines.GoFirst();
      ShortString title("~E+~~C~** ");
      title += spell.Name().view();
      title += " **~E-~~L~";
      FUZZ_CHECK(lines.CurrentString() == title);
    }
    for (lines.GoFirst(); !lines.AtEnd(); lines.GoNext()) {
      const ShortString line = lines.CurrentString();
      FUZZ_CHECK(VisibleLength(line.view()) <= line.size());
      FUZZ_CHECK(StripMarkup(line).view().find('~') == std::string_view::npos);
    }
    // A tag on every other spell; tags must never reach the disk.
    if (formatted % 2 == 0) list.ToggleTag();
    list.GoNext();
    ++formatted;
  }
  list.ReadStatus();
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  fuzz::MakeScratchDirectory();
  WriteScratchFile("TEXT", "");
  // Every text-file number names the one text of the input.
  for (const char* name : kSpellTextFile) {
    std::error_code ec;
    std::filesystem::create_symlink("TEXT", fuzz::ScratchDirectory() + name, ec);
  }
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const fuzz::InScratchDirectory here;
  FuzzedDataProvider in(data, size);
  const std::uint8_t sort_choice = in.ConsumeIntegral<std::uint8_t>();
  const std::uint8_t budget_choice = in.ConsumeIntegral<std::uint8_t>();
  const std::uint16_t fault_choice = in.ConsumeIntegral<std::uint16_t>();
  const std::uint16_t text_size = in.ConsumeIntegral<std::uint16_t>();
  const std::string text = in.ConsumeBytesAsString(text_size);
  const std::string index = in.ConsumeRemainingBytesAsString();

  pc::TheMemory() = pc::Memory();
  platform::ClearFileFaults();
  // A quarter of the inputs run on a budget of a few spells.
  const bool small_budget = (budget_choice & 3) == 0;
  if (small_budget) pc::TheMemory().SetBudget(budget_choice * 8);

  WriteScratchFile("TEXT", text);
  WriteScratchFile("IN.IDX", index);
  WriteScratchFile("OUT.IDX", kOldSave);

  const std::size_t whole = index.size() / kSpellRecordSize;
  {
    SpellList list;
    bool failed = !LoadIndexFile("IN.IDX", list);
    CheckLinks(list);
    FUZZ_CHECK(static_cast<std::size_t>(list.GetCount()) <= whole);
    if (!small_budget) {
      // Every whole record loads; only a short last one fails.
      FUZZ_CHECK(static_cast<std::size_t>(list.GetCount()) == whole);
      FUZZ_CHECK(failed == (index.size() % kSpellRecordSize != 0));
    } else if (!failed) {
      FUZZ_CHECK(static_cast<std::size_t>(list.GetCount()) == whole);
    }

    // The records come back exactly as they were read.
    std::vector<Record> loaded;
    std::size_t i = 0;
    for (const ListNode* node = list.GetHead(); node != nullptr; node = node->next, ++i) {
      const Record r = BytesOf(node);
      FUZZ_CHECK(std::memcmp(r.data(), index.data() + i * kSpellRecordSize, kSpellRecordSize) == 0);
      loaded.push_back(r);
    }

    FormatEach(list, small_budget);
    CheckLinks(list);

    // Sort: key 1 or 2 orders the catalogue; any other key changes nothing.
    const std::uint16_t key = static_cast<std::uint16_t>(sort_choice % 4);
    const bool ascending = (sort_choice & 4) != 0;
    // The sort lays the nodes out afresh: the cursor stays on its spell, not
    // on its old node.
    list.GoFirst();
    const bool had_cursor = !list.AtEnd();
    const Record cursor_bytes = had_cursor ? BytesOf(list.GetCursor()) : Record{};
    list.Sort(key, ascending);
    list.ReadStatus();
    FUZZ_CHECK(list.AtEnd() != had_cursor);
    if (had_cursor) FUZZ_CHECK(BytesOf(list.GetCursor()) == cursor_bytes);
    CheckLinks(list);
    std::vector<Record> sorted;
    for (const ListNode* node = list.GetHead(); node != nullptr; node = node->next) {
      sorted.push_back(BytesOf(node));
      if (node->next != nullptr && (key == kSortByLevel || key == kSortByName)) {
        const std::int16_t c = list.Compare(node, node->next, key);
        FUZZ_CHECK(c == 0 || c == 1 || c == -1);
        FUZZ_CHECK(ascending ? c != 1 : c != -1);
      }
    }
    if (key != kSortByLevel && key != kSortByName) FUZZ_CHECK(sorted == loaded);
    std::vector<Record> a = loaded, b = sorted;
    std::sort(a.begin(), a.end());
    std::sort(b.begin(), b.end());
    FUZZ_CHECK(a == b);

    // Save, on a disk that may fill up after some bytes.
    const bool full_disk = (fault_choice & 1) != 0;
    if (full_disk) platform::FailWritesAfter(fault_choice >> 1);
    bool save_failed = !SaveIndexFile("OUT.IDX", list);
    platform::ClearFileFaults();
    const std::string saved = ReadScratchFile("OUT.IDX");
    if (save_failed) {
      FUZZ_CHECK(full_disk);
      FUZZ_CHECK(saved == kOldSave);
    } else {
      FUZZ_CHECK(list.AtEnd());
      std::string expected;
      for (const Record& r : sorted) expected.append(r.begin(), r.end());
      FUZZ_CHECK(saved == expected);
    }
    FUZZ_CHECK(TempFilesLeft() == 0);
    list.ReadStatus();
  }
  // Every node gave its bytes back.
  FUZZ_CHECK(pc::TheMemory().Used() == 0);
  return 0;
}
