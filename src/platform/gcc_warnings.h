// GCC 12 at -O3, once it has inlined the standard library's string and
// vector code, reports copies and comparisons that the code never makes.
// These macros silence one named warning for the statements between them,
// under GCC alone (clang knows none of these warnings); every use says which
// false alarm it is.
#pragma once

#if defined(__GNUC__) && !defined(__clang__)
#define GRIMWELL_GCC_PRAGMA(text) _Pragma(#text)
#define GRIMWELL_GCC_IGNORE_BEGIN(warning) \
  GRIMWELL_GCC_PRAGMA(GCC diagnostic push) GRIMWELL_GCC_PRAGMA(GCC diagnostic ignored warning)
#define GRIMWELL_GCC_IGNORE_END GRIMWELL_GCC_PRAGMA(GCC diagnostic pop)
#else
#define GRIMWELL_GCC_IGNORE_BEGIN(warning)
#define GRIMWELL_GCC_IGNORE_END
#endif
