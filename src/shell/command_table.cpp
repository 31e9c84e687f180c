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
  switch (command) {
    case MainCommand::kFile:
      return &fileControl;
    case MainCommand::kMark:
      return &markControl;
    case MainCommand::kSearch:
      return &searchControl;
    case MainCommand::kRead:
      return &readControl;
    case MainCommand::kWrite:
      return &writeControl;
    case MainCommand::kPurge:
      return &purgeControl;
    case MainCommand::kTools:
      return &toolsControl;
    case MainCommand::kBye:
      break;
  }
  return nullptr;
}

void ResetRunState() {
  ResetSearchPattern();
}

}  // namespace grimwell
