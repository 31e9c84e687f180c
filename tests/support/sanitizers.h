// GRIMWELL_ASAN is defined when the tests are built with AddressSanitizer,
// which puts an allocator of its own in place of the C library's: the tests
// that measure the C library's heap or make its allocations fail run in
// the plain build only.
#pragma once

#if defined(__SANITIZE_ADDRESS__)
#define GRIMWELL_ASAN 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
#define GRIMWELL_ASAN 1
#endif
#endif
