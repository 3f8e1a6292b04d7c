// Bytes for many small pieces, cut from a few large blocks that are freed
// together: a set of a million resources then costs a few dozen
// allocations instead of two million, and clearing it as few frees.
#ifndef QUOR_PLATFORM_ARENA_H
#define QUOR_PLATFORM_ARENA_H

#include <cstddef>
#include <vector>

#include "platform/pages.h"

namespace quor {

class arena_t {
public:
	arena_t() = default;
	arena_t(const arena_t&) = delete;
	arena_t& operator=(const arena_t&) = delete;

	// size bytes (at least 1), contents unset; they stay where they are
	// until clear. Null when out of memory. Pieces taken one after the
	// other lie one after the other while a block lasts.
	char* take(size_t size)
	{
		if (size == 0 || size > left_)
			return take_from_new_block(size);
		char* piece = next_;
		next_ += size;
		left_ -= size;
		return piece;
	}
	void clear();

private:
	char* take_from_new_block(size_t size);

	std::vector<block_t> blocks_;
	char* next_ = nullptr;
	size_t left_ = 0;
};

}  // namespace quor

#endif
