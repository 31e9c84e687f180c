#include "commands/write_control.h"

#include <algorithm>
#include <array>
#include <charconv>
#include <cstdint>
#include <cstring>
#include <memory>
#include <optional>
#include <span>
#include <string_view>

#include "base/text_utils.h"
#include "catalogue/spell_record.h"
#include "catalogue/spell_text.h"
#include "commands/catalogue_check.h"
#include "commands/esc_key.h"
#include "config/settings.h"
#include "pc/keys.h"
#include "pc/machine.h"
#include "pc/memory.h"
#include "platform/dos_names.h"
#include "ui/boxes.h"
#include "ui/event_loop.h"

namespace grimwell {
namespace {

constexpr std::size_t kNameField = 30;
constexpr std::size_t kLevelField = 50;
constexpr std::int16_t kFileNameWidth = 70;
constexpr std::int16_t kPrinterPort = 1;
constexpr std::int16_t kPrintPitch = 12;
// The titles of the printer jobs, as the spooler lists them.
constexpr std::string_view kNamesJobTitle = "grimwell: names";
constexpr std::string_view kDescriptionsJobTitle = "grimwell: descriptions";

// The questions after a failed write of a name line's field, and of a
// description's line.
constexpr const char* kNameRetry = "Device write error. Try again?";
constexpr const char* kLineRetry = "Printer device error. Try again?";

// Sends the driver's block, asking question after each failed write: yes
// sends it again from the field or line that failed, no drops that one and
// the rest of the block.
LineEnd SendWithRetry(PrinterDriver& driver, const char* question) {
  while (!driver.SendBlock()) {
    const Reply reply = ConfirmBox(question);
    if (reply == Reply::kNo) {
      driver.DropBlock();
      return LineEnd::kGivenUp;
    }
    if (reply == Reply::kNotShown) return LineEnd::kFailed;
  }
  return LineEnd::kWritten;
}

// Adds a field (or, ends_line, a line) to the driver's block, and sends the
// block when it is to go out.
LineEnd PutPiece(PrinterDriver& driver, std::string_view piece, bool ends_line,
                 const char* question) {
  if (ends_line) {
    driver.AddLine(piece);
  } else {
    driver.AddText(piece);
  }
  return driver.BlockFull() ? SendWithRetry(driver, question) : LineEnd::kWritten;
}

// Returns the end of a run that a line or field ended.
WriteEnd RunEndOf(LineEnd end) {
  return end == LineEnd::kGivenUp ? WriteEnd::kGivenUp : WriteEnd::kFailed;
}

// Sends what a run left in the driver's block before the run ends, with the
// run's question: a failure there is the failure of the field or line it
// met, and what the user answers ends the run as it would have then. A run
// given up has dropped its block; one cut short by a failure sends what it
// has without asking.
WriteEnd SendRest(PrinterDriver& driver, WriteEnd end, const char* question) {
  if (end == WriteEnd::kGivenUp) return end;
  if (end == WriteEnd::kFailed) {
    driver.SendBlock();
    return end;
  }
  const LineEnd sent = SendWithRetry(driver, question);
  return sent == LineEnd::kWritten ? end : RunEndOf(sent);
}

// A spell's name line as its two fields, made straight from its node into
// fields of spaces: the name cut to 30, then "Lv: <level> Sc: <schools>"
// cut to 50 (the schools as SchoolLine names them).
class NameLine {
 public:
  void Make(const ListNode* spell) {
    name_.fill(' ');
    Put(name_, 0, SpellList::NameOf(spell));
    level_.fill(' ');
    std::size_t at = Put(level_, 0, "Lv: ");
    char digits[4];
    const auto number = std::to_chars(digits, digits + sizeof digits, SpellList::LevelOf(spell));
    at = Put(level_, at, std::string_view(digits, static_cast<std::size_t>(number.ptr - digits)));
    at = Put(level_, at, " Sc: ");
    PutSchoolLine(SpellList::SchoolsOf(spell), std::span(level_).subspan(at));
  }
  std::string_view Name() const { return {name_.data(), name_.size()}; }
  std::string_view Level() const { return {level_.data(), level_.size()}; }

 private:
  // Puts as much of text as fits from at; where it ends.
  template <std::size_t N>
  static std::size_t Put(std::array<char, N>& field, std::size_t at, std::string_view text) {
    const std::size_t n = std::min(text.size(), N - at);
    std::memcpy(field.data() + at, text.data(), n);
    return at + n;
  }

  std::array<char, kNameField> name_;
  std::array<char, kLevelField> level_;
};

// Closes the driver, then ends a run that wrote everything: "    Done.    "
// when the close lost nothing, else "Printer device error." (what was still
// on its way to the file or printer did not arrive). A run given up after a
// failed write, cancelled with Esc, or cut short by a failure, leaves an old
// file as it was.
void EndRun(PrinterDriver& driver, WriteEnd end) {
  if (end == WriteEnd::kGivenUp || end == WriteEnd::kCancelled || end == WriteEnd::kFailed) {
    driver.Abandon();
    return;
  }
  driver.Done();
  const bool lost = driver.TakeError();
  if (end != WriteEnd::kFinished) return;
  MessageBox(lost ? "Printer device error." : "    Done.    ");
}

// Writes the content chosen and ends the run; returns false when it failed.
bool WriteChosenContent(Session& session, PrinterDriver& driver, WriteContent content) {
  const WriteEnd end = content == WriteContent::kNames
                           ? WriteNames(session.catalogue, driver)
                           : WriteDescriptions(session.catalogue, session.texts, driver);
  EndRun(driver, end);
  return end != WriteEnd::kFailed;
}

// Runs the write to a file, from its name on; returns false when it failed
// (a box that cannot be shown among them).
bool DiskPath(Session& session, WriteContent content) {
  const std::optional<PromptAnswer> answer = PromptBox("File name:", kFileNameWidth, ShortString());
  if (!answer) return false;
  const ShortString& name = answer->text;
  bool overwrite = true;
  if (platform::FileExists(name.view())) {
    const Reply reply = ConfirmBox("Overwrite the file?");
    if (reply == Reply::kNotShown) return false;
    overwrite = reply == Reply::kYes;
  }
  if (name.empty() || answer->last_key != pc::kKeyEnter || !overwrite) {
    MessageBox("Option canceled.");
    return true;
  }
  std::unique_ptr<FileDriver> driver = InitFile(name);
  if (driver == nullptr) {
    MessageBox("Imposible to create the file.");
    return true;
  }
  return WriteChosenContent(session, *driver, content);
}

// Runs the write to the printer, from the wait for it on; returns false as
// DiskPath does.
bool PrinterPath(Session& session, bool epson, WriteContent content) {
  const Settings& settings = session.settings;
  while (!PrinterReady(kPrinterPort, settings)) {
    const Reply reply = ConfirmBox("Printer isn't on line... try again?");
    if (reply == Reply::kNotShown) return false;
    if (reply == Reply::kNo) {
      MessageBox("Option canceled!");
      return true;
    }
  }
  const std::string_view title =
      content == WriteContent::kNames ? kNamesJobTitle : kDescriptionsJobTitle;
  std::unique_ptr<PrinterDriver> driver;
  if (epson) {
    std::unique_ptr<EpsonPrinter> printer = InitEpson(kPrinterPort, settings, title);
    // The pitch is part of setting the printer up: a printer that cannot
    // take it has not been set up.
    bool set_up = printer != nullptr;
    if (set_up) {
      printer->SetPitch(kPrintPitch);
      set_up = !printer->TakeError();
    }
    if (!set_up) {
      MessageBox("Printer device error");
      return true;
    }
    driver = std::move(printer);
  } else {
    driver = InitPort(kPrinterPort, settings, title);
    if (driver == nullptr) {
      MessageBox("Printer device error.");
      return true;
    }
  }
  return WriteChosenContent(session, *driver, content);
}

}  // namespace

bool EscWatch::Cancelled() {
  if (looked_ && ++calls_ < kCallsPerClock) return false;
  calls_ = 0;
  const auto now = std::chrono::steady_clock::now();
  if (looked_ && now - last_look_ < kInterval) return false;
  looked_ = true;
  last_look_ = now;
  return EscIsLastKeyWaiting();
}

void SkipUntagged(SpellList& catalogue) {
  while (!catalogue.AtEnd() && !catalogue.IsTagged()) catalogue.GoNext();
}

WriteEnd WriteNames(SpellList& catalogue, PrinterDriver& driver) {
  catalogue.GoFirst();
  catalogue.ReadStatus();
  EscWatch esc;
  bool started = false;
  NameLine line;
  WriteEnd end = WriteEnd::kFinished;
  while (!catalogue.AtEnd() && end == WriteEnd::kFinished) {
    SkipUntagged(catalogue);
    if (catalogue.AtEnd()) break;
    if (started && esc.Cancelled()) {
      end = WriteEnd::kCancelled;
      break;
    }
    started = true;
    line.Make(catalogue.GetCursor());
    LineEnd written = PutPiece(driver, line.Name(), false, kNameRetry);
    if (written == LineEnd::kWritten) written = PutPiece(driver, line.Level(), true, kNameRetry);
    if (written != LineEnd::kWritten) {
      end = RunEndOf(written);
      break;
    }
    catalogue.GoNext();
    if (catalogue.ReadStatus() != ListStatus::kOk) end = WriteEnd::kFailed;
  }
  end = SendRest(driver, end, kNameRetry);
  if (end == WriteEnd::kCancelled) MessageBox("Option canceled!");
  return end;
}

WriteEnd WriteDescriptions(SpellList& catalogue, const SpellTexts& texts, PrinterDriver& driver) {
  catalogue.GoFirst();
  catalogue.ReadStatus();
  // Room for the line list object of a description run.
  if (pc::TheMemory().LargestFreeBlock() < kListObjectMemory) return WriteEnd::kFailed;
  StringList lines;
  SpellTextFiles files(texts);
  EscWatch esc;
  bool started = false;
  WriteEnd end = WriteEnd::kFinished;
  while (!catalogue.AtEnd() && end == WriteEnd::kFinished) {
    lines.Clear();
    SkipUntagged(catalogue);
    if (catalogue.AtEnd()) break;
    const SpellRecord spell = catalogue.CurrentSpell();
    platform::TextReader* file = files.For(spell);
    const SpellTextEnd text =
        file == nullptr ? SpellTextEnd::kUnreadable : FormatSpellTextFrom(*file, spell, lines);
    if (text == SpellTextEnd::kListRefused) {
      end = WriteEnd::kFailed;
    } else if (text == SpellTextEnd::kUnreadable) {
      end = WriteEnd::kUnreadable;
    } else {
      end = WriteLines(lines, driver, esc, started);
      if (end == WriteEnd::kFinished) {
        catalogue.GoNext();
        if (catalogue.ReadStatus() != ListStatus::kOk) end = WriteEnd::kFailed;
      }
    }
  }
  end = SendRest(driver, end, kLineRetry);
  switch (end) {
    case WriteEnd::kFinished:
    case WriteEnd::kFailed:
      break;
    case WriteEnd::kCancelled:
      MessageBox("Option canceled!");
      break;
    case WriteEnd::kGivenUp:
    case WriteEnd::kUnreadable:
      MessageBox("Error reading description.");
      break;
  }
  return end;
}

WriteEnd WriteLines(StringList& lines, PrinterDriver& driver, EscWatch& esc, bool& started) {
  lines.GoFirst();
  if (lines.ReadStatus() != ListStatus::kOk) return WriteEnd::kFailed;
  while (!lines.AtEnd()) {
    if (started && esc.Cancelled()) return WriteEnd::kCancelled;
    started = true;
    const LineEnd written = WriteLineRetry(driver, lines.CurrentString());
    if (written != LineEnd::kWritten) return RunEndOf(written);
    lines.GoNext();
  }
  return WriteEnd::kFinished;
}

LineEnd WriteLineRetry(PrinterDriver& driver, const ShortString& line) {
  return PutPiece(driver, line, true, kLineRetry);
}

bool WriteControl(Session& session) {
  if (!CatalogueHasSpells(session.catalogue)) return true;
  TagList& main_window = session.main_window;
  MenuBar& menu_bar = session.menu_bar;

  const WriteDestination destination = RunMenu(main_window, menu_bar, kWriteDestinationMenu);
  if (destination == WriteDestination::kBack) return true;

  const WriteContent content = RunMenu(main_window, menu_bar, kWriteContentMenu);
  if (content == WriteContent::kBack) return true;

  if (destination == WriteDestination::kDisk) return DiskPath(session, content);
  const ShortString printer(session.settings.printer_name);
  if (printer == "EPSON") return PrinterPath(session, true, content);
  if (printer == "STANDARD" || printer.empty()) {
    return PrinterPath(session, false, content);
  }
  MessageBox("Printer driver not found.");
  return true;
}

}  // namespace grimwell
