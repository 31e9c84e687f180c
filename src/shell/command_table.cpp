/*
 * Gives the main menu commands other than Bye one common signature, so the run loop calls them
 * alike and takes false as a failure that ends the run. Lambdas without captures convert to plain
 * function pointers and adapt the controls whose parameters differ.
 */
#include "shell/command_table.h"

#include "commands/file_control.h"
#include "commands/mark_control.h"
#include "commands/purge_control.h"
#include "commands/read_control.h"
#include "commands/search_control.h"
#include "commands/tools_control.h"
#include "commands/write_control.h"

namespace grimwell {

CommandProc MainMenuCommand(MainCommand command) {
  // The commands that need none of the settings leave them aside; File
  // never fails.
  switch (command) {
    case MainCommand::kFile:
      return [](TagList& main_window, SpellList& catalogue, MenuBar& menu_bar,
                const Settings& settings) {
        FileControl(main_window, catalogue, menu_bar, settings);
        return true;
      };
    case MainCommand::kMark:
      return [](TagList& main_window, SpellList& catalogue, MenuBar& menu_bar, const Settings&) {
        return MarkControl(main_window, catalogue, menu_bar);
      };
    case MainCommand::kSearch:
      return [](TagList& main_window, SpellList& catalogue, MenuBar& menu_bar, const Settings&) {
        return SearchControl(main_window, catalogue, menu_bar);
      };
    case MainCommand::kRead:
      return [](TagList& main_window, SpellList& catalogue, MenuBar& menu_bar, const Settings&) {
        return ReadControl(main_window, catalogue, menu_bar);
      };
    case MainCommand::kWrite:
      return &WriteControl;
    case MainCommand::kPurge:
      return [](TagList& main_window, SpellList& catalogue, MenuBar& menu_bar, const Settings&) {
        return PurgeControl(main_window, catalogue, menu_bar);
      };
    case MainCommand::kTools:
      return &ToolsControl;
    // Falls to the nullptr below; the run loop calls the result unchecked, so it must handle Bye
    // first.
    case MainCommand::kBye:
      break;
  }
  return nullptr;
}

void ResetRunState() {
  // The pattern outlives a single search, so without this a second run in one process could start
  // with the first one's text.
  ResetSearchPattern();
}

}  // namespace grimwell
