// A file that takes the place of another only once it is whole. It is
// written unnamed in the target's folder (O_TMPFILE), so that a run killed
// half-way leaves nothing behind, and given the target's name at the end;
// where the file system has no unnamed files, it is written under a
// temporary name beside the target and renamed over it. Either way the
// old file stays whole until the new one replaces it.
#ifndef QUOR_PLATFORM_REPLACEMENT_H
#define QUOR_PLATFORM_REPLACEMENT_H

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
	// with the target's permission bits, or a new file's for a target that
	// does not exist. Fails with the system's status: a missing folder, a
	// folder that cannot be written.
	status_t Open(const std::string& target);
	bool IsOpen() const { return fd_ >= 0; }
	int Descriptor() const { return fd_; }
	// Puts the file at the target's name; with durable, forced to disk
	// first and the folder after. On failure the target is as it was.
	status_t Commit(bool durable);
	// Drops the new file; the target is as it was.
	void Discard();

private:
	status_t link_into_place();

	int fd_ = -1;
	bool unnamed_ = false;
	bool replacing_ = false;  // the target existed when the file was opened
	int slot_ = -1;  // of the named temporary file, in the pending list
	std::string target_;
	std::string temporary_;
};

// Removes every named temporary file not yet renamed into place. Only
// async-signal-safe calls: a command calls it from its handler of the
// signals that end it.
void remove_pending_temporaries();

}  // namespace quor

#endif
