// Writing the files of -x into its folder through a descriptor of it.
#include "extract_folder.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <random>

namespace quor {

namespace {

// Makes each missing folder of path, parents first.
bool make_folders(const std::string& path, std::string& error)
{
	for (size_t slash = path.find('/', 1);; slash = path.find('/', slash + 1)) {
		std::string part = path.substr(0, slash);
		if (!part.empty() && mkdir(part.c_str(), 0777) != 0 && errno != EEXIST) {
			error = strerror(errno);
			return false;
		}
		if (slash == std::string::npos)
			return true;
	}
}

bool write_all(int fd, const std::string& bytes)
{
	for (size_t done = 0; done < bytes.size();) {
		ssize_t n = ::write(fd, bytes.data() + done, bytes.size() - done);
		if (n < 0 && errno == EINTR)
			continue;
		if (n <= 0)
			return false;
		done += (size_t)n;
	}
	return true;
}

std::string temporary_name()
{
	static std::mt19937_64 random{std::random_device{}()};
	char name[32];
	snprintf(name, sizeof name, ".quor-x-%016llx", (unsigned long long)random());
	return name;
}

// A new file of a name nobody uses, open for writing.
int make_temporary(int folder, std::string* name)
{
	for (int attempt = 0; attempt < 100; attempt++) {
		*name = temporary_name();
		int fd = openat(folder, name->c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0666);
		if (fd >= 0)
			return fd;
		if (errno != EEXIST)
			break;
	}
	name->clear();
	return -1;
}

// A name in the folder for the unnamed file fd; false when none could be
// made.
bool link_temporary(int fd, int folder, std::string* temporary)
{
	std::string self = "/proc/self/fd/" + std::to_string(fd);
	for (int attempt = 0; attempt < 100; attempt++) {
		*temporary = temporary_name();
		if (linkat(AT_FDCWD, self.c_str(), folder, temporary->c_str(), AT_SYMLINK_FOLLOW) == 0)
			return true;
		if (errno != EEXIST)
			break;
	}
	temporary->clear();
	return false;
}

// The bytes in a file of the folder that has no name yet where the file
// system allows (a killed run then leaves nothing), given a temporary
// name only once complete; else in a new file of a temporary name.
bool write_temporary(int folder, const std::string& bytes, std::string* temporary, int* saved)
{
	int fd = openat(folder, ".", O_TMPFILE | O_WRONLY | O_CLOEXEC, 0666);
	bool unnamed = fd >= 0;
	if (!unnamed)
		fd = make_temporary(folder, temporary);
	if (fd < 0) {
		*saved = errno;
		return false;
	}
	bool written = write_all(fd, bytes) && (!unnamed || link_temporary(fd, folder, temporary));
	*saved = errno;
	if (close(fd) != 0 && written) {
		*saved = errno;
		written = false;
	}
	return written;
}

}  // namespace

std::string safe_file_text(const std::string& text, size_t limit)
{
	std::string safe;
	for (unsigned char c : text) {
		if (safe.size() >= limit)
			break;
		bool plain = (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9')
			|| c == '_' || c == '-' || (c == '.' && !safe.empty());
		safe += plain ? (char)c : '_';
	}
	return safe;
}

extract_folder_t::~extract_folder_t()
{
	if (fd_ >= 0)
		close(fd_);
}

bool extract_folder_t::open(const std::string& path, std::string& error)
{
	path_ = path;
	if (!make_folders(path, error))
		return false;
	fd_ = ::open(path.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
	if (fd_ < 0) {
		error = strerror(errno);
		return false;
	}
	return true;
}

std::string extract_folder_t::unique_name(const std::string& base, const std::string& extension)
{
	std::string name = base + extension;
	for (int n = 2; used_.count(name) != 0; n++)
		name = base + "-" + std::to_string(n) + extension;
	used_.insert(name);
	return name;
}

bool extract_folder_t::write(const std::string& name, const std::string& bytes, std::string& error)
{
	std::string temporary;
	int saved = 0;
	bool written = write_temporary(fd_, bytes, &temporary, &saved);
	if (written && renameat(fd_, temporary.c_str(), fd_, name.c_str()) == 0)
		return true;
	if (written)
		saved = errno;
	if (!temporary.empty())
		unlinkat(fd_, temporary.c_str(), 0);
	error = strerror(saved);
	return false;
}

}  // namespace quor
