// The Write command: the tagged spells of the catalogue, as a list of names
// or as their full descriptions, to a disk file or to the printer. Every
// byte goes through a PrinterDriver: FileDriver for a disk file, and for the
// printer EpsonPrinter or StandardPrinter as PrinterName says.
//
// A name line is 80 characters: the name padded or cut to 30, then
// "Lv: <level> Sc: <schools>" padded or cut to 50, then LF CR. A description
// is every line FormatSpellText makes for the spell, each ended by LF CR.
// Files hold nothing else.
#pragma once

#include <cstddef>

#include "catalogue/spell_list.h"
#include "catalogue/string_list.h"
#include "platform/short_string.h"
#include "printing/printer_driver.h"
#include "ui/menu_bar.h"
#include "ui/tag_list.h"

namespace grimwell {

inline constexpr const char* kWriteDestinationMenuText =
    "                        ~Disk         ~Printer       ~Back";
inline constexpr const char* kWriteContentMenuText =
    "                 ~Names           ~Descriptions           ~Back";

void writeControl(TagList& mainWindow, SpellList& catalogue, MenuBar& menuBar, bool& failed);

// How a run of the Write command ended.
enum class WriteEnd {
  kFinished,    // every line written
  kGivenUp,     // a write failed and the user answered no to trying again
  kUnreadable,  // a tagged spell's text file could not be opened
  kFailed,      // failed was set
};

// The name lines of the tagged spells, in catalogue order. Nothing is shown
// for a run that ends well: the caller says "    Done.    " once the driver
// has been closed without loss.
WriteEnd WriteNames(SpellList& catalogue, PrinterDriver& driver, bool& failed);

// The descriptions of the tagged spells, in catalogue order. Shows "Error
// reading description." when a text file cannot be opened or the user gives
// up a retry.
WriteEnd WriteDescriptions(SpellList& catalogue, PrinterDriver& driver, bool& failed);

// Every line of the list through WriteLineRetry.
void WriteLines(StringList& lines, PrinterDriver& driver, bool& stopped, bool& failed);

// One WriteLine, asking "Printer device error. Try again?" after each failed
// attempt: yes writes the whole line again, no sets stopped, a box that
// cannot be shown sets failed.
void WriteLineRetry(PrinterDriver& driver, const ShortString& line, bool& stopped, bool& failed);

// While the catalogue's cursor is on an untagged spell, GoNext; a tagged
// spell under the cursor is not passed.
void SkipUntagged(SpellList& catalogue);

// The first n characters of s, then spaces until the text is n long.
ShortString PadRight(const ShortString& s, std::size_t n);

}  // namespace grimwell
