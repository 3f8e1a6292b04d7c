// Flattened messages: the exact bytes written, what is read back, and
// every refusal of malformed input, truncated input included.
#include <gtest/gtest.h>

#include <cstring>
#include <memory>

#include "builders.h"
#include "platform/message.h"

using namespace platform_test;

namespace {

std::string hex_bytes(const char* text)
{
	std::string out;
	std::istringstream in(text);
	unsigned value;
	while (in >> std::hex >> value)
		out.push_back((char)value);
	return out;
}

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

const std::string empty_message = hex_bytes(
	"31 42 4F 46 01 00 00 12 12 00 00 00 00 00 00 00 01 00");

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
	message.AddData("blob", B_RAW_TYPE, item.data(), (ssize_t)item.size());
	std::string bytes = flatten(message);
	// flags valid|single, no count, data size 4 + 300 padded to 304.
	std::string record = "\x09" + word(B_RAW_TYPE) + word(304) + "\x04" "blob" + word(300);
	EXPECT_EQ(bytes.substr(17, record.size()), record);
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

	ASSERT_EQ(unflatten(&message, two_item_message), B_OK);
	expect_strings(message, "types", {std::string("image", 6), std::string("text", 5)});
}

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
	std::string header = "1BOF" + word(0) + word(17 + 8 + 1 + 12 + 1) + word(0) + "\x01";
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
		bad.replace(22, 2, row.counts);
		EXPECT_EQ(unflatten(&message, bad), B_BAD_VALUE) << row.what;
	}
}

TEST(MessageUnflatten, RefusesMalformedMessages)
{
	const std::string& good = one_field_message;
	struct row_t {
		const char* what;
		size_t offset;
		std::string bytes;
	} rows[] = {
		{"newer layout HMF1", 0, "HMF1"},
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
	for (const row_t& row : rows) {
		std::string bad = good;
		bad.replace(row.offset, row.bytes.size(), row.bytes);
		BMessage message;
		message.AddString("left", "over");
		message.what = 7;
		EXPECT_EQ(unflatten(&message, bad), B_BAD_VALUE) << row.what;
		EXPECT_EQ(message.CountNames(B_ANY_TYPE), 0) << row.what;
		EXPECT_EQ(message.what, 0u) << row.what;
	}
}

TEST(MessageUnflatten, RefusesTwoFieldsOfOneName)
{
	std::string field = one_field_message.substr(17, 28);
	std::string bytes = one_field_message.substr(0, 17) + field + field + std::string(1, '\0');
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
			if (length >= 12) {
				set_word(&cut, 8, (uint32_t)length, big);
				EXPECT_EQ(unflatten(&message, cut), B_BAD_VALUE) << length;
				EXPECT_EQ(message.CountNames(B_ANY_TYPE), 0);
			}
		}
	}
}

TEST(MessageUnflatten, HugeCountsFailWithoutHugeWork)
{
	// A variable field claiming 2^32 - 1 items in 16 bytes of data.
	std::string record = "\x01" + word(B_STRING_TYPE) + word(0xFFFFFFFF) + word(16) + "\x05types";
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
	message.AddData("a", B_INT32_TYPE, "2222", 4);
	EXPECT_EQ(message.CountNames(B_ANY_TYPE), 3);
	EXPECT_EQ(message.CountNames(B_INT32_TYPE), 2);
	const char* name;
	int32_t count;
	ASSERT_EQ(message.GetInfo(B_ANY_TYPE, 0, &name, nullptr, &count), B_OK);
	EXPECT_STREQ(name, "a");
	EXPECT_EQ(count, 2);
	ASSERT_EQ(message.GetInfo(B_INT32_TYPE, 1, &name, nullptr, nullptr), B_OK);
	EXPECT_STREQ(name, "c");
	EXPECT_NE(message.GetInfo(B_ANY_TYPE, 3, &name, nullptr, nullptr), B_OK);
	EXPECT_NE(message.GetInfo(B_ANY_TYPE, -1, &name, nullptr, nullptr), B_OK);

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
	EXPECT_EQ(message.FindData("c", B_STRING_TYPE, 0, &data, nullptr), B_BAD_TYPE);
	EXPECT_EQ(message.FindData("c", B_INT32_TYPE, 2, &data, nullptr), B_BAD_INDEX);

	message.MakeEmpty();
	EXPECT_EQ(message.CountNames(B_ANY_TYPE), 0);
	EXPECT_EQ(flatten(message), empty_message);
}

TEST(MessageFields, ManyFieldsRoundTrip)
{
	BMessage message;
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
	memcpy(&value, data, 4);
	EXPECT_EQ(value, 99999);
}
