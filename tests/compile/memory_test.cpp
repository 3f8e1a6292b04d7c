// Tracked memory: distinct blocks, constant-time frees, the sweep, and
// growth by doubling.
#include <cstring>
#include <set>

#include <gtest/gtest.h>

#include "compile/memory.h"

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

}  // namespace
