// Whole-file writing and file identity for the command's own outputs.
#include "output_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <climits>
#include <cstdlib>
#include <cstring>

#include "quor.h"

namespace quor {

namespace {

// Answers questions about a path from the file system, and leaves the one write to
// quor_write_file. Both helpers split at the last slash: folder_of gives the directory to test,
// and resolved_name builds an absolute name, so that files not yet made can be compared.
std::string folder_of(const std::string& path)
{
	size_t slash = path.rfind('/');
	// Keeping the slash makes "/x" give "/" instead of an empty path.
	return slash == std::string::npos ? "." : path.substr(0, slash + 1);
}

// The path with its folder made absolute; "" when the folder cannot be
// resolved.
std::string resolved_name(const std::string& path)
{
	size_t slash = path.rfind('/');
	std::string folder = folder_of(path);
	std::string name = slash == std::string::npos ? path : path.substr(slash + 1);
	char real[PATH_MAX];
	if (realpath(folder.c_str(), real) == nullptr)
		return "";
	return std::string(real) + "/" + name;
}

}  // namespace

bool is_elf_file(const std::string& path)
{
	// Without O_NONBLOCK, opening a FIFO that has no writer would hang here.
	int fd = open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
	if (fd < 0)
		return false;
	char head[4];
	// A file shorter than four bytes, or a pipe, fails the count and is not ELF.
	bool elf = pread(fd, head, sizeof head, 0) == (ssize_t)sizeof head
		&& memcmp(head, "\x7f" "ELF", 4) == 0;
	close(fd);
	return elf;
}

bool folder_takes_file(const std::string& path, std::string& error)
{
	struct stat st;
	std::string folder = folder_of(path);
	// The || stops at the first failure, so errno belongs to that call.
	if (stat(folder.c_str(), &st) != 0 || access(folder.c_str(), W_OK | X_OK) != 0) {
		error = strerror(errno);
		return false;
	}
	if (!S_ISDIR(st.st_mode)) {
		error = strerror(ENOTDIR);
		return false;
	}
	return true;
}

bool write_whole_file(const std::string& path, const std::string& text, std::string& error)
{
	if (quor_write_file(path.c_str(), text.data(), text.size()) == 0)
		return true;
	error = quor_err_msg;
	return false;
}

bool same_file(const std::string& path, const std::string& other)
{
	struct stat a, b;
	if (stat(path.c_str(), &a) == 0 && stat(other.c_str(), &b) == 0)
		return a.st_dev == b.st_dev && a.st_ino == b.st_ino;
	// Reached when either stat fails; two unresolvable folders both give "", which must not count
	// as a match.
	std::string resolved = resolved_name(path);
	return !resolved.empty() && resolved == resolved_name(other);
}

}  // namespace quor
