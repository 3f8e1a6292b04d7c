// The listing of a resource set: type codes, ids, sizes, escaped names,
// and the bytes in hex lines of 32.
#include <gtest/gtest.h>

#include "platform/listing.h"

TEST(Listing, TypeCodes)
{
	// A code is shown as text when its four bytes all lie in 0x20 to 0x7E, and the rows test both
	// sides of those limits. Otherwise it is eight uppercase hex digits, zeros included.
	struct row_t {
		type_code code;
		const char* text;
	} rows[] = {
		{0x43535452, "'CSTR'"},
		{0x20202020, "'    '"},
		{0x7E414141, "'~AAA'"},
		{0x1F414141, "0x1F414141"},
		{0x4141417F, "0x4141417F"},
		{0x000004D2, "0x000004D2"},
		{0xFFFFFFFF, "0xFFFFFFFF"},
	};
	for (const row_t& row : rows)
		EXPECT_EQ(format_type_code(row.code), row.text);
}

TEST(Listing, NamesAreEscaped)
{
	BResources resources;
	// The dot after \xff also ends that escape in the literal, since it is not a hex digit.
	resources.AddResource(B_STRING_TYPE, -3, "", 0, "q\"b\\n\nt\tr\r\x01\x7f\xff.");
	resources.AddResource(B_STRING_TYPE, 2147483647, "", 0, nullptr);
	EXPECT_EQ(list_resources(resources, false),
		"'CSTR' -3 0 \"q\\\"b\\\\n\\nt\\tr\\r\\x01\\x7f\\xff.\"\n"
		"'CSTR' 2147483647 0 \"\"\n");
}

TEST(Listing, BytesIn32ByteLines)
{
	BResources resources;
	std::string bytes;
	// Byte 31 is 248, shown as f8; byte 32 is 256, which wraps to 00 and lands alone on the second
	// line.
	for (int i = 0; i < 33; i++)
		bytes.push_back((char)(i * 8));
	resources.AddResource(B_RAW_TYPE, 1, bytes.data(), bytes.size(), "r");
	resources.AddResource(B_RAW_TYPE, 2, "", 0, nullptr);
	resources.AddResource(B_RAW_TYPE, 3, "\xAB", 1, nullptr);
	std::string first_line = "  00 08 10 18 20 28 30 38 40 48 50 58 60 68 70 78"
		" 80 88 90 98 a0 a8 b0 b8 c0 c8 d0 d8 e0 e8 f0 f8\n";
	// An empty resource gets its heading line and no hex line.
	EXPECT_EQ(list_resources(resources, true),
		"'RAWT' 1 33 \"r\"\n" + first_line + "  00\n"
		"'RAWT' 2 0 \"\"\n"
		"'RAWT' 3 1 \"\"\n  ab\n");
}
