// -x in the quor command. Drawing takes cairo and what it needs, which
// would slow every other run's start-up, so it lives in a helper program
// built from the same sources: once the options have passed their
// checks, the command becomes the helper, with the same arguments.
//
// The helper is looked for beside the running program (the build folder)
// and at the installed place relative to it; at the configured absolute
// place only where /proc cannot tell where the program lies. Never through
// PATH or the environment: input from outside would choose the program
// that runs.
#include <unistd.h>

#include <cerrno>
#include <climits>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "commands.h"
#include "report.h"

namespace quor {

namespace {

// The running program's folder with its final '/', or "" where /proc
// cannot tell.
std::string own_folder()
{
	char path[PATH_MAX];
	ssize_t length = readlink("/proc/self/exe", path, sizeof path);
	if (length <= 0 || (size_t)length >= sizeof path)
		return "";
	std::string program(path, (size_t)length);
	size_t slash = program.rfind('/');
	return slash == std::string::npos ? "" : program.substr(0, slash + 1);
}

std::vector<std::string> helper_places()
{
	std::string folder = own_folder();
	if (folder.empty())
		return {QUOR_EXTRACT_INSTALLED};
	return {folder + QUOR_EXTRACT_NAME, folder + QUOR_EXTRACT_FROM_BINDIR};
}

}  // namespace

int run_extract(const options_t&, char** argv)
{
	std::vector<std::string> places = helper_places();
	fflush(nullptr);
	for (const std::string& place : places) {
		execv(place.c_str(), argv);
		if (errno != ENOENT && errno != ENOTDIR) {
			report_file_error(place, strerror(errno));
			return EXIT_FAILED;
		}
	}
	std::string looked;
	for (const std::string& place : places)
		looked += (looked.empty() ? "" : ", ") + place;
	report_failure("-x needs its helper program " QUOR_EXTRACT_NAME ", which is missing (looked for "
		+ looked + ")");
	return EXIT_FAILED;
}

}  // namespace quor
