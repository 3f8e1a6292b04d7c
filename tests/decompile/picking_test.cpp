// Choosing resources through the library: removing them from a file in
// place, the decompile's filter, the built-in types by name and code, and
// the walk over a message's items.
#include <gtest/gtest.h>

#include <sys/stat.h>

#include <cstring>
#include <string>
#include <vector>

#include "platform/builders.h"
#include "platform/status.h"
#include "support/support.h"

using namespace quor_test;

namespace {

// Packs four characters into a type code with the first in the highest byte, so "LONG" gives
// 0x4C4F4E47. The parameter is a reference to an array of five chars, so only a literal of four
// characters and its NUL compiles.
constexpr uint32_t code(const char (&four)[5])
{
	// Going through unsigned char keeps a character of 0x80 or above from being sign-extended over
	// the bytes beside it.
	return (uint32_t)(unsigned char)four[0] << 24 | (uint32_t)(unsigned char)four[1] << 16
		| (uint32_t)(unsigned char)four[2] << 8 | (uint32_t)(unsigned char)four[3];
}

// Picks the resources whose id is in the set given as context.
int pick_ids(void* context, uint32_t, int32_t id, const char*, const void*, size_t)
{
	// The context must point to a std::vector<int32_t>. Only the id is compared, so resources of
	// different types with a wanted id are all picked.
	const std::vector<int32_t>& ids = *static_cast<std::vector<int32_t>*>(context);
	for (int32_t wanted : ids)
		if (wanted == id)
			return 1;
	return 0;
}

class PickingTest : public testing::Test {
protected:
	void SetUp() override
	{
		// The tests start from three resources of different types: a named string with id 1, a
		// LONG with id 2 and raw data with id 3.
		script = dir.file("app.script");
		file = dir.file("app.rsrc");
		write_file(script, "resource(1, \"one\") \"a\";\nresource(2) 2;\nresource(3) $\"03\";\n");
		ASSERT_EQ(compile_files({script}, file).status, B_OK);
		// Taken before a test touches the file, to be compared afterwards where nothing may have
		// changed.
		listing = list_file(file, false);
	}
	// The filter stays set after the call that set it, and its context is a vector local to a
	// test. Clearing it here also covers a test that an ASSERT ends early, so later tests don't
	// run with a pointer to a dead vector.
	void TearDown() override { quor_set_resource_filter(nullptr, nullptr); }

	TempDir dir;
	std::string script, file, listing;
};

TEST_F(PickingTest, DeleteRemovesWhatIsSelectedAndCountsIt)
{
	std::vector<int32_t> ids = {1, 3};
	// Starts at a value that is no count, so a call that never writes it is noticed.
	int32_t removed = -1;
	ASSERT_EQ(quor_delete_resources(file.c_str(), pick_ids, &ids, &removed), B_OK);
	EXPECT_EQ(removed, 2);
	EXPECT_EQ(list_file(file, false), "'LONG' 2 4 \"\"\n");
	// The ids are gone by now, so this call selects nothing and still succeeds. It also shows that
	// the count pointer may be null.
	EXPECT_EQ(quor_delete_resources(file.c_str(), pick_ids, &ids, nullptr), B_OK);
}

TEST_F(PickingTest, NothingSelectedLeavesTheFileUntouched)
{
	struct stat before, after;
	ASSERT_EQ(stat(file.c_str(), &before), 0);
	std::vector<int32_t> ids = {7};
	int32_t removed = -1;
	ASSERT_EQ(quor_delete_resources(file.c_str(), pick_ids, &ids, &removed), B_OK);
	EXPECT_EQ(removed, 0);
	ASSERT_EQ(stat(file.c_str(), &after), 0);
	// A new file put in place of the old one would have another inode number even with equal
	// contents, which the listing alone would not show.
	EXPECT_EQ(after.st_ino, before.st_ino) << "the file was written again";
	EXPECT_EQ(list_file(file, false), listing);
}

TEST_F(PickingTest, DeleteRefusesWhatItCannotChange)
{
	std::vector<int32_t> ids = {1};
	int32_t removed = -1;
	std::string pef = dir.file("app.pef");
	// The 12 characters and 28 NULs fill the 40 bytes of a PEF container header; 100 bytes of
	// filler follow.
	write_file(pef, "Joy!peffpwpc" + std::string(28, '\0') + std::string(100, 'p'));
	const struct {
		const char* name;
		// An empty path in a row is passed to the call as a null pointer.
		std::string path;
		quor_resource_fn select;
		status_t status;
	} cases[] = {
		{"no file", "", pick_ids, (status_t)0x80000005},
		{"no callback", file, nullptr, (status_t)0x80000005},
		{"missing", dir.file("missing.rsrc"), pick_ids, QUOR_FILE_NOT_FOUND},
		{"a script", script, pick_ids, QUOR_NO_RESOURCES},
		{"a PEF executable", pef, pick_ids, QUOR_WRITE_ERR},
	};
	for (const auto& row : cases) {
		EXPECT_EQ(quor_delete_resources(row.path.empty() ? nullptr : row.path.c_str(), row.select,
			&ids, &removed), row.status) << row.name;
		// A refused call writes the count as well: it starts at -1, and the first row already
		// expects 0.
		EXPECT_EQ(removed, 0) << row.name;
		// The first two rows fail on their arguments, so the file of the error state is checked
		// only for rows with both a path and a callback.
		if (!row.path.empty() && row.select != nullptr)
			EXPECT_EQ(std::string(quor_err_file), row.path) << row.name;
	}
	EXPECT_EQ(list_file(file, false), listing);
	EXPECT_EQ(read_file(pef), "Joy!peffpwpc" + std::string(28, '\0') + std::string(100, 'p'));
}

TEST_F(PickingTest, AFileWithTwoResourcesOfOneTypeAndIdIsLeftAsItIs)
{
	// As other tools may write it: LONG 1 twice, and LONG 2.
	platform_test::table_builder table;
	// The ids are 1, 1 and 2 under one type, with a different value for each entry, as the listing
	// below confirms.
	table.type(code("LONG")).info(1, 1, "").info(1, 2, "").info(2, 3, "").sep();
	std::string bytes = platform_test::rs_file(platform_test::build_block(
		{std::string("AAAA"), std::string("BBBB"), std::string("CCCC")}, table.with_checksum()));
	std::string twice = dir.file("twice.rsrc");
	write_file(twice, bytes);
	ASSERT_EQ(list_file(twice, false), "'LONG' 1 4 \"\"\n'LONG' 1 4 \"\"\n'LONG' 2 4 \"\"\n");
	std::vector<int32_t> ids = {2};
	int32_t removed = -1;
	// Removing id 2 would leave both entries with id 1 to be written back. The refusal covers the
	// whole call, so id 2 stays too and the count is 0.
	EXPECT_EQ(quor_delete_resources(twice.c_str(), pick_ids, &ids, &removed), QUOR_WRITE_ERR);
	EXPECT_EQ(error_line(), "QUOR_WRITE_ERR " + twice + ":0: holds two resources of type"
		" 0x4C4F4E47 and id 1, which cannot both be written back; nothing is removed");
	EXPECT_EQ(removed, 0);
	EXPECT_EQ(read_file(twice), bytes);
	// Removing one of the two is fine.
	ids = {1};
	// pick_ids sees only the id, so both entries with id 1 are selected and counted, and no pair
	// is left to write back.
	EXPECT_EQ(quor_delete_resources(twice.c_str(), pick_ids, &ids, &removed), B_OK);
	EXPECT_EQ(removed, 2);
	EXPECT_EQ(list_file(twice, false), "'LONG' 2 4 \"\"\n");
}

TEST_F(PickingTest, TheFilterChoosesWhatADecompileWrites)
{
	std::vector<int32_t> ids = {2, 3};
	std::string out = dir.file("out.script");
	// The library is given the address of ids, so the vector has to live until the filter is
	// cleared.
	quor_set_resource_filter(pick_ids, &ids);
	ASSERT_EQ(decompile_files({file}, out), B_OK);
	EXPECT_EQ(read_file(out), "\nresource(2) 2;\n\nresource(3) $\"03\";\n");
	quor_set_resource_filter(nullptr, nullptr);
	ASSERT_EQ(decompile_files({file}, out), B_OK);
	EXPECT_EQ(read_file(out), "\nresource(1, \"one\") \"a\";\n\nresource(2) 2;\n\nresource(3) $\"03\";\n");
}

TEST(TypeNames, BuiltInTypesCodesByName)
{
	const struct {
		const char* name;
		uint32_t code;
	} cases[] = {
		{"int32", code("LONG")},
		{"string", code("CSTR")},
		{"buffer", code("RAWT")},
		{"message", code("MSGG")},
		{"file_types", code("MSGG")},
		{"rect", code("RECT")},
		{"large_icon", code("ICON")},
		{"app_signature", code("MIMS")},
		{"vector_icon", code("VICN")},
	};
	// Several names may share a code, as "message" and "file_types" do, so a code doesn't lead
	// back to a single name.
	for (const auto& row : cases)
		EXPECT_EQ(quor_type_code(row.name), row.code) << row.name;
	// Names are matched exactly: another case, a type code used as a name and a plural all give 0,
	// the answer for an unknown name.
	for (const char* none : {"", "Int32", "ICON", "window", "large_icons"})
		EXPECT_EQ(quor_type_code(none), 0u) << none;
	EXPECT_EQ(quor_type_code(nullptr), 0u);
}

TEST(TypeNames, RecordsAreKnownByTheDecompilersTests)
{
	const std::string version(340, '\0'), icon(1024, '\0');
	const struct {
		const char* name;
		uint32_t type;
		const char* resource_name;
		std::string bytes;
		// Null where the resource is not recognised as a record.
		const char* record;
	} cases[] = {
		{"signature", code("MIMS"), "BEOS:APP_SIG", std::string("app/x\0", 6), "app_signature"},
		{"signature with two NULs", code("MIMS"), "BEOS:APP_SIG", std::string("a\0b\0", 4), nullptr},
		{"signature unnamed", code("MIMS"), "", std::string("app/x\0", 6), nullptr},
		{"flags", code("APPF"), "any name", std::string(4, '\1'), "app_flags"},
		{"flags of 8 bytes", code("APPF"), "BEOS:APP_FLAGS", std::string(8, '\0'), nullptr},
		{"version", code("APPV"), "BEOS:APP_VERSION", version, "app_version"},
		{"version of 680 bytes", code("APPV"), "BEOS:APP_VERSION", version + version, nullptr},
		{"large icon", code("ICON"), "BEOS:L:STD_ICON", icon, "large_icon"},
		{"large icon cut", code("ICON"), "BEOS:L:STD_ICON", icon.substr(1), nullptr},
		{"a string", code("CSTR"), "x", std::string("a\0", 2), nullptr},
	};
	// The refused rows differ from an accepted one in a single point: a second NUL, a missing
	// name, a doubled size or one byte cut off.
	for (const auto& row : cases) {
		const char* found = quor_record_type(row.type, row.resource_name, row.bytes.data(),
			row.bytes.size());
		// EXPECT_STREQ compares the characters and takes two null pointers as equal, so one check
		// serves both kinds of row.
		EXPECT_STREQ(found, row.record) << row.name;
	}
	// Type and size fit here and the "flags" row accepts an arbitrary name, but a null name still
	// gives no record.
	EXPECT_EQ(quor_record_type(code("APPF"), nullptr, "abcd", 4), nullptr);
}

int collect_item(void* context, const char* name, uint32_t type, const void* data, size_t size)
{
	auto* items = static_cast<std::vector<std::string>*>(context);
	char four[5] = {(char)(type >> 24), (char)(type >> 16), (char)(type >> 8), (char)type, 0};
	items->push_back(std::string(name) + " " + four + " " + std::string((const char*)data, size));
	// A nonzero result ends the walk, so the third item is the last one collected.
	return items->size() == 3 ? 1 : 0;
}

TEST(ReadMessage, ItemsFieldByFieldAndTheWalkStops)
{
	TempDir dir;
	std::string script = dir.file("m.script"), file = dir.file("m.rsrc");
	write_file(script, "resource(1) message { \"a\" = \"x\", \"b\" = (int8)65, \"a\" = \"y\","
		" \"c\" = \"z\" };\n");
	ASSERT_EQ(compile_files({script}, file).status, B_OK);
	struct walk_t {
		std::string bytes;
	} message;
	// Copies the value out for use after the walk and returns 1 to stop at the first resource. The
	// lambda captures nothing, which lets it convert to the plain function pointer the call takes.
	auto take = [](void* context, uint32_t, int32_t, const char*, const void* data, size_t size) {
		static_cast<walk_t*>(context)->bytes.assign((const char*)data, size);
		return 1;
	};
	ASSERT_EQ(quor_read_resources(file.c_str(), take, &message), B_OK);
	std::vector<std::string> items;
	// A walk that the callback stops still returns B_OK.
	ASSERT_EQ(quor_read_message(message.bytes.data(), message.bytes.size(), collect_item, &items),
		B_OK);
	// Items come grouped by field: both values of "a" precede "b", although the script has "b"
	// between them. "b" is then the third item, so "c" is never reached.
	EXPECT_EQ(items, (std::vector<std::string>{std::string("a CSTR x") + '\0',
		std::string("a CSTR y") + '\0', "b BYTE A"}));
	// Emptied so that the last check can show that none of the refused calls reached the callback,
	// not even for the message that lacks only its final byte.
	items.clear();
	EXPECT_EQ(quor_read_message("1BOFxxxx", 8, collect_item, &items), (status_t)0x80000005);
	EXPECT_EQ(quor_read_message(message.bytes.data(), message.bytes.size() - 1, collect_item,
		&items), (status_t)0x80000005);
	EXPECT_EQ(quor_read_message(nullptr, 0, collect_item, &items), (status_t)0x80000005);
	EXPECT_TRUE(items.empty());
}

}  // namespace
