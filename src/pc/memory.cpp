#include "pc/memory.h"

namespace grimwell::platform {

Memory& TheMemory() {
  static Memory memory;
  return memory;
}

}  // namespace grimwell::platform
