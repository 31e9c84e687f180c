#include "commands/mark_control.h"

#include <iterator>
#include <optional>
#include <string_view>
#include <vector>

#include "base/short_string.h"
#include "base/text_utils.h"
#include "commands/catalogue_check.h"
#include "lists/tagged_list.h"
#include "pc/keys.h"
#include "pc/memory.h"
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

// Runs a multiple-choice dialog: the entries in a tag list, tagged with
// Enter and left with Esc; returns the set with bit n set for each tagged
// entry n, nothing when the dialog cannot be made.
std::optional<std::uint32_t> SelectEntries(const DialogFrame& frame,
                                           const std::vector<ShortString>& entries,
                                           std::uint16_t payload) {
  if (pc::TheMemory().TotalFree() < kMarkDialogMemory) return std::nullopt;
  TaggedList list(payload);
  TagList dialog(frame.x1, frame.y1, frame.x2, frame.y2);
  dialog.SetTextColour(kDialogColour);
  dialog.SetFrameColour(kDialogColour);
  dialog.SetTitle(frame.title);
  bool made = true;
  for (const ShortString& entry : entries) {
    AddEntry(list, entry.view(), payload);
    if (list.ReadStatus() != ListStatus::kOk) {
      made = false;
      break;
    }
  }
  std::uint32_t selection = 0;
  if (made) {
    dialog.SetList(&list);
    dialog.SetVisible(1);
    dialog.SetActive(1);
    dialog.Show();
    RunModalView(dialog,
                 [](const Event& e) { return e.kind == EventKind::kKey && e.code == pc::kKeyEsc; });
    list.GoFirst();
    for (std::size_t n = 0; n < entries.size() && !list.AtEnd(); ++n) {
      if (list.IsTagged()) selection |= std::uint32_t{1} << n;
      list.GoNext();
    }
    list.ReadStatus();
  }
  dialog.Hide();
  if (!made) return std::nullopt;
  return selection;
}

enum class Fetch { kName, kRecord };

// Walks the catalogue for the name, school and level subjects: every spell
// from the first on is fetched and, when it fits, changed by ActSpell. A
// list that reports a status after a fetch ends the walk with "Data
// corrupted!", one after a tag change ends it after the step to the next
// spell; it returns false then.
template <typename Fits>
[[nodiscard]] bool WalkCatalogue(SpellList& catalogue, MarkAction action, Fetch fetch, Fits fits) {
  catalogue.GoFirst();
  while (!catalogue.AtEnd()) {
    const std::uint8_t* bytes =
        fetch == Fetch::kName ? catalogue.CurrentText() : catalogue.CurrentRecord();
    if (catalogue.ReadStatus() != ListStatus::kOk || bytes == nullptr) {
      MessageBox("Data corrupted!");
      return false;
    }
    const bool done = !fits(bytes) || ActSpell(catalogue, action);
    catalogue.GoNext();
    if (!done) return false;
  }
  return true;
}

}  // namespace

bool MarkControl(Session& session) {
  TagList& main_window = session.main_window;
  SpellList& catalogue = session.catalogue;
  MenuBar& menu_bar = session.menu_bar;
  if (!CatalogueHasSpells(catalogue)) return true;
  const MarkAction action = RunMenu(main_window, menu_bar, kMarkActionMenu);
  if (action == MarkAction::kBack) return true;

  const MarkSubject subject = RunMenu(main_window, menu_bar, kMarkSubjectMenu);
  bool done = true;
  switch (subject) {
    case MarkSubject::kName:
      MarkName(catalogue, action);
      break;
    case MarkSubject::kSchool:
      done = MarkSchool(catalogue, action);
      break;
    case MarkSubject::kLevel:
      done = MarkLevel(catalogue, action);
      break;
    case MarkSubject::kReversible:
      done = MarkReversible(catalogue, action);
      break;
    case MarkSubject::kAll:
      done = SpMarkAll(catalogue, action);
      break;
    case MarkSubject::kBack:
      return true;
  }
  main_window.Draw();
  return done;
}

bool ActSpell(SpellList& catalogue, MarkAction action) {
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
  return catalogue.ReadStatus() == ListStatus::kOk;
}

void MarkName(SpellList& catalogue, MarkAction action) {
  const std::optional<PromptAnswer> answer = PromptBox("Name of the spell: ", 70, ShortString());
  if (answer) {
    if (answer->text.empty() || answer->last_key != pc::kKeyEnter) {
      MessageBox("Action canceled");
    } else {
      const ShortString fragment = UpperCased(answer->text.view());
      // A walk cut short by a corrupt record has said so; it fails nothing.
      static_cast<void>(
          WalkCatalogue(catalogue, action, Fetch::kName, [&](const std::uint8_t* bytes) {
            const ShortString name = UpperCased(ShortString::FromBytes(bytes).view());
            return name.view().find(fragment.view()) != std::string_view::npos;
          }));
    }
  }
}

bool MarkSchool(SpellList& catalogue, MarkAction action) {
  const std::optional<SchoolSet> selection = SelectSchools();
  if (!selection) {
    MessageBox("SYSTEM ERROR IN MARKSCHOOL");
    return false;
  }
  return WalkCatalogue(catalogue, action, Fetch::kRecord, [&](const std::uint8_t* bytes) {
    return (SpellRecord::FromBytes(bytes).schools & *selection) != 0;
  });
}

bool MarkLevel(SpellList& catalogue, MarkAction action) {
  const std::optional<LevelSet> selection = SelectLevels();
  if (!selection) {
    // The level dialog shares the school dialog's wording.
    MessageBox("SYSTEM ERROR IN MARKSCHOOL");
    return false;
  }
  return WalkCatalogue(catalogue, action, Fetch::kRecord, [&](const std::uint8_t* bytes) {
    const std::uint8_t level = SpellRecord::FromBytes(bytes).level;
    return level < 32 && ((*selection >> level) & 1u) != 0;
  });
}

bool MarkReversible(SpellList& catalogue, MarkAction action) {
  const std::optional<bool> reversible = AskReversible();
  if (!reversible) return false;
  const std::uint8_t wanted = *reversible ? 1 : 0;
  catalogue.GoFirst();
  while (!catalogue.AtEnd()) {
    const std::uint8_t* bytes = catalogue.CurrentData();
    // A tag change that left a status ends the walk as a failure.
    if (bytes != nullptr && SpellRecord::FromBytes(bytes).reversible == wanted &&
        !ActSpell(catalogue, action)) {
      return false;
    }
    catalogue.GoNext();
    if (catalogue.ReadStatus() != ListStatus::kOk) return false;
  }
  return true;
}

bool SpMarkAll(SpellList& catalogue, MarkAction action) {
  catalogue.GoFirst();
  if (catalogue.ReadStatus() != ListStatus::kOk) {
    MessageBox("SYSTEM ERROR IN SPMARKALL");
    return false;
  }
  while (!catalogue.AtEnd()) {
    if (!ActSpell(catalogue, action)) return false;
    catalogue.GoNext();
  }
  return true;
}

std::optional<SchoolSet> SelectSchools() {
  std::vector<ShortString> entries;
  entries.reserve(std::size(kSchoolName));
  for (const char* name : kSchoolName) {
    entries.push_back(ShortString(" ") + ShortString(name).Copy(1, 20));
  }
  return SelectEntries({25, 5, 55, 22, "Select schools"}, entries, kSchoolPayload);
}

std::optional<LevelSet> SelectLevels() {
  std::vector<ShortString> entries;
  for (int n = 0; n <= kHighestLevel; ++n) {
    entries.push_back(ShortString("       ") + IntToStr(static_cast<std::int16_t>(n)));
  }
  return SelectEntries({30, 7, 50, 19, "Select levels:"}, entries, kLevelPayload);
}

std::optional<bool> AskReversible() {
  if (pc::TheMemory().TotalFree() < kMarkDialogMemory) return std::nullopt;
  TaggedList list(kReversiblePayload);
  ChoiceList dialog(20, 11, 60, 14);
  dialog.SetTextColour(kDialogColour);
  dialog.SetFrameColour(kDialogColour);
  dialog.SetTitle("Reversibles?");
  AddEntry(list, "                  Yes", kReversiblePayload);
  AddEntry(list, "                  No", kReversiblePayload);
  std::optional<bool> answer;
  if (list.ReadStatus() == ListStatus::kOk) {
    dialog.SetList(&list);
    dialog.SetVisible(1);
    dialog.SetActive(1);
    dialog.Show();
    RunModalView(dialog, [](const Event& e) { return e.kind == EventKind::kChosen; });
    answer = dialog.GetChosenText().view().find("Yes") != std::string_view::npos;
  }
  dialog.Hide();
  return answer;
}

}  // namespace grimwell
