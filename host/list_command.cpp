// quor -l FILE...: the resources of each file, one line each, read
// through the library's public walk; a header line per file when several
// are listed.
#include "commands.h"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <sys/stat.h>

#include "quor.h"
#include "report.h"
#include "resource_listing.h"
#include "terminal_text.h"

namespace quor {

namespace {

int add_line(void* listing, uint32_t type, int32_t id, const char* name, const void* data,
	size_t size)
{
	append_resource_line((std::string*)listing, type, id, name, data, size, false,
		quor_message_layout(data, size));
	return 0;
}

// Only regular files are opened: a FIFO or a device could block or
// never end.
bool list_one_file(const std::string& path, std::string& listing)
{
	struct stat info;
	if (stat(path.c_str(), &info) != 0) {
		report_file_error(path, strerror(errno));
		return false;
	}
	if (!S_ISREG(info.st_mode)) {
		report_file_error(path, "not a regular file");
		return false;
	}
	listing.clear();
	if (quor_read_resources(path.c_str(), add_line, &listing) != 0) {
		report_library_error(path);
		return false;
	}
	return true;
}

}  // namespace

int run_list(const options_t& options)
{
	bool with_headers = options.inputs.size() > 1;
	int status = EXIT_OK;
	bool first = true;
	for (const std::string& path : options.inputs) {
		std::string listing;
		if (!list_one_file(path, listing)) {
			status = EXIT_FAILED;
			continue;
		}
		if (with_headers)
			printf("%s## %s\n", first ? "" : "\n", escape_controls(path).c_str());
		first = false;
		fwrite(listing.data(), 1, listing.size(), stdout);
	}
	if (fflush(stdout) != 0) {
		report_file_error("standard output", strerror(errno));
		return EXIT_FAILED;
	}
	return status;
}

}  // namespace quor
