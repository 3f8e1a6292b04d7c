// Whole-file replacement: an unnamed file linked into place, or a named
// temporary one renamed over the target; named ones are listed while they
// exist, so that a signal handler can remove them. Each new file is
// locked by its writer from the start, so that a later run tells a
// temporary a killed run left from one still being written.
#include "platform/replacement.h"

#include <cerrno>
#include <csignal>
#include <cstdio>
#include <cstring>
#include <string_view>
#include <dirent.h>
#include <fcntl.h>
#include <sys/file.h>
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

constexpr size_t longest_kept_base = 200;
constexpr size_t random_letters = 6;
const char name_letters[] = "abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789";

std::string base_of(const std::string& target)
{
	size_t slash = target.rfind('/');
	return slash == std::string::npos ? target : target.substr(slash + 1);
}

// ".name.XXXXXX" beside the target, so that the rename stays within one
// file system; a long name is shortened so that the temporary one still
// fits the folder's limit on name length.
std::string temporary_pattern(const std::string& target)
{
	size_t slash = target.rfind('/');
	std::string folder = slash == std::string::npos ? "" : target.substr(0, slash + 1);
	return folder + "." + base_of(target).substr(0, longest_kept_base) + "."
		+ std::string(random_letters, 'X');
}

// The letters come from the process's secret hash key, applied to a count
// of the names made: as hard to guess as the key, and drawn without
// asking the system for more random bits.
std::string random_name(const std::string& target)
{
	static uint64_t names_made = 0;
	uint64_t bits = keyed_hash(names_made++);
	std::string name = temporary_pattern(target);
	for (size_t at = name.size() - random_letters; at < name.size(); at++) {
		name[at] = name_letters[bits % (sizeof name_letters - 1)];
		bits /= sizeof name_letters - 1;
	}
	return name;
}

void sync_folder(const std::string& target)
{
	int fd = open(folder_of(target).c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
	if (fd >= 0) {
		fsync(fd);
		close(fd);
	}
}

// Gives an unnamed file a name: through its descriptor, which the system
// allows to the process that opened it (older systems only to privileged
// ones), or else through its /proc entry.
int name_unnamed(int fd, const char* name)
{
	if (linkat(fd, "", AT_FDCWD, name, AT_EMPTY_PATH) == 0)
		return 0;
	if (errno == EEXIST)
		return -1;
	char self[64];
	snprintf(self, sizeof self, "/proc/self/fd/%d", fd);
	return linkat(AT_FDCWD, self, AT_FDCWD, name, AT_SYMLINK_FOLLOW);
}

// Whether name_unnamed can name fd in folder, asked without making a
// name: linking it as the folder's "." fails as existing only where the
// system lets the descriptor be linked at all.
bool can_name(int fd, const std::string& folder)
{
	if (linkat(fd, "", AT_FDCWD, (folder + "/.").c_str(), AT_EMPTY_PATH) != 0 && errno == EEXIST)
		return true;
	return access("/proc/self/fd", X_OK) == 0;
}

// Whether name is ".KEPT." and random letters, KEPT being the output's
// name as cut for its temporaries. Asked of every entry of the output's
// folder on every run, so it allocates nothing.
bool names_temporary_of(std::string_view name, std::string_view kept)
{
	if (name.size() != kept.size() + 2 + random_letters || name[0] != '.'
		|| name.compare(1, kept.size(), kept) != 0 || name[kept.size() + 1] != '.')
		return false;
	for (size_t at = kept.size() + 2; at < name.size(); at++)
		if (strchr(name_letters, name[at]) == nullptr)
			return false;
	return true;
}

// The temporaries of target that no writer holds, left by runs killed in
// the instant between naming and renaming them, are removed.
void remove_leftovers(const std::string& target)
{
	std::string base = base_of(target);
	std::string_view kept = std::string_view(base).substr(0, longest_kept_base);
	DIR* folder = opendir(folder_of(target).c_str());
	if (folder == nullptr)
		return;
	while (dirent* entry = readdir(folder)) {
		if (!names_temporary_of(entry->d_name, kept))
			continue;
		// Only a regular file is opened: opening a device can do things.
		int at = dirfd(folder);
		struct stat held, named;
		if (fstatat(at, entry->d_name, &named, AT_SYMLINK_NOFOLLOW) != 0 || !S_ISREG(named.st_mode))
			continue;
		int fd = openat(at, entry->d_name, O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC);
		if (fd < 0)
			continue;
		if (flock(fd, LOCK_EX | LOCK_NB) == 0 && fstat(fd, &held) == 0
			&& held.st_dev == named.st_dev && held.st_ino == named.st_ino)
			unlinkat(at, entry->d_name, 0);
		close(fd);
	}
	closedir(folder);
}

}  // namespace

bool is_temporary_of(const std::string& name, const std::string& target_base)
{
	return names_temporary_of(name, std::string_view(target_base).substr(0, longest_kept_base));
}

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

// The new file is unnamed where the system can name it later; locked at
// once, it is never taken for a leftover while it is written.
status_t replacement_t::Open(const std::string& target, bool exclusive)
{
	Discard();
	target_ = target;
	exclusive_ = exclusive;
	struct stat st;
	replacing_ = stat(target.c_str(), &st) == 0;
	if (replacing_) {
		owner_ = st.st_uid;
		group_ = st.st_gid;
		mode_ = st.st_mode & 07777;
	} else {
		mode_t mask = umask(0);
		umask(mask);
		mode_ = 0666 & ~mask;
	}
	remove_leftovers(target);
	fd_ = open(folder_of(target).c_str(), O_TMPFILE | O_WRONLY | O_CLOEXEC, 0600);
	if (fd_ < 0 && errno != EOPNOTSUPP && errno != EISDIR && errno != EINVAL)
		return status_from_errno(errno);
	if (fd_ >= 0 && !can_name(fd_, folder_of(target))) {
		close(fd_);
		fd_ = -1;
	}
	unnamed_ = fd_ >= 0;
	if (fd_ < 0) {
		temporary_ = temporary_pattern(target);
		fd_ = mkostemp(&temporary_[0], O_CLOEXEC);
		if (fd_ < 0)
			return status_from_errno(errno);
		slot_ = add_pending(temporary_);
	}
	flock(fd_, LOCK_EX);
	return B_OK;
}

// Where the owner or group cannot be kept (only root may give a file
// away), the set-user-id and set-group-id bits go: they would make a
// program run as whoever replaced it. Set last, after every write, which
// would clear them.
status_t replacement_t::take_target_mode()
{
	mode_t mode = mode_;
	if (replacing_ && fchown(fd_, owner_, group_) != 0)
		mode &= ~(mode_t)(S_ISUID | S_ISGID);
	return fchmod(fd_, mode) == 0 ? B_OK : status_from_errno(errno);
}

// A new target gets its name at once; an existing one can only be
// replaced by a rename, from a name of its own for the moment between.
// A target that existed when the file was opened is not tried first: it
// is all but always still there.
status_t replacement_t::link_into_place()
{
	if (!replacing_) {
		if (name_unnamed(fd_, target_.c_str()) == 0)
			return B_OK;
		if (errno != EEXIST || exclusive_)
			return status_from_errno(errno);
	}
	for (int attempt = 0;; attempt++) {
		temporary_ = random_name(target_);
		if (name_unnamed(fd_, temporary_.c_str()) == 0)
			break;
		if (errno != EEXIST || attempt == 100) {
			temporary_.clear();
			return status_from_errno(errno);
		}
	}
	slot_ = add_pending(temporary_);
	return rename_into_place();
}

// A new target that appeared meanwhile is kept when the file is exclusive.
status_t replacement_t::rename_into_place()
{
	bool keep_newcomer = exclusive_ && !replacing_;
	if (keep_newcomer ? link(temporary_.c_str(), target_.c_str()) != 0
			: rename(temporary_.c_str(), target_.c_str()) != 0)
		return status_from_errno(errno);
	if (keep_newcomer)
		unlink(temporary_.c_str());
	drop_pending(slot_);
	temporary_.clear();
	return B_OK;
}

// The old file is held open across the rename, so that the system frees
// its blocks when this process lets go of it, not inside the rename: the
// moment in which a temporary name exists stays as short as it can.
status_t replacement_t::Commit(bool durable)
{
	if (fd_ < 0)
		return B_NO_INIT;
	status_t status = take_target_mode();
	if (status == B_OK && durable && fsync(fd_) != 0)
		status = status_from_errno(errno);
	int old = replacing_ ? open(target_.c_str(), O_PATH | O_CLOEXEC) : -1;
	// A rename over a file makes some file systems (ext4) start writing
	// the new one out first; started here, that work is done before the
	// temporary name exists rather than while it does.
	if (status == B_OK && replacing_)
		sync_file_range(fd_, 0, 0, SYNC_FILE_RANGE_WRITE);
	if (status == B_OK)
		status = unnamed_ ? link_into_place() : rename_into_place();
	Discard();
	if (old >= 0)
		close(old);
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
	exclusive_ = false;
}

status_t replace_file(const std::string& target, const void* bytes, size_t size)
{
	replacement_t file;
	status_t status = file.Open(target);
	const char* at = static_cast<const char*>(bytes);
	while (status == B_OK && size > 0) {
		ssize_t n = write(file.Descriptor(), at, size);
		if (n < 0 && errno == EINTR)
			continue;
		if (n <= 0)
			status = status_from_errno(n < 0 ? errno : ENOSPC);
		else {
			at += n;
			size -= (size_t)n;
		}
	}
	return status == B_OK ? file.Commit(false) : status;
}

}  // namespace quor
