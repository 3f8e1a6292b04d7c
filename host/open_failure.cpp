// Opens the file again to learn the reason, the way the library looked
// for it: an include or import in each include folder in turn.
#include "open_failure.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

namespace quor {

namespace {

// The library's messages for a file it could not open or read.
const char CANNOT_READ[] = "cannot read ";
const char CANNOT_INCLUDE[] = "cannot open include ";
const char CANNOT_IMPORT[] = "cannot import ";

bool starts_with(const std::string& text, const char* prefix, std::string& rest)
{
	size_t length = strlen(prefix);
	if (text.compare(0, length, prefix) != 0)
		return false;
	rest = text.substr(length);
	return true;
}

// The reason for the first file of the name in the include folders that
// is there but cannot be read; "" when none is.
std::string included_file_detail(const std::string& name,
	const std::vector<std::string>& include_dirs)
{
	for (const std::string& dir : include_dirs) {
		std::string path = dir + "/" + name;
		struct stat info;
		if (lstat(path.c_str(), &info) != 0)
			continue;
		std::string reason = unreadable_reason(path);
		if (!reason.empty())
			return ": " + path + ": " + reason;
	}
	return "";
}

}  // namespace

std::string unreadable_reason(const std::string& path)
{
	// Non-blocking: a fifo must not wait for a writer.
	int fd = open(path.c_str(), O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
	if (fd < 0)
		return strerror(errno);
	struct stat info;
	int error = fstat(fd, &info) != 0 ? errno : S_ISDIR(info.st_mode) ? EISDIR : 0;
	close(fd);
	return error != 0 ? strerror(error) : "";
}

std::string open_failure_detail(const std::string& message, const std::string& file,
	const std::vector<std::string>& include_dirs)
{
	std::string name;
	if (starts_with(message, CANNOT_READ, name)) {
		std::string reason = name == file ? unreadable_reason(file) : "";
		return reason.empty() ? "" : ": " + reason;
	}
	if (starts_with(message, CANNOT_INCLUDE, name))
		return included_file_detail(name, include_dirs);
	// An import that no folder holds says so; the note lists the folders.
	if (starts_with(message, CANNOT_IMPORT, name)) {
		std::string detail = included_file_detail(name, include_dirs);
		return detail.empty() ? std::string(": ") + strerror(ENOENT) : detail;
	}
	return "";
}

}  // namespace quor
