// Tracked memory. Each block carries a small header linking it into one
// list of live blocks, so a block is freed in constant time and the
// sweep after a file frees whatever the compile left behind.
#include "base/memory.h"

#include <cstdint>
#include <cstdlib>
#include <cstring>

#include "base/abort.h"

namespace quor {

namespace {

struct alignas(16) block_header {
	block_header* prev;
	block_header* next;
	size_t capacity;
};

// The list's anchor: live blocks sit between its next and prev.
block_header mem_list = {&mem_list, &mem_list, 0};
size_t mem_count = 0;

// Small blocks (a number literal's bytes, a name) are taken and given back
// once per element of a long list; freed ones are kept, linked through
// next, for the next request, and released with the sweep.
constexpr size_t small_size = 16;
block_header* small_blocks = nullptr;

void link_block(block_header* h)
{
	h->prev = mem_list.prev;
	h->next = &mem_list;
	mem_list.prev->next = h;
	mem_list.prev = h;
	mem_count++;
}

block_header* header_of(void* block)
{
	return static_cast<block_header*>(block) - 1;
}

void unlink_block(block_header* h)
{
	h->prev->next = h->next;
	h->next->prev = h->prev;
	mem_count--;
}

}  // namespace

static void check_size(size_t size)
{
	if (size > SIZE_MAX - sizeof(block_header))
		abort_compile(B_NO_MEMORY, "out of memory");
#ifdef QUOR_ALLOC_LIMIT
	// Fuzzing builds cap each block, so that a script asking for gigabytes
	// takes the out-of-memory path instead of the machine's memory.
	if (size > (size_t)QUOR_ALLOC_LIMIT)
		abort_compile(B_NO_MEMORY, "out of memory");
#endif
}

void* alloc_mem(size_t size)
{
	check_size(size);
	if (size <= small_size && small_blocks != nullptr) {
		block_header* h = small_blocks;
		small_blocks = h->next;
		link_block(h);
		return h + 1;
	}
	if (size < small_size)
		size = small_size;
	block_header* h = static_cast<block_header*>(malloc(sizeof(block_header) + size));
	if (h == nullptr)
		abort_compile(B_NO_MEMORY, "out of memory");
	h->capacity = size;
	link_block(h);
	return h + 1;
}

void free_mem(void* block)
{
	if (block == nullptr)
		return;
	block_header* h = header_of(block);
	unlink_block(h);
	if (h->capacity == small_size) {
		h->next = small_blocks;
		small_blocks = h;
	} else {
		free(h);
	}
}

void* grow_mem(void* block, size_t used, size_t needed)
{
	if (block != nullptr && header_of(block)->capacity >= needed)
		return block;
	size_t capacity = block == nullptr ? 0 : header_of(block)->capacity;
	size_t grown = capacity > SIZE_MAX / 2 ? needed : capacity * 2;
	if (block == nullptr || used == 0) {
		void* fresh = alloc_mem(grown > needed ? grown : needed);
		free_mem(block);
		return fresh;
	}
	return resize_mem(block, grown > needed ? grown : needed);
}

void* resize_mem(void* block, size_t size)
{
	if (block == nullptr)
		return alloc_mem(size);
	check_size(size);
	if (size < small_size)
		size = small_size;
	block_header* h = header_of(block);
	if (h->capacity == size)
		return block;
	// A block that realloc cannot move stays linked where it was, and the
	// sweep frees it after the abort.
	block_header* moved = static_cast<block_header*>(realloc(h, sizeof(block_header) + size));
	if (moved == nullptr)
		abort_compile(B_NO_MEMORY, "out of memory");
	moved->capacity = size;
	moved->prev->next = moved;
	moved->next->prev = moved;
	return moved + 1;
}

void* untrack_mem(void* block)
{
	block_header* h = header_of(block);
	unlink_block(h);
	return h;
}

void clean_up_mem()
{
	block_header* h = mem_list.next;
	while (h != &mem_list) {
		block_header* next = h->next;
		free(h);
		h = next;
	}
	mem_list.next = mem_list.prev = &mem_list;
	mem_count = 0;
	while (small_blocks != nullptr) {
		block_header* next = small_blocks->next;
		free(small_blocks);
		small_blocks = next;
	}
}

size_t count_mem()
{
	return mem_count;
}

}  // namespace quor
