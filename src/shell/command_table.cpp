#include "shell/command_table.h"

#include "commands/file_control.h"
#include "commands/read_control.h"

namespace grimwell {

CommandProc MainMenuCommand(int item) {
  switch (item) {
    case 1:
      return &fileControl;
    case 4:
      return &readControl;
    default:
      return nullptr;
  }
}

void ResetRunState() {}

}  // namespace grimwell
