// What /proc/self/maps tells of the test process's own mappings.
#pragma once

namespace grimwell::testing {

// Whether some mapping of the process holds address.
bool Mapped(const void* address);

}  // namespace grimwell::testing
