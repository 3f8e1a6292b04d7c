// The system's reason why a file the library could not open or read was
// refused: the library says only that it failed, in its own statuses.
#ifndef QUOR_HOST_OPEN_FAILURE_H
#define QUOR_HOST_OPEN_FAILURE_H

#include <string>
#include <vector>

namespace quor {

// Why path cannot be opened for reading ("Permission denied", "Is a
// directory", ...); "" when it can.
std::string unreadable_reason(const std::string& path);

// What to add to the library's message for the file it names: ": " and
// the reason, for a script it could not read, or ": PATH: " and the
// reason for the include or import found at PATH in the include folders.
// "" when the message is about something else or no reason is found.
std::string open_failure_detail(const std::string& message, const std::string& file,
	const std::vector<std::string>& include_dirs);

}  // namespace quor

#endif
