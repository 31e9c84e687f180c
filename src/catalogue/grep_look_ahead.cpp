#include "catalogue/grep_look_ahead.h"

#include <algorithm>
#include <array>
#include <new>

#include "pc/machine.h"

namespace grimwell {
namespace {

// A spell's byte: its answer (an Answer, or kNotFound) in the low bits.
constexpr std::uint8_t kAnswerBits = 0x03;
constexpr std::uint8_t kNotFound = 0x03;
constexpr std::uint8_t kReversible = 0x04;  // the record says reversible
constexpr std::uint8_t kRecordHit = 0x08;   // a line of the record holds a keyword
static_assert(static_cast<std::uint8_t>(GrepShortcut::Answer::kNoKeyword) < kNotFound &&
              static_cast<std::uint8_t>(GrepShortcut::Answer::kKeyword) < kNotFound &&
              static_cast<std::uint8_t>(GrepShortcut::Answer::kFormat) < kNotFound);

// A spell in the order: its text file in the top 8 bits, its byte in the
// next 32, its place in the catalogue in the low 24. Larger catalogues are
// left to the run.
constexpr int kFileShift = 56;
constexpr int kPositionShift = 24;
constexpr std::uint64_t kPlaceMask = (std::uint64_t{1} << kPositionShift) - 1;

// The keys are looked at every this many spells: a key waiting ends the
// finding within microseconds, and the run sees it at its first spell.
constexpr std::size_t kKeyLook = 32;

}  // namespace

bool GrepLookAhead::Note(SpellList& catalogue, GrepShortcut& shortcut,
                         std::vector<std::uint64_t>& order) {
  std::array<std::int64_t, kSpellTextFileCount> last{};
  last.fill(-1);
  bool in_file_order = true;
  std::uint64_t place = 0;
  for (catalogue.GoFirst(); !catalogue.AtEnd(); catalogue.GoNext(), ++place) {
    const SpellRecord spell = catalogue.CurrentSpell();
    if (spell.text_file < kSpellTextFileCount) {
      std::int64_t& previous = last[spell.text_file];
      in_file_order = in_file_order && spell.text_position >= previous;
      previous = spell.text_position;
    }
    spells_.push_back(static_cast<std::uint8_t>(kNotFound |
                                                (spell.IsReversible() ? kReversible : 0) |
                                                (shortcut.RecordHit(spell) ? kRecordHit : 0)));
    order.push_back((std::uint64_t{spell.text_file} << kFileShift) |
                    (std::uint64_t{spell.text_position} << kPositionShift) | place);
  }
  catalogue.ReadStatus();
  return !in_file_order;
}

void GrepLookAhead::Find(SpellList& catalogue, GrepShortcut& shortcut, SpellTextFiles& files) {
  spells_.clear();
  const auto count = static_cast<std::size_t>(catalogue.GetCount());
  if (!shortcut.On() || count > kPlaceMask + 1) return;
  std::vector<std::uint64_t> order;
  try {
    // Sized once: grown by doubling, the arrays would hold up to twice
    // what they need.
    order.reserve(count);
    spells_.reserve(count);
    if (!Note(catalogue, shortcut, order)) {
      spells_.clear();
      return;
    }
  } catch (const std::bad_alloc&) {
    spells_.clear();
    return;
  }
  std::sort(order.begin(), order.end());
  for (std::size_t i = 0; i < order.size(); ++i) {
    if (i % kKeyLook == 0 && pc::KeyPressed()) break;
    const std::uint64_t key = order[i];
    platform::TextReader* file = files.For(static_cast<std::uint8_t>(key >> kFileShift));
    if (file == nullptr) continue;  // the run meets it in its place
    std::uint8_t& spell = spells_[key & kPlaceMask];
    const auto position = static_cast<std::uint32_t>(key >> kPositionShift);
    const GrepShortcut::Answer answer =
        shortcut.ForText(*file, position, (spell & kReversible) != 0, (spell & kRecordHit) != 0);
    spell = static_cast<std::uint8_t>((spell & ~kAnswerBits) | static_cast<std::uint8_t>(answer));
  }
}

std::optional<GrepShortcut::Answer> GrepLookAhead::At(std::size_t k) const {
  if (k >= spells_.size() || (spells_[k] & kAnswerBits) == kNotFound) return std::nullopt;
  return static_cast<GrepShortcut::Answer>(spells_[k] & kAnswerBits);
}

}  // namespace grimwell
