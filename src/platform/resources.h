// A resource file: the resources it holds, each a type code, an id, a
// name and bytes, indexed in the order in which they were added.
#ifndef QUOR_PLATFORM_RESOURCES_H
#define QUOR_PLATFORM_RESOURCES_H

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

#include "platform/arena.h"
#include "platform/replacement.h"
#include "platform/resource_index.h"
#include "platform/resource_list.h"
#include "platform/resource_reader.h"
#include "platform/status.h"
#include "platform/storage.h"

namespace quor {

// A block from malloc, given back with free.
struct free_block {
	void operator()(void* block) const { free(block); }
};
using malloc_ptr = std::unique_ptr<void, free_block>;

}  // namespace quor

class BResources {
public:
	BResources() = default;
	~BResources() { Unset(); }
	BResources(const BResources&) = delete;
	BResources& operator=(const BResources&) = delete;

	// Takes the file's resources. With clobber the resource set starts
	// empty; otherwise the file's resources are read (a file of 0 bytes
	// holds none). Fails with B_NOT_A_RESOURCE_FILE when the file holds
	// something else, and then keeps no resources.
	// A file opened for writing that is an ELF file stays one: Sync keeps
	// its own bytes and writes only its resources block (none yet counts
	// as an empty set). Such a file whose headers point outside it, or
	// align its block more than 64 MiB past its data, fails with ENOEXEC, and a PEF file, which cannot be written, with
	// ENOTSUP (negated), before anything changes. One with bytes after
	// its data that are neither zeros up to its block nor a resources
	// block fails with B_FOREIGN_DATA, and ForeignBytes() then counts them.
	status_t SetTo(BFile* file, bool clobber = false);
	uint64_t ForeignBytes() const { return foreign_bytes_; }
	// Takes a file that does not exist yet, with no resources: nothing is
	// made at its name before Sync writes it whole. Fails as creating it
	// would (a missing folder, one that cannot be written). With
	// exclusive, a file that appears at the name meanwhile is left as it
	// is, and Sync fails with EEXIST.
	status_t SetToNewFile(const char* path, bool exclusive = false);

	// True when the file is an ELF file whose resources block Sync writes.
	bool InExecutable() const { return in_elf_; }

	bool HasResource(type_code type, int32_t id) const;
	// Copies the bytes and the name (null for none). A resource of the
	// same type and id is replaced in place, keeping its index.
	status_t AddResource(type_code type, int32_t id, const void* data,
		size_t length, const char* name = nullptr);
	// The same, taking the bytes over instead of copying them: data lies
	// in block, which the set frees once done with it, also when adding
	// fails.
	status_t AddResource(type_code type, int32_t id, quor::malloc_ptr block,
		const void* data, size_t length, const char* name = nullptr);

	// Info of the resource at index 0, 1, ...; false past the last one.
	// The name is "" for an unnamed resource, never null.
	bool GetResourceInfo(int32_t index, type_code* type, int32_t* id,
		const char** name, size_t* length) const;
	// The bytes of the resource of that type and id, owned by this object
	// and valid until it is destroyed or set again; null when absent.
	const void* LoadResource(type_code type, int32_t id, size_t* outSize) const;
	// The bytes of the resource at index 0, 1, ...; null past the last one.
	// Unlike LoadResource it tells apart two resources of one type and id,
	// which a file written by other tools may hold.
	const void* LoadResourceAt(int32_t index, size_t* outSize) const;

	// Writes every resource to the file: to a new file beside it that
	// replaces it once whole, so that the old content stays whole on
	// failure and a killed run leaves nothing (see replacement.h).
	status_t Sync();

	void Unset();

	// The longest chain a lookup in the index may walk.
	size_t LongestIndexChain() const;

	// One resource as held: its name NUL-terminated, name_size (and
	// name_length) its length.
	// Its bytes lie in the file's bytes read by SetTo, in the set's arena
	// or, when large, in a block of its own; they never move once placed.
	using Resource = found_resource_t;

private:
	status_t take_container(bool* erase);
	bool only_resources_follow();
	status_t read_file();
	// Indexes the resources read from the file, at the first lookup: a
	// file that is only listed never needs it.
	void index_read() const;
	bool in_file(const char* bytes) const;
	// Where name and bytes of a resource go that replaces old (null for a
	// new one): old's own place when they fit and it is the set's own.
	const char* place_name(const Resource* old, size_t length);
	char* place_data(const Resource* old, uint32_t position, size_t length,
		quor::malloc_ptr* own_block);
	status_t add_resource(type_code type, int32_t id, const void* data, size_t length,
		const char* name, quor::malloc_ptr block);
	bool has_own_block(uint32_t position) const;

	BFile* file_ = nullptr;
	std::string new_path_;  // of a file that does not exist yet
	quor::replacement_t replacement_;
	quor::block_t file_bytes_;
	size_t file_size_ = 0;
	bool in_elf_ = false;
	elf_layout_t elf_ = {};
	uint64_t foreign_bytes_ = 0;
	quor::resource_list_t resources_;
	quor::arena_t names_;
	quor::arena_t data_;
	// The blocks of large resources, by position (null for none).
	std::vector<quor::malloc_ptr> own_blocks_;
	mutable quor::resource_index_t index_;
	mutable bool read_unindexed_ = false;
};

#endif
