/*
 * Runs one tool from the submenu on the session's catalogue and hands its result back.
 */
#include "commands/tools_control.h"

#include "commands/grep_control.h"
#include "commands/sort_control.h"
#include "commands/spellbook_control.h"
#include "ui/event_loop.h"

namespace grimwell {

bool ToolsControl(Session& session) {
  TagList& main_window = session.main_window;
  SpellList& catalogue = session.catalogue;
  // Stays true for Sort, which reports no failure, and for Back.
  bool done = true;
  switch (RunMenu(main_window, session.menu_bar, kToolsMenu)) {
    case ToolsCommand::kGrep:
      done = GrepControl(main_window, catalogue, session.texts);
      break;
    case ToolsCommand::kWriteBook:
      done = WriteBookControl(catalogue, session.settings.magic_rate);
      break;
    case ToolsCommand::kSort:
      SortControl(main_window, catalogue, session.menu_bar);
      break;
    case ToolsCommand::kBack:
      break;
  }
  // Drawn even after a failed tool, as tags may have changed by then.
  main_window.Draw();
  return done;
}

}  // namespace grimwell
