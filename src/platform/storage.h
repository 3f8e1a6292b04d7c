// The file system as the library sees it: an entry (a path, links
// resolved) and a file opened on it.
#ifndef QUOR_PLATFORM_STORAGE_H
#define QUOR_PLATFORM_STORAGE_H

#include <string>

#include "platform/status.h"

class BEntry {
public:
	BEntry() = default;
	~BEntry() = default;
	BEntry(const BEntry&) = delete;
	BEntry& operator=(const BEntry&) = delete;

	// With traverse, symbolic links are followed to the path they name
	// (which need not exist yet); the entry then stands for that target.
	status_t SetTo(const char* path, bool traverse);
	status_t InitCheck() const;
	// Deletes the file the entry stands for.
	status_t Remove();
	void Unset();
	// The path the entry stands for, links resolved; "" when unset.
	const char* Path() const;

private:
	std::string path_;
	status_t status_ = B_NO_INIT;
};

// Reads up to size bytes of fd, from offset, or from its position when
// offset is negative, until size bytes or the end of the file, a read
// that a signal interrupted being made again: the count read, or -1 with
// errno set.
ssize_t read_fully(int fd, void* buffer, size_t size, off_t offset);

class BFile {
public:
	BFile() = default;
	BFile(const char* path, uint32_t mode);
	~BFile();
	BFile(const BFile&) = delete;
	BFile& operator=(const BFile&) = delete;

	// Opens the entry's file with an open mode of status.h. B_ERASE_FILE
	// marks the file's old content as dropped; it is only replaced on disk
	// when BResources::Sync writes the new content.
	status_t SetTo(const BEntry* entry, uint32_t mode);
	status_t SetTo(const char* path, uint32_t mode);
	status_t InitCheck() const;
	status_t GetSize(off_t* size) const;
	// Reads from the current position; the count read, or a negative
	// status.
	ssize_t Read(void* buffer, size_t size);
	void Unset();
	// Gives the open descriptor to the caller, who closes it; the file is
	// then unset.
	int Detach();

	int Descriptor() const { return fd_; }
	uint32_t Mode() const { return mode_; }
	const char* Path() const { return path_.c_str(); }

private:
	int fd_ = -1;
	uint32_t mode_ = 0;
	std::string path_;
	status_t status_ = B_NO_INIT;
};

#endif
