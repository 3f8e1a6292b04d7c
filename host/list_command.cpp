// quor -l FILE...: the resources of each file, one line each, in the
// listing format of the platform layer; a header line per file when
// several are listed.
#include "commands.h"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <sys/stat.h>

#include "platform/listing.h"
#include "platform/resources.h"
#include "report.h"

namespace quor {

namespace {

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
	BFile file(path.c_str(), B_READ_ONLY);
	if (file.InitCheck() != B_OK) {
		report_file_error(path, status_message(file.InitCheck()));
		return false;
	}
	BResources resources;
	if (resources.SetTo(&file, false) != B_OK) {
		report_file_error(path, status_message(QUOR_NO_RESOURCES));
		return false;
	}
	listing = list_resources(resources, false);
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
			printf("%s## %s\n", first ? "" : "\n", path.c_str());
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
