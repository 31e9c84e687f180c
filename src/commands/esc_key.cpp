#include "commands/esc_key.h"

#include "pc/keys.h"
#include "pc/machine.h"

namespace grimwell {

bool EscIsLastKeyWaiting() {
  bool esc = false;
  while (platform::KeyPressed()) {
    const platform::PcKey key = platform::ReadKey();
    esc = !key.Extended() && key.code == platform::kKeyEsc;
  }
  return esc;
}

}  // namespace grimwell
