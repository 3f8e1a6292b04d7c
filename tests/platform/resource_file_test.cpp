// Resource files written and read through BResources: the exact layout,
// reading back, replacement, merging, and how Sync replaces the target.
#include <gtest/gtest.h>

#include <cerrno>
#include <csignal>
#include <dirent.h>
#include <sys/resource.h>
#include <sys/stat.h>

#include "builders.h"
#include "support/child.h"
#include "platform/listing.h"
#include "platform/resources.h"

using namespace platform_test;

namespace {

// A file that can't be opened or parsed gives "unreadable", while an empty but valid one gives "",
// so a test that expects "" also proves that the file parsed. With with_bytes, each resource's
// line is followed by its bytes in hex.
std::string listing_of(const std::string& path, bool with_bytes = true)
{
	BFile file(path.c_str(), B_READ_ONLY);
	BResources resources;
	if (file.InitCheck() != B_OK || resources.SetTo(&file, false) != B_OK)
		return "unreadable";
	return list_resources(resources, with_bytes);
}

// A folder that can't be opened gives an empty list, so a comparison with an expected name fails
// instead of crashing. Names come in the order readdir gives them, unsorted; a test expecting more
// than one name would have to sort first.
std::vector<std::string> folder_names(const std::string& path)
{
	std::vector<std::string> names;
	DIR* dir = opendir(path.c_str());
	while (dirent* entry = dir ? readdir(dir) : nullptr) {
		std::string name = entry->d_name;
		if (name != "." && name != "..")
			names.push_back(name);
	}
	if (dir)
		closedir(dir);
	return names;
}

// Sizes of the strings count their NUL, as in 3 for "Hi". The results aren't checked here; callers
// find a failed add by comparing the set or the file afterwards. Changing a resource here means
// changing three_resources_file() to match.
void add_three(BResources* resources)
{
	int32_t value = 42;
	resources->AddResource(B_STRING_TYPE, 1, "Hi", 3, "greeting");
	resources->AddResource(B_INT32_TYPE, 2, &value, 4, nullptr);
	resources->AddResource(B_STRING_TYPE, 5, "x", 2, "x");
}

// The same three resources laid out by hand: one block per type in order
// of first appearance, infos in index order.
std::string three_resources_file()
{
	table_builder table;
	// The arguments of info are id, index and name. The resource with id 5 was added third, so it
	// has index 3 although its info comes second in the table, grouped with the other string.
	table.type(B_STRING_TYPE).info(1, 1, "greeting").info(5, 3, "x").sep();
	table.type(B_INT32_TYPE).info(2, 2, "").sep();
	return rs_file(build_block({std::string("Hi", 3), word(42), std::string("x", 2)},
		table.with_checksum()));
}

// Follows links and drops the file type bits. A failed stat gives 0, which none of the modes
// expected below equals.
mode_t mode_of(const std::string& path)
{
	struct stat st;
	return stat(path.c_str(), &st) == 0 ? st.st_mode & 07777 : 0;
}

}  // namespace

TEST(ResourceWriter, WritesTheLayoutExactly)
{
	temp_dir dir;
	output_t out;
	ASSERT_EQ(out.open(dir.file("out.rsrc"), false), B_OK);
	add_three(&out.resources);
	// Nothing is compared until Sync has returned, since it is Sync that puts the added resources
	// into the file.
	ASSERT_EQ(out.resources.Sync(), B_OK);
	std::string written = read_file(dir.file("out.rsrc"));
	std::string expected = three_resources_file();
	EXPECT_EQ(written, expected);
	// Spot checks worked out by hand: the data starts at 68 + 1536 + 360,
	// the table after its 9 bytes, and the table is 73 bytes long.
	ASSERT_EQ(written.size(), 4u + 1964 + 9 + 73);
	// The first index entry, at 200 = 68 + 132: the offset of its data, its size and a 0 word.
	// "Hi" with its NUL is the first data in the block, so it has offset 1964 and size 3.
	EXPECT_EQ(written.substr(4 + 200, 12), word(1964) + word(3) + word(0));
	// The table's own offset and size in the index header. The data takes 3 + 4 + 2 = 9 bytes, so
	// the table starts at 1964 + 9 = 1973, with no padding in between.
	EXPECT_EQ(written.substr(4 + 188, 8), word(1973) + word(73));
	EXPECT_EQ(written.substr(4 + 76, 4), word(0x3E9));
	EXPECT_EQ(written.substr(4 + 1960, 4), word(0x3E9));  // word 490 of the block
}

TEST(ResourceWriter, EmptySetIsWrittenWhole)
{
	temp_dir dir;
	output_t out;
	ASSERT_EQ(out.open(dir.file("empty.rsrc"), false), B_OK);
	ASSERT_EQ(out.resources.Sync(), B_OK);
	std::string written = read_file(dir.file("empty.rsrc"));
	// One separator, whose checksum is 0xFFFFFFFF + 0xFFFFFFFF.
	std::string table = word(0xFFFFFFFF) + word(0xFFFFFFFF) + word(0xFFFFFFFE) + word(0);
	// The table is 16 bytes: two separator words, the checksum, which wraps from 0x1FFFFFFFE to
	// 0xFFFFFFFE, and the closing 0 word.
	EXPECT_EQ(written, rs_file(build_block({}, table)));
	EXPECT_EQ(listing_of(dir.file("empty.rsrc")), "");
}

TEST(ResourceWriter, ReadsBackWhatItWrote)
{
	temp_dir dir;
	std::string expected;
	{
		output_t out;
		ASSERT_EQ(out.open(dir.file("many.rsrc"), false), B_OK);
		// 118 entries no longer fit one 1536-byte index section.
		for (int i = 0; i < 118; i++) {
			// Lengths run from 0 to 6, so empty resources are among them. Every third resource has
			// no name, the two types alternate, and the ids go from 0 down to -117, which covers
			// negative ids too.
			std::string data(i % 7, (char)i);
			std::string name = i % 3 ? "r" + std::to_string(i) : "";
			type_code type = i % 2 ? B_RAW_TYPE : 0x01020304;
			ASSERT_EQ(out.resources.AddResource(type, -i, data.data(), data.size(),
				name.empty() ? nullptr : name.c_str()), B_OK);
		}
		// Taken from the set in memory before Sync, so the file is compared with what was added
		// and not with what the writer made of it.
		expected = list_resources(out.resources, true);
		ASSERT_EQ(out.resources.Sync(), B_OK);
	}
	std::string written = read_file(dir.file("many.rsrc"));
	// The size of the index section. Its header takes 132 bytes and each entry 12, so 117 entries
	// fill 1536 bytes exactly; 118 need 1548, and the section grows to the next multiple, 3072.
	EXPECT_EQ(written.substr(4 + 72, 4), word(3072));
	EXPECT_EQ(listing_of(dir.file("many.rsrc")), expected);
}

TEST(ResourceWriter, HundredThousandResourcesRoundTrip)
{
	temp_dir dir;
	{
		output_t out;
		ASSERT_EQ(out.open(dir.file("big.rsrc"), false), B_OK);
		// The id equals the zero-based position, and the type cycles through five codes. That is
		// what lets the checks below work out any resource from its number: 99999 % 5 is 4 and
		// 77777 % 5 is 2.
		for (int32_t i = 0; i < 100000; i++)
			out.resources.AddResource(B_INT32_TYPE + (uint32_t)(i % 5), i, &i, 4, "n");
		ASSERT_EQ(out.resources.Sync(), B_OK);
	}
	BFile file(dir.file("big.rsrc").c_str(), B_READ_ONLY);
	BResources resources;
	ASSERT_EQ(resources.SetTo(&file, false), B_OK);
	type_code type;
	int32_t id;
	ASSERT_TRUE(resources.GetResourceInfo(99999, &type, &id, nullptr, nullptr));
	EXPECT_EQ(id, 99999);
	EXPECT_EQ(type, B_INT32_TYPE + 4);
	// One past the last position: together with the check of 99999 this proves that exactly 100000
	// resources came back.
	EXPECT_FALSE(resources.GetResourceInfo(100000, &type, &id, nullptr, nullptr));
	size_t size;
	const void* data = resources.LoadResource(B_INT32_TYPE + 2, 77777, &size);
	ASSERT_NE(data, nullptr);
	EXPECT_EQ(std::string((const char*)data, size), word(77777));
}

TEST(ResourceSet, AddResourceReplacesInPlace)
{
	BResources resources;
	add_three(&resources);
	EXPECT_TRUE(resources.HasResource(B_INT32_TYPE, 2));
	EXPECT_FALSE(resources.HasResource(B_INT32_TYPE, 1));
	// The type and id decide what is replaced, so the entry keeps its first place in the listing.
	// The null name replaces "greeting" as well; it doesn't mean that the old name is kept.
	ASSERT_EQ(resources.AddResource(B_STRING_TYPE, 1, "Hello", 6, nullptr), B_OK);
	EXPECT_EQ(list_resources(resources, false),
		"'CSTR' 1 6 \"\"\n"
		"'LONG' 2 4 \"\"\n"
		"'CSTR' 5 2 \"x\"\n");
	size_t size = 0;
	const void* data = resources.LoadResource(B_STRING_TYPE, 1, &size);
	ASSERT_EQ(size, 6u);
	EXPECT_STREQ((const char*)data, "Hello");
	// Empty resources still load, as a non-null pointer.
	ASSERT_EQ(resources.AddResource(B_RAW_TYPE, 9, nullptr, 0, nullptr), B_OK);
	// A null result has to mean "no such resource", as for id 10 below, so an empty resource needs
	// some other pointer.
	EXPECT_NE(resources.LoadResource(B_RAW_TYPE, 9, &size), nullptr);
	EXPECT_EQ(size, 0u);
	EXPECT_EQ(resources.LoadResource(B_RAW_TYPE, 10, &size), nullptr);
}

// A block taken over is served and written as it is, and freed once:
// when replaced, when refused and with the set (a leak or a second free
// fails the sanitizer build).
TEST(ResourceSet, AnAdoptedBlockIsKeptAsItIsAndFreedOnce)
{
	temp_dir dir;
	std::string path = dir.file("adopted.rsrc");
	{
		BResources resources;
		ASSERT_EQ(resources.SetToNewFile(path.c_str()), B_OK);
		// Puts four bytes before the text, so that the resource's data starts inside the malloc
		// block. The pointer to free and the pointer to serve then differ, and mixing them up
		// would show.
		auto block = [](const char* text) {
			char* bytes = static_cast<char*>(malloc(16));
			memcpy(bytes, "head", 4);
			strcpy(bytes + 4, text);
			return bytes;
		};
		char* first = block("first");
		// The set takes ownership of the block here. The raw pointer is kept only to compare
		// addresses: LoadResource must return first + 4 itself, not a copy.
		ASSERT_EQ(resources.AddResource(B_STRING_TYPE, 1, quor::malloc_ptr(first), first + 4, 6,
			"one"), B_OK);
		size_t size = 0;
		EXPECT_EQ(resources.LoadResource(B_STRING_TYPE, 1, &size), first + 4);
		EXPECT_EQ(size, 6u);
		char* second = block("second");
		// Replacing frees the first block, so the first pointer must not be used from here on.
		ASSERT_EQ(resources.AddResource(B_STRING_TYPE, 1, quor::malloc_ptr(second), second + 4, 7,
			nullptr), B_OK);
		EXPECT_EQ(resources.LoadResource(B_STRING_TYPE, 1, &size), second + 4);
		char* refused = block("refused");
		// 65536 characters don't fit the two-byte name size of the table. The call is refused, yet
		// the block was already handed over, so it still has to be freed and the test must not do
		// it.
		std::string long_name(0x10000, 'n');
		EXPECT_EQ(resources.AddResource(B_STRING_TYPE, 2, quor::malloc_ptr(refused), refused + 4, 8,
			long_name.c_str()), B_BAD_VALUE);
		// An empty owner is refused even though the data pointer is valid, since nothing would
		// then own those bytes.
		EXPECT_EQ(resources.AddResource(B_STRING_TYPE, 2, quor::malloc_ptr(), "x", 2, nullptr),
			B_BAD_VALUE);
		EXPECT_FALSE(resources.HasResource(B_STRING_TYPE, 2));
		ASSERT_EQ(resources.Sync(), B_OK);
	}
	// Read after the set is gone. The listing has only the 7 bytes of "second" with its NUL, so
	// neither the "head" bytes in front nor the refused resources reached the file.
	EXPECT_EQ(listing_of(path), "'CSTR' 1 7 \"\"\n  73 65 63 6f 6e 64 00\n");
}

TEST(ResourceSet, MergeKeepsTheFilesResources)
{
	temp_dir dir;
	std::string path = dir.file("merge.rsrc");
	write_file(path, three_resources_file());
	{
		output_t out;
		ASSERT_EQ(out.open(path, true), B_OK);
		EXPECT_TRUE(out.resources.HasResource(B_STRING_TYPE, 5));
		// The 32-bit value 7 in little-endian order. It replaces the second of the three resources
		// from the file, so it stays between the two strings, while the RAWT resource is new and
		// goes to the end.
		out.resources.AddResource(B_INT32_TYPE, 2, "\x07\0\0\0", 4, "seven");
		out.resources.AddResource(B_RAW_TYPE, 3, "z", 1, nullptr);
		ASSERT_EQ(out.resources.Sync(), B_OK);
	}
	EXPECT_EQ(listing_of(path),
		"'CSTR' 1 3 \"greeting\"\n  48 69 00\n"
		"'LONG' 2 4 \"seven\"\n  07 00 00 00\n"
		"'CSTR' 5 2 \"x\"\n  78 00\n"
		"'RAWT' 3 1 \"\"\n  7a\n");
}

// Ids beside each other share the index's entries: every id around the
// edges of those entries, negative ones and the extremes, in two types
// added in turn, is found with its own bytes, and its neighbours not.
TEST(ResourceSet, NeighbouringIdsAndTypesAreFoundApart)
{
	BResources resources;
	// The pairs -9 and -8, -1 and 0, 7 and 8, 15 and 16 lie on either side of a multiple of eight.
	// The negative ones catch rounding towards zero, which would put -1 and 0 together.
	const int32_t ids[] = {INT32_MIN, INT32_MIN + 7, -9, -8, -1, 0, 7, 8, 15, 16, INT32_MAX};
	for (int32_t id : ids)
		for (type_code type : {B_INT32_TYPE, B_INT32_TYPE + 1}) {
			// The bytes hold both id and type, so a lookup that lands on a neighbour or on the
			// other type returns visibly wrong data.
			std::string bytes = word((uint32_t)id) + word(type);
			ASSERT_EQ(resources.AddResource(type, id, bytes.data(), bytes.size(), nullptr), B_OK);
		}
	for (int32_t id : ids)
		for (type_code type : {B_INT32_TYPE, B_INT32_TYPE + 1}) {
			size_t size = 0;
			const void* data = resources.LoadResource(type, id, &size);
			ASSERT_NE(data, nullptr) << id;
			EXPECT_EQ(std::string((const char*)data, size), word((uint32_t)id) + word(type)) << id;
			EXPECT_FALSE(resources.HasResource(type + 2, id)) << id;
		}
	for (int32_t absent : {INT32_MIN + 1, -7, -2, 1, 6, 9, 14, 17, INT32_MAX - 1})
		EXPECT_FALSE(resources.HasResource(B_INT32_TYPE, absent)) << absent;
}

// Lookups in any order of ids: falling, rising after a fall, and runs
// of ids looked up after others were added.
TEST(ResourceSet, IdsAddedInAnyOrderAreFound)
{
	BResources resources;
	const int32_t ids[] = {500, 400, 17, 1, 0, -1, 16, 15, 600, 30, 31, 2, 1000000, 499};
	for (int32_t id : ids)
		ASSERT_EQ(resources.AddResource(B_RAW_TYPE, id, &id, 4, nullptr), B_OK) << id;
	for (int32_t id : ids) {
		size_t size = 0;
		const void* data = resources.LoadResource(B_RAW_TYPE, id, &size);
		ASSERT_NE(data, nullptr) << id;
		EXPECT_EQ(std::string((const char*)data, size), word((uint32_t)id)) << id;
	}
	// Ids next to the added ones, inside and outside their runs: 3 follows 0, 1, 2 and 14 precedes
	// 15, 16.
	for (int32_t absent : {3, 14, 18, 401, 501, 999999, -2})
		EXPECT_FALSE(resources.HasResource(B_RAW_TYPE, absent)) << absent;
}

// Resources replaced after many others were added: larger (by a byte or
// by many), smaller, empty, from their own bytes and name, from small to
// large and back. Each stays at its index with exactly the new bytes and
// name, and its neighbours as they were, in the set and in the file.
TEST(ResourceSet, ReplacingAfterManyAddsKeepsEveryResourceWhole)
{
	struct kept_t {
		std::string name;
		std::string bytes;
	};
	// What the set should hold, indexed by id. Ids are added from 0 without gaps, so id and
	// position are the same, and check() relies on that.
	std::vector<kept_t> expected;
	temp_dir dir;
	output_t out;
	ASSERT_EQ(out.open(dir.file("replaced.rsrc"), false), B_OK);
	BResources& resources = out.resources;
	// Adds to the set and to the expectation in one step, so the two can't drift apart. An empty
	// name is passed as null and is expected back as "".
	auto add = [&](int32_t id, const std::string& name, const std::string& bytes) {
		ASSERT_EQ(resources.AddResource(B_RAW_TYPE, id, bytes.data(), bytes.size(),
			name.empty() ? nullptr : name.c_str()), B_OK) << id;
		if ((size_t)id >= expected.size())
			expected.resize((size_t)id + 1);
		expected[(size_t)id] = {name, bytes};
	};
	auto check = [&](const BResources& set) {
		for (size_t id = 0; id < expected.size(); id++) {
			const char* name = nullptr;
			size_t size = 0;
			ASSERT_TRUE(set.GetResourceInfo((int32_t)id, nullptr, nullptr, &name, nullptr)) << id;
			const void* bytes = set.LoadResourceAt((int32_t)id, &size);
			ASSERT_EQ(name, expected[id].name) << id;
			ASSERT_EQ(std::string((const char*)bytes, size), expected[id].bytes) << id;
		}
		// No entry beyond the last: a replacement that appended a second copy instead of taking
		// the old place would be caught here.
		EXPECT_FALSE(set.GetResourceInfo((int32_t)expected.size(), nullptr, nullptr, nullptr,
			nullptr));
	};
	// Enough bytes to fill several of the set's blocks; some too large
	// for them.
	for (int32_t id = 0; id < 3000; id++)
		add(id, id % 4 ? "name" + std::to_string(id) : "",
			std::string(id % 97 == 0 ? 5000 + id : 1 + id % 40, (char)('a' + id % 26)));
	// Since 3 and 8 share no factor, the ids reach all eight cases: 0, 3, 6, 9, 12, 15, 18, 21
	// give the remainders 0, 3, 6, 1, 4, 7, 2, 5. Two of every three resources stay untouched and
	// show damage done to neighbours.
	for (int32_t id = 0; id < 3000; id += 3) {
		const kept_t old = expected[(size_t)id];
		switch (id % 8) {
		case 0: add(id, old.name + "longer", old.bytes + "and more"); break;
		case 1: add(id, old.name + "x", old.bytes + "y"); break;
		case 2: add(id, old.name.substr(0, 1), old.bytes.substr(0, old.bytes.size() / 2)); break;
		case 3: add(id, "", ""); break;
		// From small to large: id 12, for example, goes from 13 bytes and no name to 6000 bytes
		// and a name of 300.
		case 4: add(id, std::string(300, 'n'), std::string(6000, 'L')); break;
		case 5: add(id, "small", "s"); break;
		// Passes the set its own pointers. The expectation isn't changed, so the old bytes and
		// name must survive being source and target of the same call; releasing them before they
		// are copied would break this.
		case 6: {
			size_t size = 0;
			const char* name = nullptr;
			ASSERT_TRUE(resources.GetResourceInfo(id, nullptr, nullptr, &name, nullptr));
			const void* bytes = resources.LoadResourceAt(id, &size);
			ASSERT_EQ(resources.AddResource(B_RAW_TYPE, id, bytes, size, name), B_OK);
			break;
		}
		default: add(id, old.name, std::string(old.bytes.size(), 'R')); break;
		}
	}
	check(resources);
	ASSERT_EQ(resources.Sync(), B_OK);
	BFile file(dir.file("replaced.rsrc").c_str(), B_READ_ONLY);
	BResources written;
	ASSERT_EQ(written.SetTo(&file, false), B_OK);
	check(written);
}

// A name is read up to its first NUL, and one that fills its stored size
// without a NUL is whole all the same; written back, each ends in its NUL.
TEST(ResourceSet, NamesReadWithoutANulGetOne)
{
	temp_dir dir;
	std::string path = dir.file("names.rsrc");
	table_builder table;
	// raw_info stores the name bytes as given, without adding a NUL. The second name has a stored
	// size of 5 but ends at its inner NUL, so "cd" is dropped.
	table.type(B_STRING_TYPE).raw_info(1, 1, "abc").raw_info(2, 2, std::string("ab\0cd", 5));
	table.raw_info(3, 3, std::string(1, '\0')).raw_info(4, 4, "").raw_info(5, 5, "z").sep();
	write_file(path, rs_file(build_block({"1", "2", "3", "4", "5"}, table.with_checksum())));
	{
		output_t out;
		ASSERT_EQ(out.open(path, true), B_OK);
		EXPECT_EQ(list_resources(out.resources, false),
			"'CSTR' 1 1 \"abc\"\n'CSTR' 2 1 \"ab\"\n'CSTR' 3 1 \"\"\n'CSTR' 4 1 \"\"\n"
			"'CSTR' 5 1 \"z\"\n");
		ASSERT_EQ(out.resources.Sync(), B_OK);
	}
	table_builder written;
	// The names of 3 and 4 were stored differently, as a single NUL and as no bytes, but both are
	// written back in the one form for an empty name.
	written.type(B_STRING_TYPE).info(1, 1, "abc").info(2, 2, "ab").info(3, 3, "").info(4, 4, "");
	written.info(5, 5, "z").sep();
	EXPECT_EQ(read_file(path), rs_file(build_block({"1", "2", "3", "4", "5"},
		written.with_checksum())));
}

// Two resources of one type and id in a file: the first is the one found.
TEST(ResourceSet, OfTwoWithOneTypeAndIdTheFirstIsFound)
{
	temp_dir dir;
	std::string path = dir.file("twice.rsrc");
	table_builder table;
	// Both infos have id 5 but point to different data, entries 1 and 2, so the bytes returned
	// tell which one was found.
	table.type(B_STRING_TYPE).info(5, 1, "one").info(5, 2, "two").sep();
	write_file(path, rs_file(build_block({"first", "second"}, table.with_checksum())));
	BFile file(path.c_str(), B_READ_ONLY);
	BResources resources;
	ASSERT_EQ(resources.SetTo(&file, false), B_OK);
	size_t size = 0;
	const void* data = resources.LoadResource(B_STRING_TYPE, 5, &size);
	ASSERT_NE(data, nullptr);
	EXPECT_EQ(std::string((const char*)data, size), "first");
}

TEST(ResourceSet, ErasedOutputStartsEmptyButOldContentStaysUntilSync)
{
	temp_dir dir;
	std::string path = dir.file("erase.rsrc");
	std::string old = three_resources_file();
	write_file(path, old);
	output_t out;
	ASSERT_EQ(out.entry.SetTo(path.c_str(), true), B_OK);
	// Opening with B_ERASE_FILE doesn't truncate the file on disk. It only makes the set start
	// empty; the old bytes are replaced when Sync succeeds.
	ASSERT_EQ(out.file.SetTo(&out.entry, B_READ_WRITE | B_CREATE_FILE | B_ERASE_FILE), B_OK);
	ASSERT_EQ(out.resources.SetTo(&out.file, false), B_OK);
	EXPECT_FALSE(out.resources.HasResource(B_STRING_TYPE, 1));
	EXPECT_EQ(read_file(path), old);
	out.resources.AddResource(B_RAW_TYPE, 1, "a", 1, nullptr);
	ASSERT_EQ(out.resources.Sync(), B_OK);
	EXPECT_EQ(listing_of(path, false), "'RAWT' 1 1 \"\"\n");
}

TEST(ResourceSet, ZeroByteFileHoldsNoResources)
{
	temp_dir dir;
	write_file(dir.file("zero"), "");
	output_t out;
	ASSERT_EQ(out.open(dir.file("zero"), true), B_OK);
	EXPECT_FALSE(out.resources.GetResourceInfo(0, nullptr, nullptr, nullptr, nullptr));
}

TEST(ResourceSet, NonResourceFileIsRefusedAndKeepsNothing)
{
	temp_dir dir;
	write_file(dir.file("text"), "hello, world\n");
	BFile file(dir.file("text").c_str(), B_READ_ONLY);
	BResources resources;
	// Added before SetTo to show that a refused file also clears what the set held. The set is
	// then left without a target, so Sync must fail.
	resources.AddResource(B_RAW_TYPE, 1, "a", 1, nullptr);
	EXPECT_EQ(resources.SetTo(&file, false), B_NOT_A_RESOURCE_FILE);
	EXPECT_FALSE(resources.HasResource(B_RAW_TYPE, 1));
	EXPECT_NE(resources.Sync(), B_OK);
}

// A full disk is simulated with a file size limit: writes past it fail
// with EFBIG, even for root.
TEST(ResourceSync, FailedWriteLeavesTheOldFileAndNoTemporary)
{
	temp_dir dir;
	std::string path = dir.file("full.rsrc");
	std::string old = three_resources_file();
	write_file(path, old);
	output_t out;
	ASSERT_EQ(out.open(path, false), B_OK);
	std::string big(100000, 'b');
	out.resources.AddResource(B_RAW_TYPE, 1, big.data(), big.size(), nullptr);

	struct rlimit saved;
	getrlimit(RLIMIT_FSIZE, &saved);
	struct rlimit limited = saved;
	// Lower than the 100000 bytes of data, so the write fails partway. Only the soft limit is
	// changed, since a lowered hard limit could not be raised again without privilege.
	limited.rlim_cur = 50000;
	// By default SIGXFSZ ends the process; only when it is ignored does the write return EFBIG.
	void (*old_handler)(int) = signal(SIGXFSZ, SIG_IGN);
	ASSERT_EQ(setrlimit(RLIMIT_FSIZE, &limited), 0);
	status_t status = out.resources.Sync();
	// Restored before any check, so that output of the test run itself isn't cut off by the limit.
	setrlimit(RLIMIT_FSIZE, &saved);
	signal(SIGXFSZ, old_handler);

	EXPECT_EQ(status, status_from_errno(EFBIG));
	EXPECT_EQ(read_file(path), old);
	EXPECT_EQ(folder_names(dir.path()), std::vector<std::string>{"full.rsrc"});
}

// Root writes into any folder: the run is an unprivileged user's, in a
// child that makes its own folder.
TEST(ResourceSync, UnwritableFolderFailsAndKeepsTheOldFile)
{
	// Failures come back as text and are checked in the parent; an empty string means success.
	std::string failure = quor_test::run_unprivileged([]() -> std::string {
		temp_dir dir;
		std::string path = dir.file("old.rsrc");
		std::string old = three_resources_file();
		write_file(path, old);
		output_t out;
		if (out.open(path, false) != B_OK)
			return "cannot open " + path;
		out.resources.AddResource(B_RAW_TYPE, 1, "a", 1, nullptr);
		// The old file itself stays writable; only creating or renaming entries in the folder is
		// forbidden. EACCES therefore shows that Sync builds a new file beside the target instead
		// of writing into it.
		chmod(dir.path().c_str(), 0555);
		status_t status = out.resources.Sync();
		// Restored before any return, so that temp_dir can remove its contents.
		chmod(dir.path().c_str(), 0755);
		if (status != status_from_errno(EACCES))
			return "Sync gave " + std::to_string(status);
		if (read_file(path) != old)
			return "the old file changed";
		return "";
	});
	EXPECT_EQ(failure, "");
}

TEST(ResourceSync, FailedRenameRemovesTheTemporary)
{
	temp_dir dir;
	std::string path = dir.file("gone.rsrc");
	output_t out;
	ASSERT_EQ(out.open(path, false), B_OK);
	// The target becomes a folder that is not empty: the rename must fail.
	ASSERT_EQ(unlink(path.c_str()), 0);
	ASSERT_EQ(mkdir(path.c_str(), 0755), 0);
	write_file(path + "/inside", "x");
	EXPECT_NE(out.resources.Sync(), B_OK);
	// Only the folder's top level is listed, so "inside" doesn't appear, and a leftover temporary
	// would be a second name.
	EXPECT_EQ(folder_names(dir.path()), std::vector<std::string>{"gone.rsrc"});
}

TEST(ResourceSync, ReadOnlyFileIsNotWritten)
{
	temp_dir dir;
	write_file(dir.file("ro.rsrc"), three_resources_file());
	BFile file(dir.file("ro.rsrc").c_str(), B_READ_ONLY);
	BResources resources;
	ASSERT_EQ(resources.SetTo(&file, false), B_OK);
	EXPECT_NE(resources.Sync(), B_OK);
}

TEST(ResourceSync, LinksAreFollowedAndPermissionsKept)
{
	temp_dir dir;
	ASSERT_EQ(mkdir(dir.file("real").c_str(), 0755), 0);
	std::string target = dir.file("real/target.rsrc");
	write_file(target, three_resources_file());
	chmod(target.c_str(), 0640);
	// Relative link targets are resolved from the folder of the link. The chain is first, second,
	// real/target.rsrc.
	ASSERT_EQ(symlink("real/target.rsrc", dir.file("second").c_str()), 0);
	ASSERT_EQ(symlink("second", dir.file("first").c_str()), 0);
	{
		output_t out;
		ASSERT_EQ(out.open(dir.file("first"), false), B_OK);
		// The entry already holds the final target. Renaming onto the path of the link would
		// replace the link and leave the target as it was.
		EXPECT_EQ(std::string(out.entry.Path()), dir.file("real/target.rsrc"));
		out.resources.AddResource(B_RAW_TYPE, 1, "new", 3, nullptr);
		ASSERT_EQ(out.resources.Sync(), B_OK);
	}
	struct stat st;
	ASSERT_EQ(lstat(dir.file("first").c_str(), &st), 0);
	EXPECT_TRUE(S_ISLNK(st.st_mode));
	ASSERT_EQ(lstat(dir.file("second").c_str(), &st), 0);
	EXPECT_TRUE(S_ISLNK(st.st_mode));
	EXPECT_EQ(listing_of(dir.file("first"), false), "'RAWT' 1 3 \"\"\n");
	// Sync puts a new file in place of the old one, so the mode survives only if it is carried
	// over.
	EXPECT_EQ(mode_of(target), 0640u);
	EXPECT_EQ(folder_names(dir.file("real")), std::vector<std::string>{"target.rsrc"});
}

TEST(ResourceSync, NewFileGetsTheUsualPermissions)
{
	temp_dir dir;
	// The umask belongs to the whole process. The status is collected rather than asserted below,
	// because a failed ASSERT would return before the umask is restored.
	mode_t saved = umask(027);
	{
		output_t out;
		status_t status = out.open(dir.file("new.rsrc"), false);
		if (status == B_OK)
			status = out.resources.Sync();
		EXPECT_EQ(status, B_OK);
	}
	umask(saved);
	// 0666 without the bits of 027 gives 0640.
	EXPECT_EQ(mode_of(dir.file("new.rsrc")), 0640u);
}

TEST(ResourceSync, LongestFileNameStillSyncs)
{
	temp_dir dir;
	// 255 bytes is the usual limit for a file name, so a temporary named after the target plus a
	// suffix could not be created.
	std::string path = dir.file(std::string(255, 'n'));
	output_t out;
	ASSERT_EQ(out.open(path, false), B_OK);
	out.resources.AddResource(B_RAW_TYPE, 1, "a", 1, nullptr);
	EXPECT_EQ(out.resources.Sync(), B_OK);
	EXPECT_EQ(listing_of(path, false), "'RAWT' 1 1 \"\"\n");
}

TEST(ResourceSync, SyncTwiceReplacesTwice)
{
	temp_dir dir;
	std::string path = dir.file("twice.rsrc");
	output_t out;
	ASSERT_EQ(out.open(path, false), B_OK);
	out.resources.AddResource(B_RAW_TYPE, 1, "a", 1, nullptr);
	ASSERT_EQ(out.resources.Sync(), B_OK);
	// Added after the first Sync has replaced the file: the set must keep its resources and its
	// target, and the second Sync writes both resources, not just the new one.
	out.resources.AddResource(B_RAW_TYPE, 2, "b", 1, nullptr);
	ASSERT_EQ(out.resources.Sync(), B_OK);
	EXPECT_EQ(listing_of(path, false), "'RAWT' 1 1 \"\"\n'RAWT' 2 1 \"\"\n");
}

// The replacement keeps the old file's owner and group where the writer
// may give them (root may); where it may not, a set-user-id or
// set-group-id file loses those bits instead of becoming the writer's
// privileged program.
TEST(ResourceSync, OwnerKeptOrSetIdBitsDropped)
{
	if (geteuid() != 0)
		GTEST_SKIP() << "giving files to other users needs root";
	temp_dir dir;
	ASSERT_EQ(chmod(dir.path().c_str(), 0777), 0);
	std::string path = dir.file("app.rsrc");
	const struct {
		const char* what;
		uid_t owner;
		mode_t mode;
		bool unprivileged;  // the writer
		uid_t new_owner;
		mode_t new_mode;
	} rows[] = {
		{"root replaces another user's file", 65534, 06755, false, 65534, 06755},
		{"a user replaces root's file", 0, 06777, true, 65534, 0777},
	};
	for (const auto& row : rows) {
		SCOPED_TRACE(row.what);
		write_file(path, three_resources_file());
		ASSERT_EQ(chown(path.c_str(), row.owner, row.owner), 0);
		ASSERT_EQ(chmod(path.c_str(), row.mode), 0);
		auto replace = [&]() -> std::string {
			output_t out;
			if (out.open(path, false) != B_OK)
				return "cannot open";
			out.resources.AddResource(B_RAW_TYPE, 1, "a", 1, nullptr);
			return out.resources.Sync() == B_OK ? "" : "Sync failed";
		};
		EXPECT_EQ(row.unprivileged ? quor_test::run_unprivileged(replace) : replace(), "");
		struct stat st;
		ASSERT_EQ(stat(path.c_str(), &st), 0);
		EXPECT_EQ(st.st_uid, row.new_owner);
		EXPECT_EQ(st.st_gid, row.new_owner);
		EXPECT_EQ(st.st_mode & 07777, row.new_mode);
	}
}
