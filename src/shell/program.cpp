#include "shell/program.h"

#include <cstdio>
#include <memory>

#include "base/random.h"
#include "catalogue/spell_list.h"
#include "config/read_settings.h"
#include "config/settings.h"
#include "pc/machine.h"
#include "pc/memory.h"
#include "platform/close_guard.h"
#include "shell/break_hook.h"
#include "shell/bye_control.h"
#include "shell/command_table.h"
#include "ui/boxes.h"
#include "ui/event_loop.h"
#include "ui/menu_bar.h"
#include "ui/screen.h"
#include "ui/set_up_screen.h"
#include "ui/tag_list.h"

namespace grimwell {
namespace {

// Room for the catalogue, the main window and the menu bar objects.
constexpr std::int64_t kStartUpMemory = 518;
// The abnormal end is a failure, and its exit code says so.
constexpr int kAbnormalExitCode = 1;

void AbnormalEnd() {
  SetVideoMode(pc::VideoMode::kText80x25);
  pc::Present();
  pc::TheBackend().Restore();
  std::fputs("Abnormal program termination.\n", stdout);
  std::fflush(stdout);
}

void OrderlyEnd(std::unique_ptr<TagList>& main_window, std::unique_ptr<SpellList>& catalogue,
                std::unique_ptr<MenuBar>& menu_bar) {
  main_window->Hide();
  menu_bar->Hide();
  main_window.reset();
  catalogue.reset();
  menu_bar.reset();
  SetTextAttr(pc::kPlainTextAttr);
  SetVideoMode(pc::VideoMode::kText80x25);
  // The screen goes back to what was there, and the closing beep sounds
  // after it.
  pc::EndRun();
  Beep();
}

}  // namespace

int RunGrimwell(RunState* state) {
  // The state shown outside, and the close guard that looks at the
  // catalogue, end with the run, however the run ends.
  RunState unwatched;
  RunState& shown = state != nullptr ? *state : unwatched;
  struct RunEnd {
    RunState& shown;
    ~RunEnd() {
      platform::SetCloseGuard(nullptr);
      shown = RunState();
    }
  } run_end{shown};

  Randomize();
  StartBreakHook();
  const Settings settings = ReadSettings();
  ForgetMouse();
  pc::SetMouseReporting(settings.mouse);

  bool failed = false;
  std::unique_ptr<SpellList> catalogue;
  std::unique_ptr<TagList> main_window;
  std::unique_ptr<MenuBar> menu_bar;
  if (pc::TheMemory().TotalFree() < kStartUpMemory) {
    failed = true;
  } else {
    SetUpScreen(settings.gothic_font);
    catalogue = std::make_unique<SpellList>();
    main_window = std::make_unique<TagList>(18, 5, 62, 22);
    menu_bar = std::make_unique<MenuBar>(24);
    menu_bar->SetVisible(1);
    menu_bar->SetActive(1);
    AttachBreakHandler();
  }

  if (failed) {
    MessageBox("I cannot init Zenthor's grimWell");
    StopBreakHook();
    AbnormalEnd();
    return kAbnormalExitCode;
  }

  Session session(*catalogue, *main_window, *menu_bar, settings);
  shown.catalogue = catalogue.get();
  shown.main_window = main_window.get();
  // Closing the program's window loses nothing while the catalogue is empty.
  platform::SetCloseGuard(
      [&catalogue] { return catalogue == nullptr || catalogue->GetCount() == 0; });

  bool quit = false;
  while (!quit && !failed) {
    quit = false;
    failed = false;
    shown.at_main_menu = true;
    const MainCommand command = RunMenu(*main_window, *menu_bar, kMainMenu);
    shown.at_main_menu = false;
    if (command == MainCommand::kBye) {
      const Reply bye = ByeControl(*catalogue);
      failed = bye == Reply::kNotShown;
      quit = bye == Reply::kYes;
    } else {
      failed = !MainMenuCommand(command)(session);
    }
  }

  platform::SetCloseGuard(nullptr);
  shown = RunState();
  if (failed) {
    StopBreakHook();
    AbnormalEnd();
    return kAbnormalExitCode;
  }
  OrderlyEnd(main_window, catalogue, menu_bar);
  StopBreakHook();
  return 0;
}

}  // namespace grimwell
