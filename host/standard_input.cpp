/*
 * Lets a script come from standard input, asked for by an input named "-". The stream is read to
 * its end into memory, then written to a file in the caller's private folder, whose path is handed
 * back so that it can be used like any other file.
 */
#include "standard_input.h"

#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>

#include "quor.h"
#include "report.h"

namespace quor {

const char STANDARD_INPUT_NAME[] = "<stdin>";

bool names_standard_input(const std::vector<std::string>& inputs)
{
	return std::find(inputs.begin(), inputs.end(), "-") != inputs.end();
}

bool copy_standard_input(private_folder_t& folder, std::string* path)
{
	if (!folder.ok()) {
		report_file_error("temporary folder", folder.error());
		return false;
	}
	std::string text;
	char buffer[65536];
	for (;;) {
		ssize_t count = read(0, buffer, sizeof buffer);
		// A signal interrupted the read before any data came; it is simply tried again.
		if (count < 0 && errno == EINTR)
			continue;
		if (count < 0) {
			report_file_error("standard input", strerror(errno));
			return false;
		}
		if (count == 0)
			break;
		text.append(buffer, (size_t)count);
	}
	*path = folder.file("stdin.script");
	if (quor_write_file(path->c_str(), text.data(), text.size()) != 0) {
		report_library_error(*path);
		return false;
	}
	return true;
}

}  // namespace quor
