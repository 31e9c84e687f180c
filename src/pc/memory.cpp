/*
 * Builds the one shared memory budget on its first use.
 */
#include "pc/memory.h"

namespace grimwell::pc {

Memory& TheMemory() {
  static Memory memory;
  return memory;
}

}  // namespace grimwell::pc
