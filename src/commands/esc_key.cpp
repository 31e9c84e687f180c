/*
 * Empties the keyboard queue, each key read replacing the verdict of the one before.
 */
#include "commands/esc_key.h"

#include "pc/keys.h"
#include "pc/machine.h"

namespace grimwell {

bool EscIsLastKeyWaiting() {
  bool esc = false;
  while (pc::KeyPressed()) {
    const pc::PcKey key = pc::ReadKey();
    esc = !key.Extended() && key.code == pc::kKeyEsc;
  }
  return esc;
}

}  // namespace grimwell
