/*
 * Runs the one tool picked from the Tools submenu, then redraws the main window whether or not the
 * tool reports failure.
 */
#include "commands/tools_control.h"

#include "commands/grep_control.h"
#include "commands/sort_control.h"
#include "commands/spellbook_control.h"
#include "ui/event_loop.h"

namespace grimwell {

bool ToolsControl(TagList& main_window, SpellList& catalogue, MenuBar& menu_bar,
                  const Settings& settings) {
  bool done = true;
  // A menu that ends without a choice counts as Back, which leaves done true.
  switch (RunMenu(main_window, menu_bar, kToolsMenu).value_or(ToolsCommand::kBack)) {
    case ToolsCommand::kGrep:
      done = GrepControl(main_window, catalogue);
      break;
    case ToolsCommand::kWriteBook:
      done = WriteBookControl(catalogue, settings.magic_rate);
      break;
    case ToolsCommand::kSort:
      SortControl(main_window, catalogue, menu_bar);
      break;
    case ToolsCommand::kBack:
      break;
  }
  main_window.Draw();
  return done;
}

}  // namespace grimwell
