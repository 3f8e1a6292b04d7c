// What the robustness tests measure of their own process: heap in use,
// open file descriptors, and work done in a child process under a limit
// on the size of the files it may write.
#ifndef QUOR_TEST_ROBUST_PROBE_H
#define QUOR_TEST_ROBUST_PROBE_H

#include <cstddef>
#include <functional>
#include <string>

namespace quor_test {

// Bytes of heap in use now (the sanitizer's count when one is linked in).
size_t heap_in_use();

// Entries of /proc/self/fd.
size_t open_fd_count();

// True when built with AddressSanitizer, where big inputs cost far more.
bool sanitized();

// Runs fn in a child process whose files cannot grow past max_file_size
// bytes (SIGXFSZ ignored, so writes fail with EFBIG) and returns the text
// fn returned; "child failed" when the child did not finish normally.
std::string run_with_file_limit(size_t max_file_size, const std::function<std::string()>& fn);

}  // namespace quor_test

#endif
