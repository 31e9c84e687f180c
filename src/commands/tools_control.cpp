#include "commands/tools_control.h"

#include "commands/grep_control.h"
#include "commands/sort_control.h"
#include "commands/spellbook_control.h"
#include "ui/event_loop.h"

namespace grimwell {

void ToolsControl(TagList& main_window, SpellList& catalogue, MenuBar& menu_bar,
                  const Settings& settings, bool& failed) {
  failed = false;
  switch (RunMenu(main_window, menu_bar, kToolsMenu).value_or(ToolsCommand::kBack)) {
    case ToolsCommand::kGrep:
      failed = !GrepControl(main_window, catalogue);
      break;
    case ToolsCommand::kWriteBook:
      failed = !WriteBookControl(catalogue, settings.magic_rate);
      break;
    case ToolsCommand::kSort:
      SortControl(main_window, catalogue, menu_bar, failed);
      break;
    case ToolsCommand::kBack:
      break;
  }
  main_window.Draw();
}

}  // namespace grimwell
