// Keyed hashing for the project's hashed indexes. Keys come from scripts
// and resource files, which anyone can write: with a plain hash, ids or
// names chosen to share a bucket turn every lookup into a walk of all of
// them. The key is drawn at random once per process, so no input can be
// made to collide in advance; nothing written depends on it, as no index
// is ever walked in its hash order to produce output.
#ifndef QUOR_PLATFORM_HASH_H
#define QUOR_PLATFORM_HASH_H

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <utility>

#include "platform/status.h"

namespace quor {

uint64_t keyed_hash(const void* bytes, size_t size);
uint64_t keyed_hash(uint64_t value);

// Hashers for std::unordered_map.
struct text_hash {
	size_t operator()(std::string_view text) const { return keyed_hash(text.data(), text.size()); }
	size_t operator()(const std::string& text) const { return keyed_hash(text.data(), text.size()); }
};

struct number_hash {
	size_t operator()(uint64_t value) const { return keyed_hash(value); }
};

// The longest bucket chain of an unordered container, which a lookup may
// have to walk.
template <typename Map>
size_t longest_chain(const Map& map)
{
	size_t longest = 0;
	for (size_t bucket = 0; bucket < map.bucket_count(); bucket++)
		if (map.bucket_size(bucket) > longest)
			longest = map.bucket_size(bucket);
	return longest;
}

}  // namespace quor

#endif
