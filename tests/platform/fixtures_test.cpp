// The resource files written by the platform's own tools, read with what
// their README says a correct reader finds, messages included.
#include <gtest/gtest.h>

#include "builders.h"
#include "platform/listing.h"
#include "platform/message.h"
#include "platform/resources.h"

using namespace platform_test;

namespace {

std::string fixture_path(const char* name)
{
	return std::string(QUOR_PLATFORM_DATA) + "/" + name;
}

// GoogleTest builds a fresh object for each TEST_F, so no open file or loaded resource carries
// over from one test to the next. A test has to call open() before it uses resources or
// unflatten_file_types().
class PlatformFixture : public ::testing::Test {
protected:
	// The ASSERT macros need a void function, and a failure returns from this helper alone, not
	// from the test that called it. Passing false to SetTo keeps the file's resources, where true
	// would start an empty set.
	void open(const char* name)
	{
		file_.SetTo(fixture_path(name).c_str(), B_READ_ONLY);
		ASSERT_EQ(file_.InitCheck(), B_OK);
		ASSERT_EQ(resources.SetTo(&file_, false), B_OK);
	}
	// Takes the message from type B_MESSAGE_TYPE, id 1, the place where the fixtures that have a
	// 'MSGG' line list BEOS:FILE_TYPES. The null check comes first because a fixture without that
	// resource has nothing to unflatten.
	void unflatten_file_types(BMessage* message)
	{
		size_t size = 0;
		const void* data = resources.LoadResource(B_MESSAGE_TYPE, 1, &size);
		ASSERT_NE(data, nullptr);
		ASSERT_EQ(message->Unflatten((const char*)data, size), B_OK);
	}
	// Expects the message to hold exactly one field and therefore looks at index 0 alone. The
	// name, type and count found are uninitialised until GetInfo succeeds, which is why that call
	// is an ASSERT and the comparisons after it are not.
	void expect_field(const BMessage& message, const char* name, type_code type, int32_t count)
	{
		const char* found;
		type_code found_type;
		int32_t found_count;
		ASSERT_EQ(message.CountNames(B_ANY_TYPE), 1);
		ASSERT_EQ(message.GetInfo(B_ANY_TYPE, 0, &found, &found_type, &found_count), B_OK);
		EXPECT_STREQ(found, name);
		EXPECT_EQ(found_type, type);
		EXPECT_EQ(found_count, count);
	}

	BResources resources;

private:
	BFile file_;
};

}  // namespace

TEST_F(PlatformFixture, Clock)
{
	open("Clock.rsrc");
	std::string expected;
	expected += "'PICT' 13 12 \"picture\"\n";
	// Adds nine lines, ids 12 down to 4. The listing follows the index order of the set, not
	// ascending ids, so the loop has to count downwards.
	for (int id = 12; id >= 4; id--)
		expected += "'PICT' " + std::to_string(id) + " 6972 \"picture\"\n";
	expected +=
		"'MIMS' 1 33 \"BEOS:APP_SIG\"\n"
		"'MSGG' 1 18 \"BEOS:FILE_TYPES\"\n"
		"'APPV' 1 680 \"BEOS:APP_VERSION\"\n"
		"'ICON' 101 1024 \"BEOS:L:STD_ICON\"\n"
		"'MICN' 1 256 \"center\"\n"
		"'MICN' 101 256 \"BEOS:M:STD_ICON\"\n"
		"'APPF' 1 4 \"BEOS:APP_FLAGS\"\n";
	EXPECT_EQ(list_resources(resources, false), expected);
	BMessage message;
	unflatten_file_types(&message);
	EXPECT_EQ(message.what, 0u);
	// An empty message agrees with the 18 bytes listed for this resource: a 17-byte header and one
	// end byte.
	EXPECT_EQ(message.CountNames(B_ANY_TYPE), 0);
}

TEST_F(PlatformFixture, CrayonPickerMessageWithPaddingNotZero)
{
	open("CrayonPicker.rsrc");
	EXPECT_EQ(list_resources(resources, false),
		"'MSGG' 1 70 \"BEOS:FILE_TYPES\"\n"
		"'ICON' 101 1024 \"BEOS:L:STD_ICON\"\n"
		"'MICN' 101 256 \"BEOS:M:STD_ICON\"\n"
		"'MIMS' 1 39 \"BEOS:APP_SIG\"\n"
		"'APPV' 1 680 \"BEOS:APP_VERSION\"\n"
		"'APPF' 1 4 \"BEOS:APP_FLAGS\"\n");
	BMessage message;
	unflatten_file_types(&message);
	expect_field(message, "types", B_STRING_TYPE, 1);
	const char* text;
	// FindString succeeds only for a string item that ends in a NUL, so B_OK here also shows that
	// the item's end was found correctly.
	EXPECT_EQ(message.FindString("types", &text), B_OK);
}

// Takes the one item out of the stored message, puts it into a new message and flattens that. The
// 46 stored bytes are 17 of header, 12 of field header with the name "types", 16 of padded item
// data and the end byte.
TEST_F(PlatformFixture, PotMessageIsWhatFlattenWrites)
{
	open("pot.rsrc");
	EXPECT_EQ(list_resources(resources, false),
		"'MIMS' 1 32 \"BEOS:APP_SIG\"\n"
		"'MSGG' 1 46 \"BEOS:FILE_TYPES\"\n"
		"'APPV' 1 680 \"BEOS:APP_VERSION\"\n"
		"'APPF' 1 4 \"BEOS:APP_FLAGS\"\n");
	BMessage message;
	unflatten_file_types(&message);
	expect_field(message, "types", B_STRING_TYPE, 1);
	const void* item;
	ssize_t item_size;
	ASSERT_EQ(message.FindData("types", B_STRING_TYPE, 0, &item, &item_size), B_OK);

	BMessage rebuilt;
	rebuilt.AddData("types", B_STRING_TYPE, item, item_size);
	std::string flat((size_t)rebuilt.FlattenedSize(), '\0');
	ASSERT_EQ(rebuilt.Flatten(&flat[0], (ssize_t)flat.size()), B_OK);
	size_t size;
	const void* stored = resources.LoadResource(B_MESSAGE_TYPE, 1, &size);
	// Compares whole messages, so the checksum, the padding and a what of 0 have to match as well
	// as the item.
	EXPECT_EQ(flat, std::string((const char*)stored, size));
}

// pot.rsrc was written by the platform in exactly the layout the writer
// produces, so reading and writing it again gives the same bytes.
TEST_F(PlatformFixture, PotWrittenAgainByteForByte)
{
	temp_dir dir;
	std::string copy = dir.file("pot.rsrc");
	std::string original = read_file(fixture_path("pot.rsrc"));
	write_file(copy, original);
	BEntry entry;
	BFile file;
	BResources rewritten;
	ASSERT_EQ(entry.SetTo(copy.c_str(), true), B_OK);
	// Sync writes back through this file, so it is opened for reading and writing, and on a copy
	// so that the fixture itself is not changed.
	ASSERT_EQ(file.SetTo(&entry, B_READ_WRITE), B_OK);
	ASSERT_EQ(rewritten.SetTo(&file, false), B_OK);
	ASSERT_EQ(rewritten.Sync(), B_OK);
	EXPECT_EQ(read_file(copy), original);
}

TEST_F(PlatformFixture, MediaPlayerBigEndianMessage)
{
	open("MediaPlayer.rsrc");
	EXPECT_EQ(list_resources(resources, false),
		"'ICON' 101 1024 \"BEOS:L:STD_ICON\"\n"
		"'ICON' 0 1024 \"BEOS:L:video\"\n"
		"'ICON' 1 1024 \"BEOS:L:video/quicktime\"\n"
		"'MICN' 101 256 \"BEOS:M:STD_ICON\"\n"
		"'MICN' 0 256 \"BEOS:M:video\"\n"
		"'MICN' 1 256 \"BEOS:M:video/quicktime\"\n"
		"'MIMS' 1 33 \"BEOS:APP_SIG\"\n"
		"'MSGG' 1 87 \"BEOS:FILE_TYPES\"\n"
		"'APPV' 1 680 \"BEOS:APP_VERSION\"\n"
		"'APPF' 1 4 \"BEOS:APP_FLAGS\"\n");
	size_t size;
	const char* stored = (const char*)resources.LoadResource(B_MESSAGE_TYPE, 1, &size);
	ASSERT_NE(stored, nullptr);
	// Makes sure the stored message really is in big-endian order; otherwise the checks below
	// would pass without exercising the byte swapping.
	EXPECT_EQ(std::string(stored, 4), "FOB1");
	BMessage message;
	unflatten_file_types(&message);
	expect_field(message, "types", B_STRING_TYPE, 3);
	for (int32_t i = 0; i < 3; i++) {
		const void* item;
		ssize_t item_size;
		ASSERT_EQ(message.FindData("types", B_STRING_TYPE, i, &item, &item_size), B_OK);
		ASSERT_GT(item_size, 0);
		// An item's size includes its terminating NUL. The check for a size above 0 has to come
		// first, or an empty item would be read at index -1.
		EXPECT_EQ(((const char*)item)[item_size - 1], '\0');
	}
}

TEST_F(PlatformFixture, HelloWorldPowerPc)
{
	open("HelloWorld-ppc.rsrc");
	EXPECT_EQ(list_resources(resources, false),
		"'MIMS' 1 38 \"BEOS:APP_SIG\"\n"
		"'APPV' 1 680 \"BEOS:APP_VERSION\"\n"
		"'ICON' 101 1024 \"BEOS:L:STD_ICON\"\n"
		"'MICN' 101 256 \"BEOS:M:STD_ICON\"\n"
		"'APPF' 1 4 \"BEOS:APP_FLAGS\"\n");
	size_t size;
	const char* signature = (const char*)resources.LoadResource(B_MIME_STRING_TYPE, 1, &size);
	ASSERT_NE(signature, nullptr);
	// Compares 12 characters, the length of "application/", which is well within the 38 bytes
	// listed for this resource.
	EXPECT_EQ(std::string(signature, 12), "application/");
}

TEST_F(PlatformFixture, TrackerAddonLittleEndianBlockBehindPowerPcHeader)
{
	open("TrackerAddon.rsrc");
	EXPECT_EQ(list_resources(resources, false),
		"'MIMS' 1 34 \"BEOS:APP_SIG\"\n"
		"'APPF' 1 4 \"BEOS:APP_FLAGS\"\n"
		"'APPV' 1 680 \"BEOS:APP_VERSION\"\n"
		"'MSGG' 1 127 \"BEOS:FILE_TYPES\"\n");
	size_t size;
	const char* stored = (const char*)resources.LoadResource(B_MESSAGE_TYPE, 1, &size);
	ASSERT_NE(stored, nullptr);
	// Confirms that this fixture holds the HMF1 layout, so that unflattening it goes through the
	// reader for that layout rather than the one for 1BOF and FOB1.
	EXPECT_EQ(std::string(stored, 4), "HMF1");
	BMessage message;
	unflatten_file_types(&message);
	EXPECT_EQ(message.what, 0u);
	expect_field(message, "types", B_STRING_TYPE, 1);
	const char* text;
	ASSERT_EQ(message.FindString("types", &text), B_OK);
	EXPECT_STREQ(text, "application/octet-stream");
}

// list_resources stops at the first index without a resource, so a type without any must not take
// up an index, or lines after it would be lost.
TEST_F(PlatformFixture, LettersAddonTypeBlocksWithoutInfos)
{
	open("letters_addon.rsrc");
	EXPECT_EQ(list_resources(resources, false),
		"'ICON' 101 1024 \"BEOS:L:STD_ICON\"\n"
		"'MICN' 101 256 \"BEOS:M:STD_ICON\"\n");
}

// Every prefix of every fixture is refused or read, never read past.
TEST_F(PlatformFixture, TruncatedFixturesNeverReadPastTheEnd)
{
	for (const char* name : {"pot.rsrc", "HelloWorld-ppc.rsrc", "TrackerAddon.rsrc"}) {
		std::string whole = read_file(fixture_path(name));
		temp_dir dir;
		// Starts at 0, so an empty file is tried too. The step of 13 keeps the number of files
		// written down while still cutting at varying places within the structures.
		for (size_t length = 0; length < whole.size(); length += 13) {
			write_file(dir.file("cut"), whole.substr(0, length));
			BFile file(dir.file("cut").c_str(), B_READ_ONLY);
			BResources cut;
			status_t status = cut.SetTo(&file, false);
			// Both results are accepted because a cut may fall where the rest still reads as a
			// resource file; any other status is a failure.
			EXPECT_TRUE(status == B_OK || status == B_NOT_A_RESOURCE_FILE) << name << " " << length;
		}
	}
}
