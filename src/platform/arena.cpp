// Blocks double from a small first one, so that a small set takes little
// and a large one few blocks; a piece larger than the next block gets a
// block of its own size.
#include "platform/arena.h"

#include <new>

namespace quor {

namespace {

constexpr size_t first_block_size = 4096;
constexpr size_t largest_block_size = 1 << 20;

}  // namespace

char* arena_t::take(size_t size)
{
	if (size == 0)
		size = 1;
	if (size > left_) {
		size_t block_size = blocks_.empty() ? first_block_size : blocks_.back().size * 2;
		if (block_size > largest_block_size)
			block_size = largest_block_size;
		if (block_size < size)
			block_size = size;
		std::unique_ptr<char[]> bytes(new (std::nothrow) char[block_size]);
		if (!bytes)
			return nullptr;
		next_ = bytes.get();
		left_ = block_size;
		blocks_.push_back({std::move(bytes), block_size});
	}
	char* piece = next_;
	next_ += size;
	left_ -= size;
	return piece;
}

void arena_t::clear()
{
	blocks_.clear();
	next_ = nullptr;
	left_ = 0;
}

}  // namespace quor
