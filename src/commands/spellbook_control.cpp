#include "commands/spellbook_control.h"

#include <cmath>
#include <string_view>

#include "base/random.h"
#include "base/text_utils.h"
#include "commands/catalogue_check.h"
#include "config/settings.h"
#include "lists/string_list.h"
#include "pc/keys.h"
#include "pc/memory.h"
#include "ui/boxes.h"
#include "ui/choice_list.h"
#include "ui/event_loop.h"

namespace grimwell {

// Indexed by intelligence minus kMinIntelligence: 9 gives 35, 18 gives 85 and 25 gives 100.
const std::array<std::uint8_t, kMaxIntelligence - kMinIntelligence + 1> kLearnPercent = {
    35, 40, 45, 50, 55, 60, 65, 70, 75, 85, 95, 96, 97, 98, 99, 100, 100};

// Rows are caster level minus 1, columns are spell levels from 0. DrawBook stops at the first 0 in
// a row, so a count placed after a 0 would not be reached.
const std::array<std::array<std::uint8_t, kMaxSpellLevel + 1>, kMaxCasterLevel> kSpellsPerLevel = {{
    {{4, 1, 0, 0, 0, 0, 0, 0, 0, 0, 0}},   // caster level 1
    {{5, 2, 0, 0, 0, 0, 0, 0, 0, 0, 0}},   // caster level 2
    {{5, 2, 1, 0, 0, 0, 0, 0, 0, 0, 0}},   // caster level 3
    {{5, 3, 2, 0, 0, 0, 0, 0, 0, 0, 0}},   // caster level 4
    {{6, 4, 2, 1, 0, 0, 0, 0, 0, 0, 0}},   // caster level 5
    {{6, 4, 2, 2, 0, 0, 0, 0, 0, 0, 0}},   // caster level 6
    {{6, 4, 3, 2, 1, 0, 0, 0, 0, 0, 0}},   // caster level 7
    {{6, 4, 3, 3, 2, 0, 0, 0, 0, 0, 0}},   // caster level 8
    {{6, 4, 3, 3, 2, 1, 0, 0, 0, 0, 0}},   // caster level 9
    {{6, 4, 4, 3, 2, 2, 0, 0, 0, 0, 0}},   // caster level 10
    {{6, 4, 4, 4, 3, 3, 0, 0, 0, 0, 0}},   // caster level 11
    {{6, 4, 4, 4, 4, 4, 1, 0, 0, 0, 0}},   // caster level 12
    {{7, 5, 5, 5, 4, 4, 2, 0, 0, 0, 0}},   // caster level 13
    {{7, 5, 5, 5, 4, 4, 2, 1, 0, 0, 0}},   // caster level 14
    {{7, 5, 5, 5, 5, 5, 2, 1, 0, 0, 0}},   // caster level 15
    {{7, 5, 5, 5, 5, 5, 3, 2, 1, 0, 0}},   // caster level 16
    {{7, 5, 5, 5, 5, 5, 3, 3, 2, 0, 0}},   // caster level 17
    {{7, 5, 5, 5, 5, 5, 3, 3, 2, 1, 0}},   // caster level 18
    {{7, 5, 5, 5, 5, 5, 3, 3, 3, 1, 0}},   // caster level 19
    {{7, 5, 5, 5, 5, 5, 4, 3, 3, 2, 0}},   // caster level 20
    {{8, 5, 5, 5, 5, 5, 4, 4, 4, 2, 0}},   // caster level 21
    {{8, 5, 5, 5, 5, 5, 5, 4, 4, 3, 1}},   // caster level 22
    {{8, 5, 5, 5, 5, 5, 5, 5, 5, 3, 1}},   // caster level 23
    {{8, 5, 5, 5, 5, 5, 5, 5, 5, 4, 2}},   // caster level 24
    {{8, 5, 5, 5, 5, 5, 5, 5, 5, 5, 2}},   // caster level 25
    {{9, 6, 6, 6, 6, 5, 5, 5, 5, 5, 2}},   // caster level 26
    {{9, 6, 6, 6, 6, 6, 6, 6, 5, 5, 3}},   // caster level 27
    {{9, 6, 6, 6, 6, 6, 6, 6, 6, 6, 3}},   // caster level 28
    {{9, 7, 7, 7, 7, 6, 6, 6, 6, 6, 3}},   // caster level 29
    {{9, 7, 7, 7, 7, 7, 7, 7, 6, 6, 3}},   // caster level 30
    {{10, 8, 8, 8, 8, 7, 7, 7, 6, 6, 4}},  // caster level 31
    {{10, 8, 8, 8, 8, 7, 7, 7, 7, 7, 4}},  // caster level 32
}};

// The names are both the lines of the dialog and the key by which ChooseSpecialist finds the masks
// again, so each must be unique.
const std::array<SpecialistKind, 11> kSpecialistTable = {{
    {"ABJURATION", 0x40, 0x1C},
    {"ALTERATION", 0x10, 0x840},
    {"CONJURATION/SUMMONIN", 0x300, 0x480},
    {"GREATER DIVINATION", 0x400, 0x300},
    {"ELEMENTALIST", 0x2000, 0},
    {"ENCHANTMENT/CHARM", 0x3, 0x8A0},
    {"ILLUSION", 0xC, 0x8E0},
    {"INVOCATION/EVOCATION", 0xA0, 0x303},
    {"METAMAGIC", 0x8000, 0},
    {"NECROMANCY", 0x800, 0xF},
    {"WILD MAGIC", 0x4000, 0},
}};

namespace {

constexpr std::int16_t kPromptWidth = 70;
// Memory the generator, the specialist dialog and one draw need at least.
constexpr std::int64_t kBookMemory = 18;
constexpr std::int64_t kDialogMemory = 400;
constexpr std::int64_t kPickMemory = 4;

constexpr std::uint8_t kDialogColour = 15;  // bright white on black

// The shares of a spell level's draws, scaled count by count; 0 where the
// category is not drawn.
struct Shares {
  double divination = 0;
  double other = 0;
  double own = 0;
  double any = 0;
};

// The shares add up to 1 in both branches. Above level 4 divination has no draw of its own and the
// whole amount goes to the draw from any school.
Shares GeneralShares(int spell_level) {
  Shares s;
  if (spell_level <= 4) {
    s.divination = 0.2;
    s.any = 0.8;
  } else {
    s.any = 1.0;
  }
  return s;
}

// As in GeneralShares the parts add up to 1; above level 4 the divination fifth is split evenly
// between the other two.
Shares SpecialistShares(int spell_level) {
  Shares s;
  if (spell_level <= 4) {
    s.divination = 0.2;
    s.other = 0.3;
    s.own = 0.5;
  } else {
    s.other = 0.4;
    s.own = 0.6;
  }
  return s;
}

// Returns Round(s x share) + 1; 0 for a category that is not drawn.
int CategoryCount(double s, double share) {
  // Without this test the added 1 would draw a spell for a category that has no share. With s = 8,
  // a share of 0.2 gives 1.6, rounded to 2, so 3 spells; a share of 0.8 gives 6.4, so 7. The
  // counts together may therefore exceed s.
  if (share == 0) return 0;
  return RoundHalfEven(s * share) + 1;
}

// Draws the random factor of one spell level: 100 to 115 percent of
// magic_rate, kept within 100 to 1000.
double LevelFactor(int magic_rate) {
  // With magic_rate 100 and a random 15 the factor is 115; with magic_rate 950 and a random 10 it
  // would be 1045 and is cut to 1000.
  double factor = (Random(16) * 0.01 + 1.0) * magic_rate;
  if (factor < 100) factor = 100;
  if (factor > 1000) factor = 1000;
  return factor;
}

// Clears the tag of every spell, so the book drawn next is the whole set of
// tagged spells. False when the list reports a status.
bool ClearAllTags(SpellList& catalogue) {
  for (catalogue.GoFirst(); !catalogue.AtEnd(); catalogue.GoNext()) catalogue.ClearTag();
  return catalogue.ReadStatus() == ListStatus::kOk;
}

// School bits for the two specialist draws. A general book passes them as zeros, and DrawBook does
// not read them then.
struct Masks {
  std::uint32_t other = 0;
  std::uint32_t own = 0;
};

// Draws the tags of a book, spell level by spell level, as both books do;
// returns false when it fails.
bool DrawBook(SpellList& catalogue, int caster_level, int intelligence, int magic_rate,
              bool specialist, const Masks& masks) {
  if (!ClearAllTags(catalogue)) return false;
  const auto& per_level = kSpellsPerLevel[static_cast<std::size_t>(caster_level - 1)];
  const int percent = kLearnPercent[static_cast<std::size_t>(intelligence - kMinIntelligence)];
  SpellList candidates;
  BookLookup lookup;
  for (int level = 0; level <= kMaxSpellLevel; ++level) {
    const int n = per_level[static_cast<std::size_t>(level)];
    if (n == 0) break;
    const int base = RoundHalfEven(percent * n * 0.01) + 1;
    const double factor = LevelFactor(magic_rate);
    const double s = base * factor * 0.01;
    const Shares shares = specialist ? SpecialistShares(level) : GeneralShares(level);

    if (!CollectCandidates(catalogue, candidates, level, lookup)) return false;
    if (!PickSpells(candidates, catalogue, lookup, level, kDivinationMask,
                    CategoryCount(s, shares.divination))) {
      return false;
    }
    bool drawn = false;
    if (specialist) {
      drawn =
          PickSpells(candidates, catalogue, lookup, level, masks.other,
                     CategoryCount(s, shares.other)) &&
          PickSpells(candidates, catalogue, lookup, level, masks.own, CategoryCount(s, shares.own));
    } else {
      drawn = PickSpells(candidates, catalogue, lookup, level, kAnySchoolMask,
                         CategoryCount(s, shares.any));
    }
    if (!drawn) return false;
  }
  return true;
}

// These bounds are what keeps the indexes into kLearnPercent and kSpellsPerLevel valid.
bool InRange(int caster_level, int intelligence) {
  return caster_level >= 1 && caster_level <= kMaxCasterLevel && intelligence >= kMinIntelligence &&
         intelligence <= kMaxIntelligence;
}

// What either book needs before it is drawn: the memory it works in (a
// failure without it) and a caster in range (nothing happens otherwise).
enum class BookStart { kReady, kOutOfRange, kNoMemory };

BookStart BookCanStart(int caster_level, int intelligence) {
  if (pc::TheMemory().LargestFreeBlock() < kBookMemory) return BookStart::kNoMemory;
  return InRange(caster_level, intelligence) ? BookStart::kReady : BookStart::kOutOfRange;
}

// How a question for a number ended: a number given, Esc (after "Option
// canceled!"), or no box.
struct NumberAnswer {
  enum class End { kGiven, kCancelled, kNotShown };
  End end = End::kNotShown;
  int number = 0;
};

// Asks for a number from low to high, again (with the same proposal) while
// the answer is out of range.
NumberAnswer AskNumber(const ShortString& title, const ShortString& proposed, int low, int high) {
  for (;;) {
    const std::optional<PromptAnswer> answer = PromptBox(title, kPromptWidth, proposed);
    if (!answer) return {NumberAnswer::End::kNotShown};
    if (answer->last_key == pc::kKeyEsc) {
      MessageBox("Option canceled!");
      return {NumberAnswer::End::kCancelled};
    }
    const int number = StrToIntTrim(answer->text, 1, 255);
    if (number >= low && number <= high) return {NumberAnswer::End::kGiven, number};
  }
}

}  // namespace

// Rounds to the nearest whole number, with exact halves going to the even neighbour: 2.5 gives 2,
// 3.5 gives 4. Because floor rounds downwards, rest lies between 0 and 1 for negative x as well,
// and comparing fmod with 0 rather than 1 also recognises negative odd numbers.
int RoundHalfEven(double x) {
  double whole = std::floor(x);
  const double rest = x - whole;
  if (rest > 0.5 || (rest == 0.5 && std::fmod(whole, 2.0) != 0.0)) whole += 1.0;
  return static_cast<int>(whole);
}

// The questions come one after another, and each can end the command: a cancelled one gives true,
// one that cannot be shown gives false. The tags are not touched until DrawBook clears them, so
// cancelling at a later question still loses nothing.
bool WriteBookControl(SpellList& catalogue, int magic_rate) {
  if (!CatalogueHasSpells(catalogue)) return true;
  const Reply go_on = ConfirmBox("Tag information will be lost. Continue?");
  if (go_on == Reply::kNotShown) return false;
  if (go_on == Reply::kNo) {
    MessageBox("Option canceled!");
    return true;
  }
  const ShortString level_title =
      "Level of the spellcaster? (1.." + IntToStr(kMaxCasterLevel) + ")";
  const NumberAnswer caster_level = AskNumber(level_title, "1", 1, kMaxCasterLevel);
  if (caster_level.end != NumberAnswer::End::kGiven) {
    return caster_level.end == NumberAnswer::End::kCancelled;
  }
  const NumberAnswer intelligence =
      AskNumber("Intelligence of the spellCaster (9..25)", "9", kMinIntelligence, kMaxIntelligence);
  if (intelligence.end != NumberAnswer::End::kGiven) {
    return intelligence.end == NumberAnswer::End::kCancelled;
  }
  const Reply specialist = ConfirmBox("Will your spellcaster be a specialist?");
  if (specialist == Reply::kNotShown) return false;
  if (specialist == Reply::kYes) {
    return SpecialistBook(catalogue, caster_level.number, intelligence.number, magic_rate);
  }
  return GeneralBook(catalogue, caster_level.number, intelligence.number, magic_rate);
}

bool GeneralBook(SpellList& catalogue, int caster_level, int intelligence, int magic_rate) {
  const BookStart start = BookCanStart(caster_level, intelligence);
  // A caster out of range is not a failure: the result is true and the tags stay as they were.
  if (start != BookStart::kReady) return start == BookStart::kOutOfRange;
  return DrawBook(catalogue, caster_level, intelligence, magic_rate, false, Masks{});
}

bool SpecialistBook(SpellList& catalogue, int caster_level, int intelligence, int magic_rate) {
  // Checked before the dialog opens, so nobody is asked for a specialist when no book can be
  // drawn.
  const BookStart start = BookCanStart(caster_level, intelligence);
  if (start != BookStart::kReady) return start == BookStart::kOutOfRange;
  const SpecialistChoice choice = ChooseSpecialist();
  if (choice.end == SpecialistChoice::End::kNotShown) return false;
  if (choice.end == SpecialistChoice::End::kCancelled) {
    MessageBox("Option canceled!");
    return true;
  }
  // The complement turns the opposed schools into the allowed ones: 0x3 becomes 0xFFFFFFFC, and an
  // opposition of 0 allows every school bit.
  return DrawBook(catalogue, caster_level, intelligence, magic_rate, true,
                  Masks{static_cast<std::uint32_t>(~choice.opposition), choice.own});
}

SpecialistChoice ChooseSpecialist() {
  if (pc::TheMemory().LargestFreeBlock() < kDialogMemory) return {};
  ChoiceList dialog(27, 7, 53, 19);
  dialog.SetTextColour(kDialogColour);
  dialog.SetFrameColour(kDialogColour);
  dialog.SetTitle("Choose specialist:");
  StringList names;
  for (const SpecialistKind& kind : kSpecialistTable) {
    names.AddString(kind.name);
    if (names.ReadStatus() != ListStatus::kOk) return {};
  }
  dialog.SetList(&names);
  dialog.TakeStatus();
  dialog.SetVisible(1);
  dialog.SetActive(1);
  dialog.Show();
  const Event ev = RunModalView(dialog, [](const Event& e) {
    return (e.kind == EventKind::kKey && e.code == pc::kKeyEsc) || e.kind == EventKind::kChosen;
  });
  dialog.Hide();
  dialog.TakeStatus();
  SpecialistChoice choice;
  if (ev.kind != EventKind::kChosen) {
    choice.end = SpecialistChoice::End::kCancelled;
    return choice;
  }
  choice.end = SpecialistChoice::End::kChosen;
  const ShortString name = dialog.GetChosenText();
  for (const SpecialistKind& kind : kSpecialistTable) {
    if (name.view() == std::string_view(kind.name)) {
      choice.own = kind.own;
      choice.opposition = kind.opposition;
      break;
    }
  }
  return choice;
}

bool CollectCandidates(SpellList& catalogue, SpellList& candidates, int spell_level,
                       BookLookup& lookup) {
  candidates.Clear();
  lookup.Start(spell_level);
  return CopyMatching(catalogue, candidates, spell_level, kAnySchoolMask, &lookup);
}

bool CopyMatching(SpellList& source, SpellList& destination, int spell_level, std::uint32_t mask,
                  BookLookup* lookup) {
  source.GoFirst();
  while (!source.AtEnd()) {
    ListNode* spell = source.GetCursor();
    if (SpellList::LevelOf(spell) == spell_level) {
      ListNode* copy = nullptr;
      if ((SpellList::SchoolsOf(spell) & mask) != 0) {
        destination.AddCopy(spell);
        copy = destination.GetCursor();  // the copy added is current
      }
      if (lookup != nullptr) lookup->Add(spell, copy);
    }
    source.GoNext();
    // Both statuses are read, so neither stays pending.
    const bool source_failed = source.ReadStatus() != ListStatus::kOk;
    const bool destination_failed = destination.ReadStatus() != ListStatus::kOk;
    if (source_failed || destination_failed) return false;
  }
  return true;
}

bool PickSpells(SpellList& candidates, SpellList& catalogue, BookLookup& lookup, int spell_level,
                std::uint32_t mask, int count) {
  if (pc::TheMemory().LargestFreeBlock() < kPickMemory) return false;
  SpellList qualifying;
  if (!CopyMatching(candidates, qualifying, spell_level, mask)) return false;
  while (count > 0 && qualifying.GetCount() > 0) {
    const int k = Random(static_cast<int>(qualifying.GetCount())) + 1;
    qualifying.GoFirst();
    for (int i = 1; i < k; ++i) qualifying.GoNext();
    const ListNode* drawn = qualifying.GetCursor();
    lookup.TakeCandidate(candidates, drawn);
    candidates.DeleteCurrent();
    lookup.FindInCatalogue(catalogue, drawn);
    catalogue.SetTag();
    qualifying.DeleteCurrent();
    --count;
    if (candidates.ReadStatus() != ListStatus::kOk || catalogue.ReadStatus() != ListStatus::kOk ||
        qualifying.ReadStatus() != ListStatus::kOk) {
      return false;
    }
  }
  return true;
}

}  // namespace grimwell
