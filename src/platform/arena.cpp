// A small set takes a block of 4 KiB, a middling one one of 64 KiB more,
// and a large one blocks of a huge page each; a piece larger than the
// next block gets a block of its own size.
#include "platform/arena.h"

namespace quor {

namespace {

constexpr size_t block_sizes[] = {4096, 65536, huge_page_size};

}  // namespace

char* arena_t::take_from_new_block(size_t size)
{
	if (size == 0)
		size = 1;
	if (size > left_) {
		size_t step = blocks_.size() < 3 ? blocks_.size() : 2;
		size_t block_size = block_sizes[step] < size ? size : block_sizes[step];
		block_t block(block_size);
		if (!block)
			return nullptr;
		next_ = block.get();
		left_ = block_size;
		blocks_.push_back(std::move(block));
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
