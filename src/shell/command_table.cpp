#include "shell/command_table.h"

#include "commands/file_control.h"
#include "commands/mark_control.h"
#include "commands/purge_control.h"
#include "commands/read_control.h"
#include "commands/search_control.h"
#include "commands/tools_control.h"
#include "commands/write_control.h"

namespace grimwell {

namespace {

// A command that needs none of the settings, as a CommandProc.
template <void (*command)(TagList&, SpellList&, MenuBar&, bool&)>
void WithoutSettings(TagList& mainWindow, SpellList& catalogue, MenuBar& menuBar,
                     const Settings& /*settings*/, bool& failed) {
  command(mainWindow, catalogue, menuBar, failed);
}

}  // namespace

CommandProc MainMenuCommand(MainCommand command) {
  switch (command) {
    case MainCommand::kFile:
      return &fileControl;
    case MainCommand::kMark:
      return &WithoutSettings<&markControl>;
    case MainCommand::kSearch:
      return &WithoutSettings<&searchControl>;
    case MainCommand::kRead:
      return &WithoutSettings<&readControl>;
    case MainCommand::kWrite:
      return &writeControl;
    case MainCommand::kPurge:
      return &WithoutSettings<&purgeControl>;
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
