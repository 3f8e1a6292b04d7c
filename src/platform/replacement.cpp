// Whole-file replacement: an unnamed file linked into place, or a named
// temporary one renamed over the target; named ones are listed while they
// exist, so that a signal handler can remove them.
#include "platform/replacement.h"

#include <cerrno>
#include <csignal>
#include <cstdio>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include "platform/hash.h"

namespace quor {

namespace {

// A run has at most a script, a header and a dependency file in flight.
constexpr int pending_slots = 8;
constexpr size_t pending_name_size = 4096;
char pending_names[pending_slots][pending_name_size];
volatile sig_atomic_t pending_used[pending_slots];

int add_pending(const std::string& name)
{
	if (name.size() >= pending_name_size)
		return -1;
	for (int slot = 0; slot < pending_slots; slot++) {
		if (pending_used[slot])
			continue;
		memcpy(pending_names[slot], name.c_str(), name.size() + 1);
		pending_used[slot] = 1;
		return slot;
	}
	return -1;
}

void drop_pending(int& slot)
{
	if (slot >= 0)
		pending_used[slot] = 0;
	slot = -1;
}

std::string folder_of(const std::string& target)
{
	size_t slash = target.rfind('/');
	return slash == std::string::npos ? "." : target.substr(0, slash + 1);
}

// ".name.XXXXXX" beside the target, so that the rename stays within one
// file system; a long name is shortened so that the temporary one still
// fits the folder's limit on name length.
std::string temporary_pattern(const std::string& target)
{
	size_t slash = target.rfind('/');
	std::string folder = slash == std::string::npos ? "" : target.substr(0, slash + 1);
	std::string base = slash == std::string::npos ? target : target.substr(slash + 1);
	return folder + "." + base.substr(0, 200) + ".XXXXXX";
}

// The letters come from the process's secret hash key, applied to a count
// of the names made: as hard to guess as the key, and drawn without
// asking the system for more random bits.
std::string random_name(const std::string& target)
{
	static const char letters[] = "abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789";
	static uint64_t names_made = 0;
	uint64_t bits = keyed_hash(names_made++);
	std::string name = temporary_pattern(target);
	for (size_t at = name.size() - 6; at < name.size(); at++) {
		name[at] = letters[bits % (sizeof letters - 1)];
		bits /= sizeof letters - 1;
	}
	return name;
}

// The target's permission bits, or a new file's; exists tells which.
mode_t target_mode(const std::string& target, bool* exists)
{
	struct stat st;
	*exists = stat(target.c_str(), &st) == 0;
	if (*exists)
		return st.st_mode & 07777;
	mode_t mask = umask(0);
	umask(mask);
	return 0666 & ~mask;
}

void sync_folder(const std::string& target)
{
	int fd = open(folder_of(target).c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
	if (fd >= 0) {
		fsync(fd);
		close(fd);
	}
}

// An unnamed file is given a name through its /proc entry.
bool can_name_unnamed_files()
{
	static const bool proc_mounted = access("/proc/self/fd", X_OK) == 0;
	return proc_mounted;
}

}  // namespace

void remove_pending_temporaries()
{
	for (int slot = 0; slot < pending_slots; slot++)
		if (pending_used[slot])
			unlink(pending_names[slot]);
}

replacement_t::~replacement_t()
{
	Discard();
}

status_t replacement_t::Open(const std::string& target)
{
	Discard();
	target_ = target;
	if (can_name_unnamed_files()) {
		fd_ = open(folder_of(target).c_str(), O_TMPFILE | O_WRONLY | O_CLOEXEC, 0600);
		if (fd_ < 0 && errno != EOPNOTSUPP && errno != EISDIR && errno != EINVAL)
			return status_from_errno(errno);
		unnamed_ = fd_ >= 0;
	}
	if (fd_ < 0) {
		temporary_ = temporary_pattern(target);
		fd_ = mkstemp(&temporary_[0]);
		if (fd_ < 0)
			return status_from_errno(errno);
		fcntl(fd_, F_SETFD, FD_CLOEXEC);
		slot_ = add_pending(temporary_);
	}
	if (fchmod(fd_, target_mode(target, &replacing_)) != 0) {
		int error = errno;
		Discard();
		return status_from_errno(error);
	}
	return B_OK;
}

// A new target gets its name at once; an existing one can only be
// replaced by a rename, from a name of its own for the moment between.
// A target that existed when the file was opened is not tried first: it
// is all but always still there.
status_t replacement_t::link_into_place()
{
	char self[64];
	snprintf(self, sizeof self, "/proc/self/fd/%d", fd_);
	if (!replacing_) {
		if (linkat(AT_FDCWD, self, AT_FDCWD, target_.c_str(), AT_SYMLINK_FOLLOW) == 0)
			return B_OK;
		if (errno != EEXIST)
			return status_from_errno(errno);
	}
	for (int attempt = 0;; attempt++) {
		temporary_ = random_name(target_);
		if (linkat(AT_FDCWD, self, AT_FDCWD, temporary_.c_str(), AT_SYMLINK_FOLLOW) == 0)
			break;
		if (errno != EEXIST || attempt == 100) {
			temporary_.clear();
			return status_from_errno(errno);
		}
	}
	slot_ = add_pending(temporary_);
	if (rename(temporary_.c_str(), target_.c_str()) != 0)
		return status_from_errno(errno);
	drop_pending(slot_);
	temporary_.clear();
	return B_OK;
}

status_t replacement_t::Commit(bool durable)
{
	if (fd_ < 0)
		return B_NO_INIT;
	status_t status = B_OK;
	if (durable && fsync(fd_) != 0)
		status = status_from_errno(errno);
	if (status == B_OK && unnamed_)
		status = link_into_place();
	if (status == B_OK && !unnamed_) {
		int fd = fd_;
		fd_ = -1;
		if (close(fd) != 0 || rename(temporary_.c_str(), target_.c_str()) != 0)
			status = status_from_errno(errno);
		else {
			drop_pending(slot_);
			temporary_.clear();
		}
	}
	Discard();
	if (status == B_OK && durable)
		sync_folder(target_);
	return status;
}

void replacement_t::Discard()
{
	if (fd_ >= 0)
		close(fd_);
	fd_ = -1;
	if (!temporary_.empty())
		unlink(temporary_.c_str());
	temporary_.clear();
	drop_pending(slot_);
	unnamed_ = false;
	replacing_ = false;
}

}  // namespace quor
