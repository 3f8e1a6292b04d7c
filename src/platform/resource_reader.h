// The tolerant reader of resource files as the platform writes them: x86
// and PowerPC resource files, and resources appended to ELF and PEF
// executables, and where an ELF file's resources belong. The exact
// writer lives with BResources.
#ifndef QUOR_PLATFORM_RESOURCE_READER_H
#define QUOR_PLATFORM_RESOURCE_READER_H

#include <cstddef>
#include <cstdint>
#include <vector>

#include "platform/pages.h"
#include "platform/status.h"

// One resource found in a file's bytes; name and data point into them.
// Kept small: a file of a million resources makes a million of these.
struct found_resource_t {
	const char* name;  // name_size bytes, not always NUL-terminated
	const char* data;
	uint32_t size;
	type_code type;
	int32_t id;
	uint16_t name_size;
	uint16_t name_length;  // up to the first NUL; name_size when it has none
};

using found_list_t = std::vector<found_resource_t, quor::page_allocator<found_resource_t>>;

// Where an ELF file's own data ends and where its resources block
// starts (after zeros up to the alignment), in the ELF's byte order.
struct elf_layout_t {
	uint64_t data_end;
	uint64_t block_start;  // may lie past the file's end
	bool big_endian;
};

// False when the bytes are no ELF file or one whose headers point
// outside it.
bool find_elf_layout(const char* file, size_t size, elf_layout_t* layout);

// The file starts with ELF's magic.
bool is_elf_file(const char* file, size_t size);

// A PEF container ("Joy!peff"): its resources are read, never written.
bool is_pef_file(const char* file, size_t size);

// Whether the first size bytes of a file (its first four, or all of a
// shorter one) could begin one that read_resource_file takes; when not,
// it refuses the file whatever follows.
bool may_hold_resources(const char* start, size_t size);

// Called with each resource kept, in index order, while its bytes are
// still at hand (the reading may yet fail after); it may change the
// resource.
using found_fn = void (*)(found_resource_t* resource, void* context);

// Fills found with the resources of the size bytes at file, in index
// order. B_NOT_A_RESOURCE_FILE (and nothing found) when they hold
// something else; never reads outside the bytes given.
status_t read_resource_file(const char* file, size_t size, found_list_t* found,
	found_fn each = nullptr, void* context = nullptr);

#endif
