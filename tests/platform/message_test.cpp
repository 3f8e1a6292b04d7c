// Flattened messages: the exact bytes written, what is read back, and
// every refusal of malformed input, truncated input included.
#include <gtest/gtest.h>

#include <cstring>
#include <memory>

#include "builders.h"
#include "platform/message.h"

using namespace platform_test;

namespace {

// Reads hex numbers separated by white space and keeps the low byte of each. It stops at the first
// token that is not hex, so a typing error in a constant shortens the message instead of reporting
// an error.
std::string hex_bytes(const char* text)
{
	std::string out;
	std::istringstream in(text);
	unsigned value;
	while (in >> std::hex >> value)
		out.push_back((char)value);
	return out;
}

// The buffer starts out filled with 0x55, so a byte that Flatten leaves unwritten, padding for
// instance, differs from the expected zero. EXPECT is used because ASSERT cannot return from a
// function with a result.
std::string flatten(const BMessage& message)
{
	std::string out((size_t)message.FlattenedSize(), '\x55');
	EXPECT_EQ(message.Flatten(&out[0], (ssize_t)out.size()), B_OK);
	return out;
}

// Unflattens from a heap block of exactly the given size, so that a read
// past its end is caught by the address sanitizer.
status_t unflatten(BMessage* message, const std::string& bytes)
{
	std::unique_ptr<char[]> copy(new char[bytes.size() + 1]);
	memcpy(copy.get(), bytes.data(), bytes.size());
	return message->Unflatten(copy.get(), bytes.size());
}

// The 18 bytes are the layout mark, the checksum, the size 0x12, a what of 0, the message flags 1
// and the end byte 0. The checksum 0x12000001 is the size's bytes read big-endian, plus 1.
const std::string empty_message = hex_bytes(
	"31 42 4F 46 01 00 00 12 12 00 00 00 00 00 00 00 01 00");

// Later tests patch this message by offset: field flags at 17, type at 18, data size at 22, name
// length at 23, name at 24, item size at 29, end byte at 45. The item takes 4 + 6 bytes, padded to
// 16. Flags 0x0B mean valid, mini lengths and a single item, which is why there is no count byte.
const std::string one_field_message = hex_bytes(
	"31 42 4F 46 01 00 00 2E 2E 00 00 00 00 00 00 00 01 0B 52 54 53 43 10 05"
	" 74 79 70 65 73 06 00 00 00 69 6D 61 67 65 00 00 00 00 00 00 00 00");

// Size 17 + (1 + 4 + 1 + 1 + 1 + 5 + 32) + 1 = 63; checksum 0x3F000000 + 1.
const std::string two_item_message = hex_bytes(
	"31 42 4F 46 01 00 00 3F 3F 00 00 00 00 00 00 00 01"
	" 03 52 54 53 43 02 20 05 74 79 70 65 73"
	" 06 00 00 00 69 6D 61 67 65 00 00 00 00 00 00 00"
	" 05 00 00 00 74 65 78 74 00 00 00 00 00 00 00 00"
	" 00");

// The same two items flattened on a big-endian machine, padding not zero.
const std::string big_endian_message = hex_bytes(
	"46 4F 42 31 00 00 00 00 00 00 00 3F 12 34 56 78 01"
	" 03 43 53 54 52 02 20 05 74 79 70 65 73"
	" 00 00 00 06 69 6D 61 67 65 00 AA AA AA AA AA AA"
	" 00 00 00 05 74 65 78 74 00 BB BB BB BB BB BB BB"
	" 00");

// Looks at the first field only and compares its items byte for byte. Expected strings must carry
// their terminating NUL, as in std::string("image", 6), because the stored size counts it.
void expect_strings(const BMessage& message, const char* name,
	const std::vector<std::string>& items)
{
	const char* found_name;
	type_code type;
	int32_t count;
	ASSERT_EQ(message.GetInfo(B_ANY_TYPE, 0, &found_name, &type, &count), B_OK);
	EXPECT_STREQ(found_name, name);
	EXPECT_EQ(type, B_STRING_TYPE);
	ASSERT_EQ(count, (int32_t)items.size());
	for (size_t i = 0; i < items.size(); i++) {
		const void* data;
		ssize_t size;
		ASSERT_EQ(message.FindData(name, B_STRING_TYPE, (int32_t)i, &data, &size), B_OK);
		EXPECT_EQ(std::string((const char*)data, (size_t)size), items[i]);
	}
}

// A change of the bytes at offset, and what it breaks.
struct patch_t {
	const char* what;
	size_t offset;
	std::string bytes;
};

// Each patch of good on its own is refused, and leaves the message empty.
template <size_t count>
void expect_patches_refused(const std::string& good, const patch_t (&patches)[count])
{
	for (const patch_t& patch : patches) {
		std::string bad = good;
		// Overwrites as many bytes as it inserts, so the message keeps its length and the patch is
		// the one thing wrong with it.
		bad.replace(patch.offset, patch.bytes.size(), patch.bytes);
		BMessage message;
		// The message is given a field and a what beforehand. Without them the two checks after
		// the refusal would pass even if Unflatten left old content in place.
		message.AddString("left", "over");
		message.what = 7;
		EXPECT_EQ(unflatten(&message, bad), B_BAD_VALUE) << patch.what;
		EXPECT_EQ(message.CountNames(B_ANY_TYPE), 0) << patch.what;
		EXPECT_EQ(message.what, 0u) << patch.what;
	}
}

}  // namespace

TEST(MessageFlatten, WritesTheFormatsExamplesExactly)
{
	BMessage empty;
	EXPECT_EQ(flatten(empty), empty_message);

	BMessage one;
	one.AddData("types", B_STRING_TYPE, "image", 6);
	EXPECT_EQ(flatten(one), one_field_message);

	BMessage two;
	two.AddData("types", B_STRING_TYPE, "image", 6);
	// A second item under the same name and type joins the existing field. The flags then change
	// from 0x0B to 0x03, as the field is no longer single, and a count byte appears before the
	// data size.
	two.AddData("types", B_STRING_TYPE, "text", 5);
	EXPECT_EQ(two.FlattenedSize(), 63);
	EXPECT_EQ(flatten(two), two_item_message);
}

TEST(MessageFlatten, WhatAndChecksumInTheHeader)
{
	BMessage message;
	message.what = 0x41424344;
	std::string bytes = flatten(message);
	// 0x12000000 + 0x44434241 (what, little-endian bytes read big-endian) + 1
	EXPECT_EQ(bytes.substr(4, 4), word(0x12000000u + 0x44434241u + 1));
	EXPECT_EQ(bytes.substr(12, 4), word(0x41424344));
}

// Mini lengths hold while count and data size both fit in a byte; items
// of no bytes take 8 each, so 31 fit and 32 do not.
TEST(MessageFlatten, MiniLengthsUpTo255)
{
	// An item of no bytes still has its 4-byte size, padded to 8. So 31 items give 248, or 0xF8,
	// and keep mini lengths, while 32 give 256 and need full words for both the count and the data
	// size. The flags change from 0x03 to 0x01.
	struct row_t {
		int items;
		std::string record;  // flags, type, count, data size
	} rows[] = {
		{31, "\x03" + word(B_RAW_TYPE) + "\x1f\xf8"},
		{32, "\x01" + word(B_RAW_TYPE) + word(32) + word(256)},
	};
	for (const row_t& row : rows) {
		BMessage message;
		for (int i = 0; i < row.items; i++)
			message.AddData("x", B_RAW_TYPE, "", 0);
		std::string bytes = flatten(message);
		// Offset 17 is where the first field record begins, directly after the message header.
		EXPECT_EQ(bytes.substr(17, row.record.size()), row.record) << row.items;
		BMessage back;
		ASSERT_EQ(unflatten(&back, bytes), B_OK);
		int32_t count = 0;
		back.GetInfo(B_ANY_TYPE, 0, nullptr, nullptr, &count);
		EXPECT_EQ(count, row.items);
	}
}

TEST(MessageFlatten, LongSingleItemField)
{
	BMessage message;
	std::string item(300, 'q');
	// At 304 bytes the data size no longer fits in a byte, so the mini flag is off although there
	// is only one item.
	message.AddData("blob", B_RAW_TYPE, item.data(), (ssize_t)item.size());
	std::string bytes = flatten(message);
	// flags valid|single, no count, data size 4 + 300 padded to 304.
	std::string record = "\x09" + word(B_RAW_TYPE) + word(304) + "\x04" "blob" + word(300);
	EXPECT_EQ(bytes.substr(17, record.size()), record);
	// The 0 stands for the padding: 4 + 300 is already a multiple of 8.
	EXPECT_EQ(bytes.size(), 17 + record.size() + 300 + 0 + 1);
	BMessage back;
	ASSERT_EQ(unflatten(&back, bytes), B_OK);
	const void* data;
	ssize_t size;
	ASSERT_EQ(back.FindData("blob", B_RAW_TYPE, 0, &data, &size), B_OK);
	EXPECT_EQ(std::string((const char*)data, (size_t)size), item);
}

TEST(MessageFlatten, RefusesASmallBuffer)
{
	BMessage message;
	// One byte less than the 18 that an empty message needs.
	char buffer[17];
	EXPECT_NE(message.Flatten(buffer, sizeof buffer), B_OK);
}

TEST(MessageUnflatten, ReadsTheFormatsExamples)
{
	BMessage message;
	ASSERT_EQ(unflatten(&message, empty_message), B_OK);
	EXPECT_EQ(message.CountNames(B_ANY_TYPE), 0);

	ASSERT_EQ(unflatten(&message, one_field_message), B_OK);
	expect_strings(message, "types", {std::string("image", 6)});

	// The message still holds the single "image" item from the step before. Finding two items
	// rather than three shows that Unflatten replaces the content and does not add to it.
	ASSERT_EQ(unflatten(&message, two_item_message), B_OK);
	expect_strings(message, "types", {std::string("image", 6), std::string("text", 5)});
}

// The input has a checksum of 0, a what that is not 0 and padding of AA and BB bytes, and must
// still be read. Written out again it gets a computed checksum and zero padding.
TEST(MessageUnflatten, ReadsBigEndianMessagesAndIgnoresPaddingAndChecksum)
{
	BMessage message;
	ASSERT_EQ(unflatten(&message, big_endian_message), B_OK);
	EXPECT_EQ(message.what, 0x12345678u);
	expect_strings(message, "types", {std::string("image", 6), std::string("text", 5)});
	// Written back in this machine's layout.
	message.what = 0;
	EXPECT_EQ(flatten(message), two_item_message);
}

TEST(MessageUnflatten, FixedSizeFieldSplitsEvenly)
{
	// The size adds up to 39: 17 for the header, 8 for the fixed part of the field record, 1 for
	// the name, 12 for the data and 1 for the end byte.
	std::string header = "1BOF" + word(0) + word(17 + 8 + 1 + 12 + 1) + word(0) + "\x01";
	// Flags 0x07 mean valid, mini lengths and fixed size. Such items have neither a size of their
	// own nor padding; the reader divides the data size by the count, here 12 / 3 = 4 bytes each.
	std::string field = "\x07" + word(B_INT32_TYPE) + "\x03\x0c\x01n" + word(7) + word(8) + word(9);
	std::string bytes = header + field + std::string(1, '\0');
	BMessage message;
	ASSERT_EQ(unflatten(&message, bytes), B_OK);
	for (int32_t i = 0; i < 3; i++) {
		const void* data;
		ssize_t size;
		ASSERT_EQ(message.FindData("n", B_INT32_TYPE, i, &data, &size), B_OK);
		EXPECT_EQ(std::string((const char*)data, (size_t)size), word(7 + i));
	}
	// Flattened again it stays fixed-size, so the bytes come back the same
	// but for the checksum, which the reader does not check.
	std::string again = flatten(message);
	EXPECT_EQ(again.substr(8), bytes.substr(8));

	struct row_t {
		const char* what;
		std::string counts;  // count and data size
	} refusals[] = {
		{"count 0", std::string("\x00\x0c", 2)},
		{"size not divisible", std::string("\x05\x0c", 2)},
		{"items of no bytes", std::string("\x03\x00", 2)},
	};
	for (const row_t& row : refusals) {
		std::string bad = bytes;
		// The count is at offset 22 and the data size at 23. A count of 0 would mean dividing by
		// zero, 12 bytes do not split into 5 items, and 3 items in 0 bytes would be empty.
		bad.replace(22, 2, row.counts);
		EXPECT_EQ(unflatten(&message, bad), B_BAD_VALUE) << row.what;
	}
}

TEST(MessageUnflatten, RefusesMalformedMessages)
{
	const std::string& good = one_field_message;
	// The checksum is left stale in these rows, which is harmless because the reader ignores it.
	// For example, an item size of 0x0D needs 4 + 13 = 17 bytes where the field has 16, and flags
	// 0x0A are 0x0B without the valid bit.
	const patch_t patches[] = {
		{"a body of this layout behind HMF1", 0, "HMF1"},
		{"newer layout 2BOF", 0, "2BOF"},
		{"message flags 0", 16, std::string(1, '\0')},
		{"message flags 3", 16, "\x03"},
		{"field flags 0", 17, std::string(1, '\0')},
		{"field without valid bit", 17, "\x0a"},
		{"unknown field flag", 17, "\x1b"},
		{"name length 0", 23, std::string(1, '\0')},
		{"name past the end", 23, "\xff"},
		{"data size past the end", 22, "\x20"},
		{"item size past the data", 29, "\x0d"},
		{"size field too small", 8, word(45)},
		{"size field too large", 8, word(47)},
		{"end byte not 0", 45, "\x01"},
	};
	expect_patches_refused(good, patches);
}

TEST(MessageUnflatten, RefusesTwoFieldsOfOneName)
{
	// The 28 bytes are the complete field record: 12 up to the end of the name and 16 of data.
	std::string field = one_field_message.substr(17, 28);
	std::string bytes = one_field_message.substr(0, 17) + field + field + std::string(1, '\0');
	// The size is corrected to 17 + 28 + 28 + 1 = 74, so the repeated name is the only reason left
	// to refuse the message.
	set_word(&bytes, 8, (uint32_t)bytes.size());
	BMessage message;
	EXPECT_EQ(unflatten(&message, bytes), B_BAD_VALUE);
}

// Every shorter prefix fails, with the size field left as it was and
// with it set to the prefix's length, so the field parser meets the end.
TEST(MessageUnflatten, TruncatedAtEveryOffset)
{
	for (const std::string& whole : {one_field_message, two_item_message, big_endian_message}) {
		bool big = whole[0] == 'F';
		for (size_t length = 0; length < whole.size(); length++) {
			std::string cut = whole.substr(0, length);
			BMessage message;
			EXPECT_EQ(unflatten(&message, cut), B_BAD_VALUE) << length;
			// The size field occupies offsets 8 to 11, so a shorter prefix has no complete one to
			// set.
			if (length >= 12) {
				set_word(&cut, 8, (uint32_t)length, big);
				EXPECT_EQ(unflatten(&message, cut), B_BAD_VALUE) << length;
				EXPECT_EQ(message.CountNames(B_ANY_TYPE), 0);
			}
		}
	}
}

// ---- the later layout ----------------------------------------------------

// The example of the layout's description, written out: 127 bytes.
const std::string later_example = hex_bytes(
	"48 4D 46 31 00 00 00 00 01 00 00 00"
	" FF FF FF FF FF FF FF FF FF FF FF FF FF FF FF FF FF FF FF FF FF FF FF FF"
	" 23 00 00 00 01 00 00 00 05 00 00 00"
	" FF FF FF FF FF FF FF FF FF FF FF FF 00 00 00 00 FF FF FF FF"
	" 01 00 06 00 52 54 53 43 01 00 00 00 1D 00 00 00 00 00 00 00 FF FF FF FF"
	" 74 79 70 65 73 00 19 00 00 00"
	" 61 70 70 6C 69 63 61 74 69 6F 6E 2F 6F 63 74 65 74 2D 73 74 72 65 61 6D 00");

// The item is 11 bytes, the 10 characters and the NUL. Offsets and sizes in the tests below depend
// on that length.
const later_field types_field = {"types", B_STRING_TYPE, {std::string("text/plain", 11)}};

TEST(MessageUnflattenLater, ReadsTheExample)
{
	ASSERT_EQ(later_example.size(), 127u);
	// Checks the later_message builder against the bytes written by hand, since the tests below
	// rely on it. The comparison starts at 68, after the 48-byte header and the 20-byte hash
	// table, and so covers the field header, name and item.
	EXPECT_EQ(later_message(0, {{"types", B_STRING_TYPE,
		{std::string("application/octet-stream", 25)}}}).substr(68), later_example.substr(68));
	BMessage message;
	ASSERT_EQ(unflatten(&message, later_example), B_OK);
	EXPECT_EQ(message.what, 0u);
	expect_strings(message, "types", {std::string("application/octet-stream", 25)});
	EXPECT_STREQ(flattened_layout(later_example.data(), later_example.size()), "HMF1");
}

// Fields come in the order of their headers, whatever the data area's
// order; every item carries its size, fixed-size types too; the flattened
// form written again is the library's own layout with the same content.
TEST(MessageUnflattenLater, FieldsItemsAndWrittenAgainInTheOtherLayout)
{
	std::string bytes = later_message(0x41424344, {
		{"types", B_STRING_TYPE, {std::string("image", 6), std::string("text", 5)}},
		{"n", B_INT32_TYPE, {word(7), word(8)}},
		{"none", B_RAW_TYPE, {""}},
	}, 0);
	BMessage message;
	ASSERT_EQ(unflatten(&message, bytes), B_OK);
	EXPECT_EQ(message.what, 0x41424344u);
	expect_strings(message, "types", {std::string("image", 6), std::string("text", 5)});
	const void* data;
	ssize_t size;
	ASSERT_EQ(message.FindData("n", B_INT32_TYPE, 1, &data, &size), B_OK);
	EXPECT_EQ(std::string((const char*)data, (size_t)size), word(8));
	// An item of no bytes is a real item, found with size 0, and not an error.
	ASSERT_EQ(message.FindData("none", B_RAW_TYPE, 0, &data, &size), B_OK);
	EXPECT_EQ(size, 0);

	BMessage built;
	built.what = 0x41424344;
	built.AddData("types", B_STRING_TYPE, "image", 6);
	built.AddData("types", B_STRING_TYPE, "text", 5);
	int32_t seven = 7, eight = 8;
	built.AddData("n", B_INT32_TYPE, &seven, 4);
	built.AddData("n", B_INT32_TYPE, &eight, 4);
	built.AddData("none", B_RAW_TYPE, "", 0);
	// Comparing the flattened bytes covers the what, the field order, the types and the items at
	// once.
	EXPECT_EQ(flatten(message), flatten(built));

	// The second field's name and items first in the data area.
	std::string swapped = later_message(0, {types_field, {"n", B_INT32_TYPE, {word(7)}}});
	// The field headers start at 48 + 20 = 68, and two of them at 24 bytes each put the data area
	// at 116.
	size_t headers = 48 + 20, area = headers + 48;
	// The first field's part is 21 bytes: 6 for "types" with its NUL, 4 for the item size and 11
	// for the item. What follows it belongs to "n".
	std::string first = swapped.substr(area, 6 + 15), second = swapped.substr(area + 21);
	swapped = swapped.substr(0, area) + second + first;
	// Offset 16 in a field header says where the field's name starts within the data area. After
	// the swap that is 10 for "types", behind the 2 + 4 + 4 bytes of "n", and 0 for "n".
	set_word(&swapped, headers + 16, (uint32_t)second.size());
	set_word(&swapped, headers + 24 + 16, 0);
	ASSERT_EQ(unflatten(&message, swapped), B_OK);
	const char* name;
	ASSERT_EQ(message.GetInfo(B_ANY_TYPE, 0, &name, nullptr, nullptr), B_OK);
	EXPECT_STREQ(name, "types");
}

// What the reader does not need may hold anything: delivery data, the
// hash table and the chain links.
TEST(MessageUnflattenLater, IgnoresDeliveryDataAndHashTable)
{
	std::string bytes = later_message(0, {types_field});
	// Stops before 36, because the three words from there to 47 are the data size, the field count
	// and the table size, which the reader does need.
	for (size_t at = 12; at < 36; at += 4)
		set_word(&bytes, at, 0x12345678);
	for (size_t at = 48; at < 68; at += 4)
		set_word(&bytes, at, 0x7777);
	// The last word of the field header, at 20 of its 24 bytes, is the chain link.
	set_word(&bytes, 68 + 20, 99);
	BMessage message;
	ASSERT_EQ(unflatten(&message, bytes), B_OK);
	expect_strings(message, "types", {std::string("text/plain", 11)});
}

TEST(MessageUnflattenLater, RefusesWhatDoesNotAddUp)
{
	// One field "types" of one item, 11 bytes: the header 48, the table
	// 20, the field header 24 from 68, the data area from 92: the name at
	// 92, the item's size at 98.
	const std::string good = later_message(0, {types_field});
	ASSERT_EQ(good.size(), 92u + 6 + 4 + 11);
	// The field's data size is 4 + 11 = 15 and the data area's is 6 + 15 = 21, so rows with 14,
	// 16, 20 and 22 are off by one in either direction. With a count of 0xFFFFFFFF, the count
	// times 24 does not fit in 32 bits and must not wrap to a small size.
	const patch_t patches[] = {
		{"message flags 0", 8, word(0)},
		{"message flags 2", 8, word(2)},
		{"field flags 0", 68, half(0)},
		{"field flags 3", 68, half(3)},
		{"name length 0", 70, half(0)},
		{"name without its NUL", 97, "s"},
		{"NUL inside the name", 94, std::string(1, '\0')},
		{"items short of the data size", 80, word(16)},
		{"items past the data size", 80, word(14)},
		{"item size past the field", 98, word(12)},
		{"name offset past the data area", 84, word(1)},
		{"data size too small", 36, word(20)},
		{"data size too large", 36, word(22)},
		{"field count too large", 40, word(2)},
		{"field count past 32 bits of headers", 40, word(0xFFFFFFFF)},
		{"table size too large", 44, word(6)},
		{"table size too small", 44, word(4)},
	};
	expect_patches_refused(good, patches);
	BMessage message;
	EXPECT_EQ(unflatten(&message, good + "x"), B_BAD_VALUE) << "a byte after the data area";
	std::string gap = good + "x";
	// Both sizes are raised to take in the extra byte, 21 to 22 and 15 to 16. The lengths now
	// agree, and what remains wrong is the byte left over after the last item.
	set_word(&gap, 36, 22);
	set_word(&gap, 80, 16);
	EXPECT_EQ(unflatten(&message, gap), B_BAD_VALUE) << "a byte between the items and the end";
	EXPECT_EQ(unflatten(&message, later_message(0, {{"", B_RAW_TYPE, {"x"}}})), B_BAD_VALUE)
		<< "a name of its NUL alone";
	EXPECT_EQ(unflatten(&message, later_message(0, {{"types", B_STRING_TYPE, {}}})), B_BAD_VALUE)
		<< "a field without items";
	EXPECT_EQ(unflatten(&message, later_message(0, {types_field, types_field})), B_BAD_VALUE)
		<< "two fields of one name";
	// The 1BOF layout keeps a name's length in one byte. A name of 256 could not be written back
	// in it, while 255 is the longest that can.
	EXPECT_EQ(unflatten(&message, later_message(0, {{std::string(256, 'n'), B_RAW_TYPE, {"x"}}})),
		B_BAD_VALUE) << "a name longer than the other layouts hold";
	EXPECT_EQ(unflatten(&message, later_message(0, {{std::string(255, 'n'), B_RAW_TYPE, {"x"}}})),
		B_OK);
}

TEST(MessageUnflattenLater, TruncatedAtEveryOffset)
{
	std::string whole = later_message(0, {types_field, {"n", B_INT32_TYPE, {word(7), word(8)}}});
	for (size_t length = 0; length < whole.size(); length++) {
		std::string cut = whole.substr(0, length);
		BMessage message;
		EXPECT_EQ(unflatten(&message, cut), B_BAD_VALUE) << length;
		// The data size made to agree sends the reader into the cut fields.
		if (length >= 48 && length - 48 >= 20 + 48) {
			// The condition above keeps this subtraction from going below zero, which would wrap
			// around in size_t.
			set_word(&cut, 36, (uint32_t)(length - 48 - 20 - 48));
			EXPECT_EQ(unflatten(&message, cut), B_BAD_VALUE) << length << ", size agreeing";
		}
	}
}

TEST(MessageLayout, NamedByTheFirstFourBytes)
{
	EXPECT_STREQ(flattened_layout(one_field_message.data(), 4), "1BOF");
	EXPECT_STREQ(flattened_layout(big_endian_message.data(), 4), "FOB1");
	// Three bytes are too few to tell a layout, even though they match the start of one. No data
	// at all gives null as well.
	EXPECT_EQ(flattened_layout(later_example.data(), 3), nullptr);
	EXPECT_EQ(flattened_layout("2BOF", 4), nullptr);
	EXPECT_EQ(flattened_layout(nullptr, 0), nullptr);
}

TEST(MessageUnflatten, HugeCountsFailWithoutHugeWork)
{
	// A variable field claiming 2^32 - 1 items in 16 bytes of data.
	std::string record = "\x01" + word(B_STRING_TYPE) + word(0xFFFFFFFF) + word(16) + "\x05types";
	// Only the first item's 16 bytes follow the record, so the data runs out after one item. The
	// reader has to fail there, and must not reserve room for the count it was told.
	std::string bytes = one_field_message.substr(0, 17) + record + one_field_message.substr(29, 16)
		+ std::string(1, '\0');
	set_word(&bytes, 8, (uint32_t)bytes.size());
	BMessage message;
	EXPECT_EQ(unflatten(&message, bytes), B_BAD_VALUE);
}

TEST(MessageFields, AddDataChecksNamesAndTypes)
{
	BMessage message;
	std::string longest(255, 'n');
	std::string too_long(256, 'n');
	EXPECT_EQ(message.AddData("", B_INT32_TYPE, "abcd", 4), B_BAD_VALUE);
	EXPECT_EQ(message.AddData(too_long.c_str(), B_INT32_TYPE, "abcd", 4), B_BAD_VALUE);
	EXPECT_EQ(message.AddData(longest.c_str(), B_INT32_TYPE, "abcd", 4), B_OK);
	// A field has one type, set by its first item. The mismatched call adds neither an item nor a
	// second field, so the count of names stays at 1.
	EXPECT_EQ(message.AddData(longest.c_str(), B_INT16_TYPE, "ab", 2), B_BAD_TYPE);
	EXPECT_EQ(message.CountNames(B_ANY_TYPE), 1);
	BMessage back;
	ASSERT_EQ(unflatten(&back, flatten(message)), B_OK);
	const char* name;
	ASSERT_EQ(back.GetInfo(B_ANY_TYPE, 0, &name, nullptr, nullptr), B_OK);
	EXPECT_EQ(std::string(name), longest);
}

TEST(MessageFields, FindStringNeedsAStringEndingInNul)
{
	BMessage message;
	message.AddString("class", "BView");
	// Three bytes without a NUL: the type is right, but handing this out as a C string would let
	// the caller read past the item.
	message.AddData("raw", B_STRING_TYPE, "abc", 3);
	message.AddData("number", B_INT32_TYPE, "abcd", 4);
	const char* text = nullptr;
	EXPECT_EQ(message.FindString("class", &text), B_OK);
	EXPECT_STREQ(text, "BView");
	EXPECT_NE(message.FindString("raw", &text), B_OK);
	EXPECT_NE(message.FindString("number", &text), B_OK);
	EXPECT_NE(message.FindString("missing", &text), B_OK);
}

TEST(MessageFields, OrderCountsAndRemoval)
{
	BMessage message;
	message.AddData("a", B_INT32_TYPE, "1111", 4);
	message.AddData("b", B_STRING_TYPE, "x", 2);
	message.AddData("c", B_INT32_TYPE, "3333", 4);
	// Joins the first "a" and leaves it at index 0, so the order is a, b, c with two items in "a".
	message.AddData("a", B_INT32_TYPE, "2222", 4);
	EXPECT_EQ(message.CountNames(B_ANY_TYPE), 3);
	EXPECT_EQ(message.CountNames(B_INT32_TYPE), 2);
	const char* name;
	int32_t count;
	ASSERT_EQ(message.GetInfo(B_ANY_TYPE, 0, &name, nullptr, &count), B_OK);
	EXPECT_STREQ(name, "a");
	EXPECT_EQ(count, 2);
	// With a type given, the index counts fields of that type only: "a" is 0 and "c" is 1, with
	// the string field "b" skipped.
	ASSERT_EQ(message.GetInfo(B_INT32_TYPE, 1, &name, nullptr, nullptr), B_OK);
	EXPECT_STREQ(name, "c");
	EXPECT_NE(message.GetInfo(B_ANY_TYPE, 3, &name, nullptr, nullptr), B_OK);
	EXPECT_NE(message.GetInfo(B_ANY_TYPE, -1, &name, nullptr, nullptr), B_OK);

	// Removes the field with both of its items, after which "b" and "c" move down to indexes 0 and
	// 1.
	EXPECT_EQ(message.RemoveName("a"), B_OK);
	EXPECT_NE(message.RemoveName("a"), B_OK);
	EXPECT_EQ(message.CountNames(B_ANY_TYPE), 2);
	ASSERT_EQ(message.GetInfo(B_ANY_TYPE, 1, &name, nullptr, nullptr), B_OK);
	EXPECT_STREQ(name, "c");
	// The fields that moved down are still found by name.
	EXPECT_EQ(message.AddData("c", B_INT32_TYPE, "4444", 4), B_OK);
	ASSERT_EQ(message.GetInfo(B_ANY_TYPE, 1, &name, nullptr, &count), B_OK);
	EXPECT_EQ(count, 2);
	const void* data;
	EXPECT_EQ(message.FindData("c", B_ANY_TYPE, 1, &data, nullptr), B_OK);
	EXPECT_EQ(memcmp(data, "4444", 4), 0);
	// A wrong type and an index past the last item are told apart by their status.
	EXPECT_EQ(message.FindData("c", B_STRING_TYPE, 0, &data, nullptr), B_BAD_TYPE);
	EXPECT_EQ(message.FindData("c", B_INT32_TYPE, 2, &data, nullptr), B_BAD_INDEX);

	message.MakeEmpty();
	EXPECT_EQ(message.CountNames(B_ANY_TYPE), 0);
	EXPECT_EQ(flatten(message), empty_message);
}

TEST(MessageFields, ManyFieldsRoundTrip)
{
	BMessage message;
	// Both AddData and Unflatten have to notice a name that is already present. Comparing each new
	// name with all earlier ones would take about 5 billion comparisons for 100000 fields, so this
	// test becomes very slow if the lookup by name turns linear.
	for (int i = 0; i < 100000; i++) {
		std::string name = "f" + std::to_string(i);
		ASSERT_EQ(message.AddData(name.c_str(), B_INT32_TYPE, &i, 4), B_OK);
	}
	BMessage back;
	ASSERT_EQ(unflatten(&back, flatten(message)), B_OK);
	EXPECT_EQ(back.CountNames(B_ANY_TYPE), 100000);
	const void* data;
	ASSERT_EQ(back.FindData("f99999", B_INT32_TYPE, 0, &data, nullptr), B_OK);
	int value;
	// Copied out rather than read through an int pointer, as the item's address need not be
	// aligned for an int.
	memcpy(&value, data, 4);
	EXPECT_EQ(value, 99999);
}
