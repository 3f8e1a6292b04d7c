// A file that takes the place of another only once it is whole. It is
// written unnamed in the target's folder (O_TMPFILE), so that a run killed
// half-way leaves nothing behind, and given the target's name at the end
// (an existing target through a temporary name renamed over it, for an
// instant). Where the file system has no unnamed files, or the system
// cannot name them, it is written under a temporary name beside the
// target and renamed over it. Either way the old file stays whole until
// the new one replaces it, and a temporary that a killed run left is
// removed by the next replacement of the same target.
#ifndef QUOR_PLATFORM_REPLACEMENT_H
#define QUOR_PLATFORM_REPLACEMENT_H

#include <sys/types.h>

#include <string>

#include "platform/status.h"

namespace quor {

class replacement_t {
public:
	replacement_t() = default;
	~replacement_t();
	replacement_t(const replacement_t&) = delete;
	replacement_t& operator=(const replacement_t&) = delete;

	// Opens the new file beside target (a path with its links resolved),
	// with the target's owner, group and permission bits (without set-id
	// bits when the owner cannot be kept), or a new file's for a target that
	// does not exist. With exclusive, a target that does not exist now
	// and does by Commit is left as it is, and Commit fails with EEXIST.
	// Fails with the system's status: a missing folder, a folder that
	// cannot be written.
	status_t Open(const std::string& target, bool exclusive = false);
	bool IsOpen() const { return fd_ >= 0; }
	int Descriptor() const { return fd_; }
	// Puts the file at the target's name; with durable, forced to disk
	// first and the folder after. On failure the target is as it was.
	status_t Commit(bool durable);
	// Drops the new file; the target is as it was.
	void Discard();

private:
	status_t take_target_mode();
	status_t link_into_place();
	status_t rename_into_place();

	int fd_ = -1;
	bool unnamed_ = false;
	bool exclusive_ = false;
	bool replacing_ = false;  // the target existed when the file was opened
	uid_t owner_ = 0;
	gid_t group_ = 0;
	mode_t mode_ = 0;  // the new file's permission bits
	int slot_ = -1;  // of the named temporary file, in the pending list
	std::string target_;
	std::string temporary_;
};

// True when name is a temporary file's name of a target named
// target_base (no folder) in the same folder.
bool is_temporary_of(const std::string& name, const std::string& target_base);

// Writes size bytes as the whole of target (a path taken as it is: a link
// there is replaced, not followed) through a replacement_t.
status_t replace_file(const std::string& target, const void* bytes, size_t size);

// Removes every named temporary file not yet renamed into place. Only
// async-signal-safe calls: a command calls it from its handler of the
// signals that end it.
void remove_pending_temporaries();

}  // namespace quor

#endif
