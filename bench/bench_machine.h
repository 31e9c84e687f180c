// The machine the in-process benchmarks run on: the virtual backend (no key
// is waiting unless a benchmark types one), the default memory budget and
// settings, and the corpus root given on the command line.
#pragma once

#include <string>

#include "virtual/virtual_backend.h"

namespace grimwell::bench {

const std::string& Root();
platform::VirtualBackend& Machine();

}  // namespace grimwell::bench
