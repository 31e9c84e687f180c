#include "commands/mark_control.h"

#include <string_view>
#include <vector>

#include "base/short_string.h"
#include "base/text_utils.h"
#include "catalogue/tagged_list.h"
#include "commands/catalogue_check.h"
#include "platform/keys.h"
#include "platform/memory.h"
#include "ui/boxes.h"
#include "ui/choice_list.h"
#include "ui/event.h"
#include "ui/event_loop.h"

namespace grimwell {
namespace {

constexpr std::uint8_t kDialogColour = 15;  // bright white on black

// Payload sizes of the dialogs' entries.
constexpr std::uint16_t kSchoolPayload = 40;
constexpr std::uint16_t kLevelPayload = 10;
constexpr std::uint16_t kReversiblePayload = 60;

constexpr int kHighestLevel = 10;

// Adds the text as a string element of a dialog list whose payloads are
// payload bytes long (the length byte, then the characters).
void AddEntry(TaggedList& list, std::string_view text, std::uint16_t payload) {
  std::vector<std::uint8_t> bytes(payload, 0);
  BasicShortString<255> s(text.substr(0, payload - 1u));
  s.ToBytes(bytes.data());
  list.Add(bytes.data());
}

struct DialogFrame {
  std::int16_t x1, y1, x2, y2;
  std::string_view title;
};

// A multiple-choice dialog: the entries in a tag list, tagged with Enter and
// left with Esc. Bit n of selection is set for each tagged entry n.
void SelectEntries(const DialogFrame& frame, const std::vector<ShortString>& entries,
                   std::uint16_t payload, std::uint32_t& selection, bool& failed) {
  selection = 0;
  failed = false;
  if (platform::TheMemory().TotalFree() < kMarkDialogMemory) {
    failed = true;
    return;
  }
  TaggedList list(payload);
  TagList dialog(frame.x1, frame.y1, frame.x2, frame.y2);
  dialog.SetTextColour(kDialogColour);
  dialog.SetFrameColour(kDialogColour);
  dialog.SetTitle(frame.title);
  for (const ShortString& entry : entries) {
    AddEntry(list, entry.view(), payload);
    if (list.ReadStatus() != 0) {
      failed = true;
      break;
    }
  }
  if (!failed) {
    dialog.SetList(&list);
    dialog.SetVisible(1);
    dialog.SetActive(1);
    dialog.Show();
    RunModalView(dialog, [](const Event& e) {
      return e.kind == EventKind::kKey && e.code == platform::kKeyEsc;
    });
    list.GoFirst();
    for (std::size_t n = 0; n < entries.size() && !list.AtEnd(); ++n) {
      if (list.IsTagged()) selection |= std::uint32_t{1} << n;
      list.GoNext();
    }
    list.ReadStatus();
  }
  dialog.Hide();
}

enum class Fetch { kName, kRecord };

// The walk of the name, school and level subjects: every spell from the
// first on is fetched and, when it fits, changed by ActSpell. A list that
// reports a status after a fetch ends the walk with "Data corrupted!".
template <typename Fits>
void WalkCatalogue(SpellList& catalogue, MarkAction action, Fetch fetch, bool& failed, Fits fits) {
  catalogue.GoFirst();
  while (!catalogue.AtEnd() && !failed) {
    const std::uint8_t* bytes =
        fetch == Fetch::kName ? catalogue.CurrentText() : catalogue.CurrentRecord();
    if (catalogue.ReadStatus() != 0 || bytes == nullptr) {
      failed = true;
      MessageBox("Data corrupted!");
      continue;
    }
    if (fits(bytes)) ActSpell(catalogue, action, failed);
    catalogue.GoNext();
  }
}

}  // namespace

void MarkControl(TagList& main_window, SpellList& catalogue, MenuBar& menu_bar, bool& failed) {
  failed = false;
  if (!CatalogueHasSpells(catalogue)) return;
  const MarkAction action =
      RunMenu(main_window, menu_bar, kMarkActionMenu).value_or(MarkAction::kBack);
  if (action == MarkAction::kBack) return;

  const MarkSubject subject =
      RunMenu(main_window, menu_bar, kMarkSubjectMenu).value_or(MarkSubject::kBack);
  switch (subject) {
    case MarkSubject::kName:
      MarkName(catalogue, action, failed);
      break;
    case MarkSubject::kSchool:
      MarkSchool(catalogue, action, failed);
      break;
    case MarkSubject::kLevel:
      MarkLevel(catalogue, action, failed);
      break;
    case MarkSubject::kReversible:
      MarkReversible(catalogue, action, failed);
      break;
    case MarkSubject::kAll:
      SpMarkAll(catalogue, action, failed);
      break;
    case MarkSubject::kBack:
      return;
  }
  main_window.Draw();
}

void ActSpell(SpellList& catalogue, MarkAction action, bool& failed) {
  switch (action) {
    case MarkAction::kTag:
      catalogue.SetTag();
      break;
    case MarkAction::kUntag:
      catalogue.ClearTag();
      break;
    case MarkAction::kSwitch:
      catalogue.ToggleTag();
      break;
    default:
      MessageBox("SYSTEM ERROR IN ACTSPELL");
      break;
  }
  failed = catalogue.ReadStatus() != 0;
}

void MarkName(SpellList& catalogue, MarkAction action, bool& failed) {
  failed = false;
  const std::optional<PromptAnswer> answer = PromptBox("Name of the spell: ", 70, ShortString());
  if (answer) {
    if (answer->text.empty() || answer->last_key != platform::kKeyEnter) {
      MessageBox("Action canceled");
    } else {
      const ShortString fragment = UpperCased(answer->text.view());
      WalkCatalogue(catalogue, action, Fetch::kName, failed, [&](const std::uint8_t* bytes) {
        const ShortString name = UpperCased(ShortString::FromBytes(bytes).view());
        return name.view().find(fragment.view()) != std::string_view::npos;
      });
    }
  }
  failed = false;
}

void MarkSchool(SpellList& catalogue, MarkAction action, bool& failed) {
  failed = false;
  SchoolSet selection = 0;
  SelectSchools(selection, failed);
  if (failed) {
    MessageBox("SYSTEM ERROR IN MARKSCHOOL");
    return;
  }
  WalkCatalogue(catalogue, action, Fetch::kRecord, failed, [&](const std::uint8_t* bytes) {
    return (SpellRecord::FromBytes(bytes).schools & selection) != 0;
  });
}

void MarkLevel(SpellList& catalogue, MarkAction action, bool& failed) {
  failed = false;
  LevelSet selection = 0;
  SelectLevels(selection, failed);
  if (failed) {
    // The level dialog shares the school dialog's wording.
    MessageBox("SYSTEM ERROR IN MARKSCHOOL");
    return;
  }
  WalkCatalogue(catalogue, action, Fetch::kRecord, failed, [&](const std::uint8_t* bytes) {
    const std::uint8_t level = SpellRecord::FromBytes(bytes).level;
    return level < 32 && ((selection >> level) & 1u) != 0;
  });
}

void MarkReversible(SpellList& catalogue, MarkAction action, bool& failed) {
  bool answer = true;
  AskReversible(answer, failed);
  if (failed) return;
  const std::uint8_t wanted = answer ? 1 : 0;
  catalogue.GoFirst();
  while (!catalogue.AtEnd() && !failed) {
    const std::uint8_t* bytes = catalogue.CurrentData();
    if (bytes != nullptr && SpellRecord::FromBytes(bytes).reversible == wanted) {
      ActSpell(catalogue, action, failed);
      // A tag change that left a status ends the walk as a failure.
      if (failed) break;
    }
    catalogue.GoNext();
    failed = catalogue.ReadStatus() != 0;
  }
}

void SpMarkAll(SpellList& catalogue, MarkAction action, bool& failed) {
  catalogue.GoFirst();
  failed = catalogue.ReadStatus() != 0;
  if (failed) {
    MessageBox("SYSTEM ERROR IN SPMARKALL");
    return;
  }
  while (!catalogue.AtEnd() && !failed) {
    ActSpell(catalogue, action, failed);
    if (!failed) catalogue.GoNext();
  }
}

void SelectSchools(SchoolSet& selection, bool& failed) {
  std::vector<ShortString> entries;
  for (const char* name : kSchoolName) {
    entries.push_back(ShortString(" ") + ShortString(name).Copy(1, 20));
  }
  std::uint32_t chosen = 0;
  SelectEntries({25, 5, 55, 22, "Select schools"}, entries, kSchoolPayload, chosen, failed);
  selection = chosen;
}

void SelectLevels(LevelSet& selection, bool& failed) {
  std::vector<ShortString> entries;
  for (int n = 0; n <= kHighestLevel; ++n) {
    entries.push_back(ShortString("       ") + IntToStr(static_cast<std::int16_t>(n)));
  }
  std::uint32_t chosen = 0;
  SelectEntries({30, 7, 50, 19, "Select levels:"}, entries, kLevelPayload, chosen, failed);
  selection = chosen;
}

void AskReversible(bool& answer, bool& failed) {
  answer = true;
  failed = false;
  if (platform::TheMemory().TotalFree() < kMarkDialogMemory) {
    failed = true;
    return;
  }
  TaggedList list(kReversiblePayload);
  ChoiceList dialog(20, 11, 60, 14);
  dialog.SetTextColour(kDialogColour);
  dialog.SetFrameColour(kDialogColour);
  dialog.SetTitle("Reversibles?");
  AddEntry(list, "                  Yes", kReversiblePayload);
  AddEntry(list, "                  No", kReversiblePayload);
  if (list.ReadStatus() != 0) {
    failed = true;
  } else {
    dialog.SetList(&list);
    dialog.SetVisible(1);
    dialog.SetActive(1);
    dialog.Show();
    RunModalView(dialog, [](const Event& e) { return e.kind == EventKind::kChosen; });
    answer = dialog.GetChosenText().view().find("Yes") != std::string_view::npos;
  }
  dialog.Hide();
}

}  // namespace grimwell
