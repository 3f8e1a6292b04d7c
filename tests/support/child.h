// Running a piece of a test in a child process: with a file size limit
// (a full disk) or as an unprivileged user, so that neither the limit nor
// the lost rights reach the rest of the test process.
#ifndef QUOR_TEST_CHILD_H
#define QUOR_TEST_CHILD_H

#include <cstddef>
#include <functional>
#include <string>

namespace quor_test {

// Runs fn in a child process whose files cannot grow past max_file_size
// bytes (SIGXFSZ ignored, so writes fail with EFBIG: a full disk) and
// returns the text fn returned; "child failed" when the child did not
// finish normally.
std::string run_with_file_limit(size_t max_file_size, const std::function<std::string()>& fn);

// Runs fn in a child process that, when started as root, runs as user and
// group 65534 without supplementary groups, so that file permissions apply
// to it; returns the text fn returned, "child failed" as above.
std::string run_unprivileged(const std::function<std::string()>& fn);

// Runs fn in a child process that is killed if it has not ended after
// seconds, so that a call that would block forever fails the test instead
// of stalling the suite; returns the text fn returned, or "child failed".
std::string run_with_deadline(unsigned seconds, const std::function<std::string()>& fn);

// Drops root's rights for good, as run_unprivileged does; true when the
// process now runs unprivileged (at once when it was not root).
bool drop_privileges();

}  // namespace quor_test

#endif
