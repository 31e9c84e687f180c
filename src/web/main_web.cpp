// grimwell in the browser: the spell catalogue on the VGA screen of a web
// page. The page starts it in a catalogue directory of the browser's own
// storage, given on the command line as to the other programs.
#include <sys/stat.h>

#include <memory>
#include <string>

#include "catalogue/spell_list.h"
#include "platform/close_guard.h"
#include "shell/run_main.h"
#include "web/page_tools.h"
#include "web/stored_writes.h"
#include "web/web_backend.h"

int main(int argc, char** argv) {
  using namespace grimwell;
  static RunState state;
  // The mask a process is given by its shell (emscripten starts with one
  // that takes every permission away from the files made).
  umask(022);
  platform::StoreEachWrite();
  return RunMain(
      argc, argv,
      {"grimwell", GRIMWELL_VERSION, "The spell catalogue on the VGA screen of a web page."},
      [](std::string&) -> std::unique_ptr<pc::Backend> {
        auto backend = std::make_unique<platform::WebBackend>();
        backend->SetStatusSource([] {
          platform::PageStatus status;
          if (state.catalogue != nullptr) {
            status.loaded = state.catalogue->GetCount();
            status.tagged = state.catalogue->CountTagged();
          }
          status.close_allowed = platform::CloseAllowed();
          return status;
        });
        backend->SetToolRunner(web::RunPageTool);
        return backend;
      },
      &state);
}
