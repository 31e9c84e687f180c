// What every program of the system says of its origin and licence after its
// name and version (--version).
#pragma once

namespace grimwell {

inline constexpr char kLicenceNotice[] =
    "Copyright (c) 2026-2027 the grimwell authors\n"
    "License MIT: free to use, copy, change and share; see the LICENSE file\n"
    "(the copyright file of the documentation where installed).\n"
    "There is NO WARRANTY, to the extent permitted by law.\n";

}  // namespace grimwell
