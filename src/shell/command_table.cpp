/*
 * Maps a main menu choice to the function that carries it out, so a caller can run the commands
 * through one signature and has only Bye to handle apart.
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

CommandFunction MainMenuCommand(MainCommand command) {
  switch (command) {
    // The lambda captures nothing, so it converts to a plain CommandFunction pointer.
    case MainCommand::kFile:
      // File never fails.
      return [](Session& session) {
        FileControl(session);
        return true;
      };
    case MainCommand::kMark:
      return &MarkControl;
    case MainCommand::kSearch:
      return &SearchControl;
    case MainCommand::kRead:
      return &ReadControl;
    case MainCommand::kWrite:
      return &WriteControl;
    case MainCommand::kPurge:
      return &PurgeControl;
    case MainCommand::kTools:
      return &ToolsControl;
    case MainCommand::kBye:
      // A value without a case would also end at nullptr, so a new command needs its own.
      break;
  }
  return nullptr;
}

}  // namespace grimwell
