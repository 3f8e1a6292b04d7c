// A large block is mapped at a huge page's boundary, its size rounded up
// to whole huge pages, and the kernel is asked to back it with them; where
// it does not, the block works the same in small pages.
#include "platform/pages.h"

#include <cstdint>
#include <cstdlib>
#include <sys/mman.h>

namespace quor {

namespace {

size_t mapped_size(size_t size)
{
	return (size + huge_page_size - 1) / huge_page_size * huge_page_size;
}

void* map_aligned(size_t size)
{
	if (size > SIZE_MAX - 2 * huge_page_size)
		return nullptr;
	size_t rounded = mapped_size(size);
	size_t span = rounded + huge_page_size;
	void* raw = mmap(nullptr, span, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
	if (raw == MAP_FAILED)
		return nullptr;
	uintptr_t start = ((uintptr_t)raw + huge_page_size - 1) & ~(uintptr_t)(huge_page_size - 1);
	size_t head = start - (uintptr_t)raw;
	if (head > 0)
		munmap(raw, head);
	if (span - head > rounded)
		munmap((char*)start + rounded, span - head - rounded);
	madvise((void*)start, rounded, MADV_HUGEPAGE);
	return (void*)start;
}

}  // namespace

void* allocate_block(size_t size)
{
	if (size >= huge_page_size)
		return map_aligned(size);
	return malloc(size ? size : 1);
}

void release_block(void* block, size_t size)
{
	if (block == nullptr)
		return;
	if (size >= huge_page_size)
		munmap(block, mapped_size(size));
	else
		free(block);
}

}  // namespace quor
