#include "commands/write_control.h"

#include <cstdint>
#include <memory>
#include <optional>
#include <string_view>

#include "base/text_utils.h"
#include "catalogue/spell_record.h"
#include "catalogue/spell_text.h"
#include "commands/catalogue_check.h"
#include "config/settings.h"
#include "platform/dos_file.h"
#include "platform/keys.h"
#include "platform/machine.h"
#include "platform/memory.h"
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

// Asks the question; true for yes. Otherwise no is set when the user said
// no, failed when the box could not be shown.
bool AskTryAgain(const char* question, bool& no, bool& failed) {
  const Reply reply = ConfirmBox(question);
  if (reply == Reply::kNotShown) {
    failed = true;
    return false;
  }
  if (reply == Reply::kNo) no = true;
  return reply == Reply::kYes;
}

// Writes one half of a name line, the name field with WriteText or the
// level field with WriteLine, asking "Device write error. Try again?" after
// each failed attempt. True when it was written; otherwise refused (the user
// said no) or failed (the box could not be shown) is set.
bool WriteNameField(PrinterDriver& driver, const ShortString& field, bool ends_line, bool& refused,
                    bool& failed) {
  for (;;) {
    if (ends_line) {
      driver.WriteLine(field);
    } else {
      driver.WriteText(field);
    }
    if (!driver.TakeError()) return true;
    if (!AskTryAgain("Device write error. Try again?", refused, failed)) return false;
  }
}

ShortString LevelField(const SpellRecord& spell) {
  return PadRight(ShortString("Lv: ") + IntToStr(spell.level) + " Sc: " + SchoolLine(spell.schools),
                  kLevelField);
}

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

void WriteChosenContent(SpellList& catalogue, PrinterDriver& driver, WriteContent content,
                        bool& failed) {
  const WriteEnd end = content == WriteContent::kNames
                           ? WriteNames(catalogue, driver, failed)
                           : WriteDescriptions(catalogue, driver, failed);
  EndRun(driver, end);
}

void DiskPath(SpellList& catalogue, WriteContent content, bool& failed) {
  const std::optional<PromptAnswer> answer = PromptBox("File name:", kFileNameWidth, ShortString());
  if (!answer) {
    failed = true;
    return;
  }
  const ShortString& name = answer->text;
  bool overwrite = true;
  if (platform::FileExists(name.view())) {
    const Reply reply = ConfirmBox("Overwrite the file?");
    if (reply == Reply::kNotShown) {
      failed = true;
      return;
    }
    overwrite = reply == Reply::kYes;
  }
  if (name.empty() || answer->last_key != platform::kKeyEnter || !overwrite) {
    MessageBox("Option canceled.");
    return;
  }
  std::unique_ptr<FileDriver> driver = InitFile(name);
  if (driver == nullptr) {
    MessageBox("Imposible to create the file.");
    return;
  }
  WriteChosenContent(catalogue, *driver, content, failed);
}

void PrinterPath(SpellList& catalogue, const Settings& settings, bool epson, WriteContent content,
                 bool& failed) {
  bool refused = false;
  bool box_failed = false;
  while (!PrinterReady(kPrinterPort, settings)) {
    if (!AskTryAgain("Printer isn't on line... try again?", refused, box_failed)) break;
  }
  if (box_failed) {
    failed = true;
    return;
  }
  if (refused) {
    MessageBox("Option canceled!");
    return;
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
      return;
    }
    driver = std::move(printer);
  } else {
    driver = InitPort(kPrinterPort, settings, title);
    if (driver == nullptr) {
      MessageBox("Printer device error.");
      return;
    }
  }
  WriteChosenContent(catalogue, *driver, content, failed);
}

}  // namespace

ShortString PadRight(const ShortString& s, std::size_t n) {
  ShortString out = s.Copy(1, n);
  while (out.size() < n && out.size() < ShortString::kMax) out += ' ';
  return out;
}

bool EscWatch::Cancelled() {
  const auto now = std::chrono::steady_clock::now();
  if (looked_ && now - last_look_ < kInterval) return false;
  looked_ = true;
  last_look_ = now;
  bool esc = false;
  while (platform::KeyPressed()) {
    const platform::PcKey key = platform::ReadKey();
    esc = !key.Extended() && key.code == platform::kKeyEsc;
  }
  return esc;
}

void SkipUntagged(SpellList& catalogue) {
  while (!catalogue.AtEnd() && !catalogue.IsTagged()) catalogue.GoNext();
}

WriteEnd WriteNames(SpellList& catalogue, PrinterDriver& driver, bool& failed) {
  failed = false;
  catalogue.GoFirst();
  catalogue.ReadStatus();
  bool refused = false;
  EscWatch esc;
  bool started = false;
  bool cancelled = false;
  while (!catalogue.AtEnd() && !refused && !failed) {
    SkipUntagged(catalogue);
    if (catalogue.AtEnd()) break;
    if (started && esc.Cancelled()) {
      cancelled = true;
      break;
    }
    started = true;
    const SpellRecord spell = catalogue.CurrentSpell();
    const ShortString name = PadRight(ShortString(spell.Name()), kNameField);
    const ShortString level = LevelField(spell);
    if (!WriteNameField(driver, name, false, refused, failed)) break;
    if (!WriteNameField(driver, level, true, refused, failed)) break;
    catalogue.GoNext();
    if (catalogue.ReadStatus() != 0) failed = true;
  }
  if (failed) return WriteEnd::kFailed;
  if (cancelled) {
    MessageBox("Option canceled!");
    return WriteEnd::kCancelled;
  }
  return refused ? WriteEnd::kGivenUp : WriteEnd::kFinished;
}

WriteEnd WriteDescriptions(SpellList& catalogue, PrinterDriver& driver, bool& failed) {
  catalogue.GoFirst();
  catalogue.ReadStatus();
  failed = false;
  bool stopped = false;
  bool unreadable = false;
  // Room for the line list object of a description run.
  if (platform::TheMemory().LargestFreeBlock() < kListObjectMemory) {
    failed = true;
    return WriteEnd::kFailed;
  }
  StringList lines;
  EscWatch esc;
  bool started = false;
  bool cancelled = false;
  while (!catalogue.AtEnd() && !stopped && !failed && !cancelled) {
    lines.GoFirst();
    lines.DeleteToEnd();
    lines.ReadStatus();
    SkipUntagged(catalogue);
    if (catalogue.AtEnd()) break;
    bool not_opened = false;
    FormatSpellText(catalogue.CurrentSpell(), lines, not_opened, failed);
    if (failed) break;
    if (not_opened) {
      stopped = true;
      unreadable = true;
      break;
    }
    WriteLines(lines, driver, esc, started, cancelled, stopped, failed);
    if (!stopped && !failed && !cancelled) {
      catalogue.GoNext();
      if (catalogue.ReadStatus() != 0) failed = true;
    }
  }
  if (failed) return WriteEnd::kFailed;
  if (cancelled) {
    MessageBox("Option canceled!");
    return WriteEnd::kCancelled;
  }
  if (!stopped) return WriteEnd::kFinished;
  MessageBox("Error reading description.");
  return unreadable ? WriteEnd::kUnreadable : WriteEnd::kGivenUp;
}

void WriteLines(StringList& lines, PrinterDriver& driver, EscWatch& esc, bool& started,
                bool& cancelled, bool& stopped, bool& failed) {
  lines.GoFirst();
  if (lines.ReadStatus() != 0) {
    failed = true;
    return;
  }
  while (!lines.AtEnd() && !stopped && !failed) {
    if (started && esc.Cancelled()) {
      cancelled = true;
      return;
    }
    started = true;
    WriteLineRetry(driver, lines.CurrentString(), stopped, failed);
    if (!stopped && !failed) lines.GoNext();
  }
}

void WriteLineRetry(PrinterDriver& driver, const ShortString& line, bool& stopped, bool& failed) {
  stopped = false;
  failed = false;
  for (;;) {
    driver.WriteLine(line);
    if (!driver.TakeError()) return;
    if (!AskTryAgain("Printer device error. Try again?", stopped, failed)) return;
  }
}

void WriteControl(TagList& main_window, SpellList& catalogue, MenuBar& menu_bar,
                  const Settings& settings, bool& failed) {
  failed = false;
  if (!CatalogueHasSpells(catalogue)) return;

  const WriteDestination destination =
      RunMenu(main_window, menu_bar, kWriteDestinationMenu).value_or(WriteDestination::kBack);
  if (destination == WriteDestination::kBack) return;

  const WriteContent content =
      RunMenu(main_window, menu_bar, kWriteContentMenu).value_or(WriteContent::kBack);
  if (content == WriteContent::kBack) return;

  if (destination == WriteDestination::kDisk) {
    DiskPath(catalogue, content, failed);
    return;
  }
  const ShortString printer(settings.printer_name);
  if (printer == "EPSON") {
    PrinterPath(catalogue, settings, true, content, failed);
  } else if (printer == "STANDARD" || printer.empty()) {
    PrinterPath(catalogue, settings, false, content, failed);
  } else {
    MessageBox("Printer driver not found.");
  }
}

}  // namespace grimwell
