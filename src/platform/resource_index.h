// Where each resource of a set lies, by type and id. Hashed, not ordered:
// every resource added or loaded looks itself up, and a tree of a million
// entries makes each lookup a chain of cache misses. The hash is keyed, so
// that ids chosen to share a bucket cannot make the lookups walk each
// other, and nothing is ever listed in its order. Ids go sixteen to an
// entry: scripts number their resources in runs, and a run's lookups then
// meet one entry, which the last lookup keeps at hand, instead of hashing.
#ifndef QUOR_PLATFORM_RESOURCE_INDEX_H
#define QUOR_PLATFORM_RESOURCE_INDEX_H

#include <cstddef>
#include <cstdint>
#include <vector>

#include "platform/pages.h"
#include "platform/status.h"

namespace quor {

class resource_index_t {
public:
	// The position + 1 of the resource with this type and id; 0 for none.
	uint32_t find(type_code type, int32_t id) const
	{
		uint64_t key = run_key(type, id);
		if (!last_valid_ || key != last_key_)
			look_up(key);
		return last_run_ == 0 ? 0 : runs_[last_run_ - 1].at[(uint32_t)id % run_size];
	}
	// Puts position there for this type and id unless a resource holds it
	// already; returns that one's position + 1, or 0 when position was put.
	uint32_t add(type_code type, int32_t id, uint32_t position)
	{
		uint64_t key = run_key(type, id);
		if (!last_valid_ || key != last_key_)
			look_up(key);
		if (last_run_ == 0)
			add_run(key);
		uint32_t& at = runs_[last_run_ - 1].at[(uint32_t)id % run_size];
		if (at != 0)
			return at;
		at = position + 1;
		return 0;
	}
	void reserve(size_t resources);
	void clear();
	// The longest chain a lookup may walk.
	size_t longest_chain() const;

private:
	static constexpr uint32_t run_size = 16;
	struct run_t {
		uint64_t key;
		uint32_t hash;
		uint32_t next;        // run + 1 of the next one in the bucket; 0 ends it
		uint32_t at[run_size] = {};  // position + 1 of the resource with that id; 0 for none
	};
	static uint64_t run_key(type_code type, int32_t id)
	{
		return (uint64_t)type << 28 | (uint32_t)id / run_size;
	}
	// Looks the run up, remembering the answer: the lookup before an add
	// is mostly of the same run.
	void look_up(uint64_t key) const;
	// A run for the key just looked up and not found.
	void add_run(uint64_t key);
	void grow();

	std::vector<run_t, page_allocator<run_t>> runs_;
	std::vector<uint32_t> buckets_;  // run + 1 of each chain's first; a power of two of them
	uint64_t largest_key_ = 0;
	mutable bool last_valid_ = false;
	mutable uint64_t last_key_ = 0;
	mutable uint32_t last_hash_ = 0;
	mutable uint32_t last_run_ = 0;  // run + 1; 0 when the key has none
};

}  // namespace quor

#endif
