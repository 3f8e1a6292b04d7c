// The tolerant reader of resource files as the platform writes them: x86
// and PowerPC resource files, and resources appended to ELF and PEF
// executables. The exact writer lives with BResources.
#ifndef QUOR_PLATFORM_RESOURCE_READER_H
#define QUOR_PLATFORM_RESOURCE_READER_H

#include <cstddef>
#include <cstdint>
#include <vector>

#include "platform/status.h"

// One resource found in a file's bytes; name and data point into them.
struct found_resource_t {
	type_code type;
	int32_t id;
	const char* name;  // name_size bytes, not always NUL-terminated
	size_t name_size;
	const char* data;
	size_t size;
};

// Fills found with the resources of the size bytes at file, in index
// order. B_NOT_A_RESOURCE_FILE (and nothing found) when they hold
// something else; never reads outside the bytes given.
status_t read_resource_file(const char* file, size_t size,
	std::vector<found_resource_t>* found);

#endif
