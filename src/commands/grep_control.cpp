#include "commands/grep_control.h"

#include <optional>

#include "base/text_utils.h"
#include "catalogue/grep_look_ahead.h"
#include "catalogue/grep_shortcut.h"
#include "catalogue/keyword_match.h"
#include "catalogue/spell_text.h"
#include "commands/catalogue_check.h"
#include "commands/esc_key.h"
#include "pc/keys.h"
#include "pc/memory.h"
#include "platform/text_reader.h"
#include "ui/boxes.h"

namespace grimwell {
namespace {

constexpr std::int16_t kKeywordsWidth = 70;
// Memory the keyword list needs before parsing, and the run before it starts.
constexpr std::int64_t kParseMemory = 4;
constexpr std::int64_t kRunMemory = 18;

constexpr std::uint8_t kFirstKeyChar = 49;  // "1"
constexpr std::uint8_t kLastKeyChar = 121;  // "y"

// What a run holds from one spell to the next: the keywords, the shortcut
// and its answers found ahead, the spell text files (each opened once) and
// the list of one description.
class GrepRun {
 public:
  GrepRun(StringList& keywords, const SpellTexts& texts)
      : matcher_(keywords), shortcut_(matcher_), files_(texts) {}

  // Finds the shortcut's answers for the catalogue ahead of the run.
  void LookAhead(SpellList& catalogue) { ahead_.Find(catalogue, shortcut_, files_); }

  // Tags the spell under the catalogue's cursor, at place k of it, when its
  // description holds a keyword: kDone, or how the run ends at this spell.
  GrepEnd Test(SpellList& catalogue, std::size_t k) {
    text_.Clear();
    std::optional<GrepShortcut::Answer> answer = ahead_.At(k);
    if (answer == GrepShortcut::Answer::kKeyword) catalogue.SetTag();
    if (answer != std::nullopt && answer != GrepShortcut::Answer::kFormat) return GrepEnd::kDone;
    const SpellRecord spell = catalogue.CurrentSpell();
    platform::TextReader* file = files_.For(spell);
    if (file == nullptr) return GrepEnd::kUnreadable;
    if (!answer) answer = shortcut_.For(spell, *file);
    switch (*answer) {
      case GrepShortcut::Answer::kKeyword:
        catalogue.SetTag();
        return GrepEnd::kDone;
      case GrepShortcut::Answer::kNoKeyword:
        return GrepEnd::kDone;
      case GrepShortcut::Answer::kFormat:
        break;
    }
    switch (FormatSpellTextFrom(*file, spell, text_)) {
      case SpellTextEnd::kListRefused:
        return GrepEnd::kFailed;
      case SpellTextEnd::kUnreadable:  // a file that cannot be read is one that cannot be opened
        return GrepEnd::kUnreadable;
      case SpellTextEnd::kWhole:
        break;
    }
    if (matcher_.TextHasKeyword(text_)) catalogue.SetTag();
    return GrepEnd::kDone;
  }

 private:
  KeywordMatcher matcher_;
  GrepShortcut shortcut_;
  SpellTextFiles files_;
  GrepLookAhead ahead_;
  StringList text_;
};

// Runs GrepSpells without its messages; returns how the run ended.
GrepEnd RunGrep(SpellList& catalogue, StringList& keywords, const SpellTexts& texts) {
  GrepRun run(keywords, texts);
  run.LookAhead(catalogue);
  std::size_t k = 0;
  for (catalogue.GoFirst(); !catalogue.AtEnd(); catalogue.GoNext(), ++k) {
    const GrepEnd end = run.Test(catalogue, k);
    if (end != GrepEnd::kDone) return end;
    if (EscIsLastKeyWaiting()) return GrepEnd::kCancelled;
  }
  return GrepEnd::kDone;
}

// Does the prompt, the keywords and the run of GrepControl; returns false
// when one fails.
bool AskAndGrep(SpellList& catalogue, const SpellTexts& texts) {
  const std::optional<PromptAnswer> answer =
      PromptBox("Type the keywords separated by commas", kKeywordsWidth, ShortString());
  if (!answer) return false;
  const ShortString& typed = answer->text;
  if (typed.empty() || answer->last_key == pc::kKeyEsc) {
    MessageBox("Options canceled.");
    return true;
  }
  if (pc::TheMemory().LargestFreeBlock() < kParseMemory) return false;
  StringList keywords;
  if (!ParseKeywords(typed, keywords)) return false;
  if (keywords.GetCount() == 0) {
    MessageBox("No keys found.");
    return true;
  }
  return GrepSpells(catalogue, keywords, texts) != GrepEnd::kFailed;
}

}  // namespace

std::int16_t KeywordStart(const ShortString& text, std::int16_t start) {
  const auto length = static_cast<std::int16_t>(text.size());
  std::int16_t p = start < 1 ? std::int16_t{1} : start;
  while (p <= length) {
    const std::uint8_t c = text.At(static_cast<std::size_t>(p));
    if (c >= kFirstKeyChar && c <= kLastKeyChar) return p;
    ++p;
  }
  return static_cast<std::int16_t>(length + 1);
}

bool ParseKeywords(const ShortString& text, StringList& keywords) {
  const auto length = static_cast<std::int16_t>(text.size());
  std::int16_t position = 1;
  while (position <= length) {
    position = KeywordStart(text, position);
    if (position > length) break;
    const std::int16_t comma = CharPos(',', text, position);
    ShortString keyword =
        text.Copy(static_cast<std::size_t>(position), static_cast<std::size_t>(comma - position));
    for (std::size_t i = 0; i < keyword.size(); ++i)
      keyword[i] = static_cast<char>(UpCase(static_cast<std::uint8_t>(keyword[i])));
    while (!keyword.empty() && keyword[keyword.size() - 1] == ' ')
      keyword.SetLength(keyword.size() - 1);
    position = static_cast<std::int16_t>(position + static_cast<std::int16_t>(keyword.size()));
    keywords.AddString(keyword);
    if (keywords.ReadStatus() != ListStatus::kOk) return false;
  }
  return true;
}

bool TextHasKeyword(StringList& lines, StringList& keywords) {
  KeywordMatcher matcher(keywords);
  return matcher.TextHasKeyword(lines);
}

GrepEnd GrepSpells(SpellList& catalogue, StringList& keywords, const SpellTexts& texts) {
  if (pc::TheMemory().LargestFreeBlock() < kRunMemory) return GrepEnd::kFailed;
  const GrepEnd end = RunGrep(catalogue, keywords, texts);
  if (end == GrepEnd::kUnreadable) MessageBox("Error reading spell file.");
  if (end == GrepEnd::kCancelled) MessageBox("Search canceled.");
  return end;
}

bool GrepControl(TagList& main_window, SpellList& catalogue, const SpellTexts& texts) {
  if (!CatalogueHasSpells(catalogue)) return true;
  const bool done = AskAndGrep(catalogue, texts);
  main_window.Draw();
  return done;
}

}  // namespace grimwell
