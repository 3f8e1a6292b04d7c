// Tracked memory: distinct blocks, constant-time frees, the sweep, and
// growth by doubling.
#include <cstdlib>
#include <cstring>
#include <set>

#include <gtest/gtest.h>

#include "base/memory.h"

using namespace quor;

namespace {

TEST(TrackedMemory, EmptyBlocksAreDistinctAndNotNull)
{
	void* a = alloc_mem(0);
	void* b = alloc_mem(0);
	EXPECT_NE(a, nullptr);
	EXPECT_NE(a, b);
	free_mem(a);
	free_mem(nullptr);
	EXPECT_EQ(count_mem(), 1u);
	clean_up_mem();
	EXPECT_EQ(count_mem(), 0u);
}

TEST(TrackedMemory, TheSweepFreesEverythingLeft)
{
	for (int i = 0; i < 1000; i++)
		alloc_mem((size_t)i);
	free_mem(alloc_mem(8));
	EXPECT_EQ(count_mem(), 1000u);
	clean_up_mem();
	EXPECT_EQ(count_mem(), 0u);
	void* after = alloc_mem(4);
	EXPECT_EQ(count_mem(), 1u);
	free_mem(after);
}

TEST(TrackedMemory, GrowingKeepsTheBytesAndDoublesItsRoom)
{
	size_t used = 0, moves = 0;
	unsigned char* block = nullptr;
	for (size_t i = 0; i < 1000000; i++) {
		unsigned char* grown = static_cast<unsigned char*>(grow_mem(block, used, used + 1));
		if (grown != block)
			moves++;
		block = grown;
		block[used++] = (unsigned char)i;
	}
	EXPECT_LE(moves, 25u);
	for (size_t i = 0; i < used; i += 4099)
		ASSERT_EQ(block[i], (unsigned char)i);
	EXPECT_EQ(count_mem(), 1u);
	clean_up_mem();
}

TEST(TrackedMemory, ResizingKeepsTheBytesThatFitAndTheBlockTracked)
{
	unsigned char* block = static_cast<unsigned char*>(resize_mem(nullptr, 100));
	for (int i = 0; i < 100; i++)
		block[i] = (unsigned char)i;
	void* other = alloc_mem(8);
	// Large enough to be remapped rather than copied, then cut back.
	block = static_cast<unsigned char*>(resize_mem(block, 64 << 20));
	block[(64 << 20) - 1] = 7;
	block = static_cast<unsigned char*>(resize_mem(block, 50));
	for (int i = 0; i < 50; i++)
		ASSERT_EQ(block[i], (unsigned char)i);
	EXPECT_EQ(count_mem(), 2u);
	free_mem(block);
	EXPECT_EQ(count_mem(), 1u);
	free_mem(other);
	EXPECT_EQ(count_mem(), 0u);
	// The list stays whole after a move of its only and its middle block.
	void* first = alloc_mem(8);
	void* middle = resize_mem(alloc_mem(40), 1 << 20);
	void* last = alloc_mem(8);
	middle = resize_mem(middle, 8 << 20);
	free_mem(first);
	free_mem(last);
	EXPECT_EQ(count_mem(), 1u);
	clean_up_mem();
	EXPECT_EQ(count_mem(), 0u);
	(void)middle;
}

TEST(TrackedMemory, AnUntrackedBlockOutlivesTheSweep)
{
	char* kept = static_cast<char*>(alloc_mem(200000));
	alloc_mem(10);
	memset(kept, 'k', 200000);
	void* base = untrack_mem(kept);
	EXPECT_EQ(count_mem(), 1u);
	clean_up_mem();
	EXPECT_EQ(count_mem(), 0u);
	// Freed by the sweep, this would be a use after free and a double free.
	EXPECT_EQ(kept[199999], 'k');
	EXPECT_LE(static_cast<char*>(base), kept);
	free(base);
}

}  // namespace
