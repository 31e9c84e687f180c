// The Write command: the tagged spells of the catalogue, as a list of names
// or as their full descriptions, to a disk file or to the printer. Every
// byte goes through a PrinterDriver: FileDriver for a disk file, and for the
// printer EpsonPrinter or StandardPrinter as printer_name says.
//
// A name line is 80 characters: the name padded or cut to 30, then
// "Lv: <level> Sc: <schools>" padded or cut to 50, then LF CR. A description
// is every line FormatSpellText makes for the spell, each ended by LF CR.
// Files hold nothing else.
#pragma once

#include <chrono>

#include "base/short_string.h"
#include "catalogue/spell_list.h"
#include "commands/session.h"
#include "config/settings.h"
#include "lists/string_list.h"
#include "printing/printer_driver.h"
#include "ui/menu_bar.h"
#include "ui/tag_list.h"

namespace grimwell {

// Where a run goes, and what it writes.
enum class WriteDestination { kDisk, kPrinter, kBack };
enum class WriteContent { kNames, kDescriptions, kBack };

inline constexpr Menu<WriteDestination, 3> kWriteDestinationMenu{
    .title = {},
    .items = {{
        {{24, "Disk"}, 'D', WriteDestination::kDisk},
        {{37, "Printer"}, 'P', WriteDestination::kPrinter},
        {{51, "Back"}, 'B', WriteDestination::kBack},
    }},
};
inline constexpr Menu<WriteContent, 3> kWriteContentMenu{
    .title = {},
    .items = {{
        {{17, "Names"}, 'N', WriteContent::kNames},
        {{33, "Descriptions"}, 'D', WriteContent::kDescriptions},
        {{56, "Back"}, 'B', WriteContent::kBack},
    }},
};

// Runs the Write command: the destination menu, the content menu, then the
// run; returns false when it failed.
[[nodiscard]] bool WriteControl(Session& session);

// Esc typed during a run ends it after the line being written, with
// "Option canceled!". Every key waiting is read and the last one decides, as
// in the keyword grep. The keyboard is looked at the first time and then
// once kInterval has passed since the last look, so that a run of a million
// short lines does not spend its time asking; the clock itself is read only
// every kCallsPerClock calls.
class EscWatch {
 public:
  static constexpr std::chrono::milliseconds kInterval{10};
  static constexpr int kCallsPerClock = 64;
  // Reports whether an Esc was the last key waiting at this look.
  bool Cancelled();

 private:
  bool looked_ = false;
  int calls_ = 0;  // since the clock was last read
  std::chrono::steady_clock::time_point last_look_;
};

// How a run of the Write command ended.
enum class WriteEnd {
  kFinished,    // every line written
  kGivenUp,     // a write failed and the user answered no to trying again
  kCancelled,   // Esc ended the run; "Option canceled!" was shown
  kUnreadable,  // a tagged spell's text file could not be opened
  kFailed,      // a list's status, too little memory or a box not shown
};

// How writing one line or field ended.
enum class LineEnd {
  kWritten,  // written, at once or after trying again
  kGivenUp,  // the user answered no to trying again
  kFailed,   // the question's box could not be shown
};

// Writes the name lines of the tagged spells, in catalogue order. Nothing is
// shown for a run that ends well: the caller says "    Done.    " once the
// driver has been closed without loss.
[[nodiscard]] WriteEnd WriteNames(SpellList& catalogue, PrinterDriver& driver);

// Writes the descriptions of the tagged spells, in catalogue order, from
// their text files (texts). Shows "Error reading description." when a text
// file cannot be opened or the user gives up a retry, "Option canceled!" when
// Esc ended the run.
[[nodiscard]] WriteEnd WriteDescriptions(SpellList& catalogue, const SpellTexts& texts,
                                         PrinterDriver& driver);

// Writes every line of the list through WriteLineRetry; returns kFinished
// when all are written. Before each line but the run's first (started
// tells, and is set once a line is begun), esc is asked: an Esc ends it,
// kCancelled, with no more written. kGivenUp and kFailed as the line's end.
[[nodiscard]] WriteEnd WriteLines(StringList& lines, PrinterDriver& driver, EscWatch& esc,
                                  bool& started);

// Adds one line to the driver's block and sends the block when it is to go
// out (on a printer at once, on a disk file when it is full), asking
// "Printer device error. Try again?" after each failed write: yes writes the
// whole line that failed again, and the lines after it.
[[nodiscard]] LineEnd WriteLineRetry(PrinterDriver& driver, const ShortString& line);

// Moves the catalogue's cursor on past untagged spells, to the next tagged
// one or off the list; a tagged spell under the cursor is not passed.
void SkipUntagged(SpellList& catalogue);

}  // namespace grimwell
