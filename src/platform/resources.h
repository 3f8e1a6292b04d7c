// A resource file: the resources it holds, each a type code, an id, a
// name and bytes, indexed in the order in which they were added.
#ifndef QUOR_PLATFORM_RESOURCES_H
#define QUOR_PLATFORM_RESOURCES_H

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <memory>
#include <string>
#include <unordered_map>
#include <utility>
#include <vector>

#include "platform/hash.h"
#include "platform/replacement.h"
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
	~BResources() = default;
	BResources(const BResources&) = delete;
	BResources& operator=(const BResources&) = delete;

	// Takes the file's resources. With clobber the resource set starts
	// empty; otherwise the file's resources are read (a file of 0 bytes
	// holds none). Fails with B_NOT_A_RESOURCE_FILE when the file holds
	// something else, and then keeps no resources.
	// A file opened for writing that is an ELF file stays one: Sync keeps
	// its own bytes and writes only its resources block (none yet counts
	// as an empty set). Such a file whose headers point outside it fails
	// with ENOEXEC, and a PEF file, which cannot be written, with
	// ENOTSUP (negated), before anything changes.
	status_t SetTo(BFile* file, bool clobber = false);
	// Takes a file that does not exist yet, with no resources: nothing is
	// made at its name before Sync writes it whole. Fails as creating it
	// would (a missing folder, one that cannot be written).
	status_t SetToNewFile(const char* path);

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
	size_t LongestIndexChain() const { return quor::longest_chain(index_); }

	// One resource as held: its bytes are either in the file's bytes read
	// by SetTo or in a block of its own (owned), never moved once placed.
	struct Resource {
		type_code type;
		int32_t id;
		std::string name;
		const char* data;
		size_t size;
		quor::malloc_ptr owned;
	};

private:
	status_t take_container(bool* erase);
	status_t read_file();

	BFile* file_ = nullptr;
	std::string new_path_;  // of a file that does not exist yet
	quor::replacement_t replacement_;
	std::unique_ptr<char[]> file_bytes_;
	size_t file_size_ = 0;
	bool in_elf_ = false;
	elf_layout_t elf_ = {};
	std::vector<Resource> resources_;
	// Hashed, not ordered: every resource added or loaded looks itself up,
	// and a tree of a million entries makes each lookup a chain of cache
	// misses. The hash is keyed, so that ids chosen to share a bucket
	// cannot make the lookups walk each other. Ids eight to an entry:
	// scripts number their resources in runs, and a run's lookups then
	// meet one entry instead of scattering over the whole table.
	struct index_run_t {
		uint32_t at[8] = {};  // position + 1 of the resource with that id; 0 for none
	};
	using index_t = std::unordered_map<uint64_t, index_run_t, quor::number_hash>;
	static uint64_t run_key(type_code type, int32_t id)
	{
		return (uint64_t)type << 29 | (uint32_t)id >> 3;
	}
	uint32_t position_of(type_code type, int32_t id) const;
	// Where the position of the resource with this type and id goes.
	uint32_t& index_slot(type_code type, int32_t id);
	index_t index_;
	// The run of the last resource added or read: the next one is mostly
	// beside it.
	uint64_t last_run_key_ = 0;
	index_run_t* last_run_ = nullptr;
};

#endif
