#include "commands/credits.h"

#include "config/set_up_screen.h"

namespace grimwell {

// Until the credits show is in place the File menu's item only sets the text
// screen up again, as the show does when it ends.
void ShowCredits() {
  SetUpScreen();
}

}  // namespace grimwell
