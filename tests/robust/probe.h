// What the robustness tests measure of their own process: heap in use and
// open file descriptors.
#ifndef QUOR_TEST_ROBUST_PROBE_H
#define QUOR_TEST_ROBUST_PROBE_H

#include <cstddef>
#include <string>

namespace quor_test {

// Bytes of heap in use now (the sanitizer's count when one is linked in).
size_t heap_in_use();

// Entries of /proc/self/fd.
size_t open_fd_count();

// True when built with AddressSanitizer, where big inputs cost far more.
bool sanitized();

}  // namespace quor_test

#endif
