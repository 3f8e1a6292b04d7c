// Entries and files: a path with its symbolic links resolved, and a
// regular file opened on it. Failed system calls give the negated errno.
#include "platform/storage.h"

#include <cerrno>
#include <climits>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

// As the kernel allows, so that a loop of links ends with ELOOP.
constexpr int max_link_hops = 40;

// The link's text, or "" with errno set when it cannot be read.
std::string read_link(const std::string& path)
{
	std::string text(256, '\0');
	for (;;) {
		ssize_t n = readlink(path.c_str(), &text[0], text.size());
		if (n < 0)
			return std::string();
		if ((size_t)n < text.size()) {
			text.resize((size_t)n);
			return text;
		}
		text.resize(text.size() * 2);
	}
}

// A relative link names a path beside the link itself, not beside the
// process's working folder.
std::string join_beside(const std::string& link, const std::string& target)
{
	if (!target.empty() && target[0] == '/')
		return target;
	size_t slash = link.rfind('/');
	if (slash == std::string::npos)
		return target;
	return link.substr(0, slash + 1) + target;
}

// Follows links from path; the result need not exist.
status_t resolve_links(std::string* path)
{
	for (int hop = 0; hop <= max_link_hops; hop++) {
		struct stat st;
		if (lstat(path->c_str(), &st) != 0)
			return errno == ENOENT ? B_OK : status_from_errno(errno);
		if (!S_ISLNK(st.st_mode))
			return B_OK;
		std::string target = read_link(*path);
		if (target.empty())
			return status_from_errno(errno ? errno : ENOENT);
		*path = join_beside(*path, target);
	}
	return status_from_errno(ELOOP);
}

int open_flags(uint32_t mode)
{
	int flags = O_CLOEXEC | O_NONBLOCK;
	switch (mode & 3) {
	case B_WRITE_ONLY: flags |= O_WRONLY; break;
	case B_READ_WRITE: flags |= O_RDWR; break;
	default: flags |= O_RDONLY; break;
	}
	if (mode & B_CREATE_FILE)
		flags |= O_CREAT;
	return flags;
}

// Only regular files hold resources; a folder, a device or a pipe is
// refused before anything is read from it.
status_t check_regular(int fd)
{
	struct stat st;
	if (fstat(fd, &st) != 0)
		return status_from_errno(errno);
	if (S_ISDIR(st.st_mode))
		return status_from_errno(EISDIR);
	if (!S_ISREG(st.st_mode))
		return status_from_errno(EINVAL);
	return B_OK;
}

}  // namespace

status_t BEntry::SetTo(const char* path, bool traverse)
{
	Unset();
	if (path == nullptr || *path == '\0')
		return status_ = B_BAD_VALUE;
	std::string resolved = path;
	if (traverse) {
		status_t status = resolve_links(&resolved);
		if (status != B_OK)
			return status_ = status;
	}
	path_ = resolved;
	return status_ = B_OK;
}

status_t BEntry::InitCheck() const
{
	return status_;
}

status_t BEntry::Remove()
{
	if (status_ != B_OK)
		return status_;
	if (unlink(path_.c_str()) != 0)
		return status_from_errno(errno);
	return B_OK;
}

void BEntry::Unset()
{
	path_.clear();
	status_ = B_NO_INIT;
}

const char* BEntry::Path() const
{
	return path_.c_str();
}

BFile::BFile(const char* path, uint32_t mode)
{
	SetTo(path, mode);
}

BFile::~BFile()
{
	Unset();
}

status_t BFile::SetTo(const BEntry* entry, uint32_t mode)
{
	if (entry == nullptr || entry->InitCheck() != B_OK) {
		Unset();
		return status_ = B_BAD_VALUE;
	}
	return SetTo(entry->Path(), mode);
}

// The file is opened without blocking, so that a named pipe cannot stall
// the open, and switched back to blocking once it is known to be regular.
// B_ERASE_FILE does not truncate here: the content is replaced by Sync.
status_t BFile::SetTo(const char* path, uint32_t mode)
{
	Unset();
	if (path == nullptr || *path == '\0')
		return status_ = B_BAD_VALUE;
	int fd = open(path, open_flags(mode), 0666);
	if (fd < 0)
		return status_ = status_from_errno(errno);
	status_t status = check_regular(fd);
	if (status == B_OK && fcntl(fd, F_SETFL, fcntl(fd, F_GETFL) & ~O_NONBLOCK) != 0)
		status = status_from_errno(errno);
	if (status != B_OK) {
		close(fd);
		return status_ = status;
	}
	fd_ = fd;
	mode_ = mode;
	path_ = path;
	return status_ = B_OK;
}

status_t BFile::InitCheck() const
{
	return status_;
}

status_t BFile::GetSize(off_t* size) const
{
	if (status_ != B_OK)
		return status_;
	if (size == nullptr)
		return B_BAD_VALUE;
	struct stat st;
	if (fstat(fd_, &st) != 0)
		return status_from_errno(errno);
	*size = st.st_size;
	return B_OK;
}

// Loops over short reads, so that only the end of the file or an error
// gives fewer bytes than asked for.
ssize_t BFile::Read(void* buffer, size_t size)
{
	if (status_ != B_OK)
		return status_;
	if (buffer == nullptr && size > 0)
		return B_BAD_VALUE;
	if (size > (size_t)SSIZE_MAX)
		size = (size_t)SSIZE_MAX;
	ssize_t done = read_fully(fd_, buffer, size, -1);
	return done < 0 ? status_from_errno(errno) : done;
}

ssize_t read_fully(int fd, void* buffer, size_t size, off_t offset)
{
	char* out = (char*)buffer;
	size_t done = 0;
	while (done < size) {
		ssize_t n = offset < 0 ? read(fd, out + done, size - done)
			: pread(fd, out + done, size - done, offset + (off_t)done);
		if (n < 0 && errno == EINTR)
			continue;
		if (n < 0)
			return -1;
		if (n == 0)
			break;
		done += (size_t)n;
	}
	return (ssize_t)done;
}

int BFile::Detach()
{
	int fd = fd_;
	fd_ = -1;
	Unset();
	return fd;
}

void BFile::Unset()
{
	if (fd_ >= 0)
		close(fd_);
	fd_ = -1;
	mode_ = 0;
	path_.clear();
	status_ = B_NO_INIT;
}
