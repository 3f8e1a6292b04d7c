// The exact writer of a resources block, byte for byte in the platform's
// x86 layout (or, in an ELF file, the ELF's byte order), after whatever
// comes before it.
#ifndef QUOR_PLATFORM_RESOURCE_WRITER_H
#define QUOR_PLATFORM_RESOURCE_WRITER_H

#include <cstddef>
#include <cstdint>

#include "platform/resource_list.h"
#include "platform/status.h"

namespace quor {

// What comes before the block: "RS" in a resource file; in an ELF file
// the ELF's own data and the zeros up to the block's alignment.
struct lead_t {
	const char* bytes;
	size_t size;
	uint64_t zeros;
	bool big_endian;
};

// Writes the lead and the block of the resources (each name
// NUL-terminated, name_size its length) at the descriptor's position.
// Every offset is a 32-bit word, so a block of 4 GiB or more fails with
// EFBIG before anything is written.
status_t write_resources(int fd, const resource_list_t& resources, const lead_t& lead);

}  // namespace quor

#endif
