// A disk that fills up: after the given number of further bytes reach files,
// every write of the file layer fails as on a full disk (ENOSPC). The write
// that meets the limit first writes the bytes before it, as a file system
// that fills up does. A negative limit means no fault.
#pragma once

#include <cstdint>

namespace grimwell::platform {

void FailWritesAfter(std::int64_t bytes);
void ClearFileFaults();

}  // namespace grimwell::platform
