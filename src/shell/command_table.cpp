#include "shell/command_table.h"

#include "commands/file_control.h"
#include "commands/mark_control.h"
#include "commands/purge_control.h"
#include "commands/read_control.h"
#include "commands/search_control.h"
#include "commands/tools_control.h"
#include "commands/write_control.h"

namespace grimwell {

CommandProc MainMenuCommand(int item) {
  switch (item) {
    case 1:
      return &fileControl;
    case 2:
      return &markControl;
    case 3:
      return &searchControl;
    case 4:
      return &readControl;
    case 5:
      return &writeControl;
    case 6:
      return &purgeControl;
    case 7:
      return &toolsControl;
    default:
      return nullptr;
  }
}

void ResetRunState() {
  ResetSearchPattern();
}

}  // namespace grimwell
