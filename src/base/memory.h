// Tracked memory: every block a script's compile takes is recorded, so
// that whatever is left when the file ends, normally or by an abort, is
// freed in one sweep.
#ifndef QUOR_BASE_MEMORY_H
#define QUOR_BASE_MEMORY_H

#include <cstddef>

namespace quor {

// A block of size bytes, contents unset; a size of 0 still gives a
// distinct non-null block. Aborts the compile with "out of memory".
void* alloc_mem(size_t size);

// Frees a tracked block in constant time; null is ignored.
void free_mem(void* block);

// Returns a tracked block of at least needed bytes whose first used bytes
// are those of block, which it may free. Capacity grows by doubling, so a
// value appended to piece by piece costs linear time in its final size.
void* grow_mem(void* block, size_t used, size_t needed);

// Gives a tracked block (null for a new one) a capacity of exactly size
// bytes, keeping as many of its bytes as fit; it may move. A large block
// is moved by remapping its pages, not by copying them.
void* resize_mem(void* block, size_t size);

// Hands a tracked block over to an owner outside the compile: the sweep
// no longer frees it. Returns the address that the owner gives to free()
// once done with it; the block's bytes stay where they are.
void* untrack_mem(void* block);

// Frees every tracked block.
void clean_up_mem();

// Number of live tracked blocks (for tests and leak checks).
size_t count_mem();

}  // namespace quor

#endif
