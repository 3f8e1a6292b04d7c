// The cast table: integer sources read as unsigned numbers of their own
// width, zero-extended or cut to their low bits; floating point only
// between float and double; raw takes anything; nothing else converts.
#include "tables_fixture.h"

#include "parser/compound.h"
#include "parser/expr.h"

using namespace quor;
using namespace quor_test;

namespace {

using Cast = ParserTest;

constexpr const char* refused = "!";

struct cast_row {
	const char* from;
	const char* bytes;
	const char* to;
	const char* expected;  // hex, or refused
};

const cast_row cast_rows[] = {
	// widening fills with zero bits, also from signed types
	{"int8", "ff", "int16", "ff 00"},
	{"int8", "ff", "int32", "ff 00 00 00"},
	{"int8", "ff", "int64", "ff 00 00 00 00 00 00 00"},
	{"uint8", "80", "off_t", "80 00 00 00 00 00 00 00"},
	{"int16", "00 80", "ssize_t", "00 80 00 00"},
	{"int32", "ff ff ff ff", "int64", "ff ff ff ff 00 00 00 00"},
	{"time_t", "01 02 03 04", "uint64", "01 02 03 04 00 00 00 00"},
	// narrowing keeps the low bits
	{"int16", "2c 01", "int8", "2c"},
	{"int32", "ff ff ff ff", "int16", "ff ff"},
	{"int64", "01 02 03 04 05 06 07 08", "int32", "01 02 03 04"},
	{"uint64", "01 02 03 04 05 06 07 08", "uint8", "01"},
	// one width: bytes kept, type changed
	{"int32", "fe ff ff ff", "uint32", "fe ff ff ff"},
	{"int8", "ff", "uint8", "ff"},
	{"size_t", "01 00 00 80", "time_t", "01 00 00 80"},
	// integers to floating point, as unsigned numbers
	{"int8", "ff", "float", "00 00 7f 43"},
	{"int8", "ff", "double", "00 00 00 00 00 e0 6f 40"},
	{"int32", "ff ff ff ff", "double", "00 00 e0 ff ff ff ef 41"},
	{"int64", "ff ff ff ff ff ff ff ff", "double", "00 00 00 00 00 00 f0 43"},
	{"int64", "ff ff ff ff ff ff ff ff", "float", "00 00 80 5f"},
	{"uint64", "01 00 00 01 00 00 00 00", "float", "00 00 80 4b"},
	// rounded once: 2^63 + 2^39 + 1 is just above the float half-way
	// point, which a detour through double would lose
	{"uint64", "01 00 00 00 80 00 00 80", "float", "01 00 00 5f"},
	// floating point
	{"float", "00 00 c0 3f", "double", "00 00 00 00 00 00 f8 3f"},
	{"double", "9a 99 99 99 99 99 b9 3f", "float", "cd cc cc 3d"},
	{"double", "00 00 00 00 00 00 f0 bf", "float", "00 00 80 bf"},
	{"double", "01 00 00 e0 ff ff ef 47", "float", "ff ff 7f 7f"},
	{"double", "00 00 00 f0 ff ff ef 47", "float", "00 00 80 7f"},
	{"double", "9c 75 00 88 3c e4 37 7e", "float", "00 00 80 7f"},
	{"double", "9c 75 00 88 3c e4 37 fe", "float", "00 00 80 ff"},
	// no conversion from floating point to integers
	{"float", "00 00 20 40", "int32", refused},
	{"double", "00 00 00 00 00 00 04 40", "int64", refused},
	{"double", "00 00 00 00 00 00 04 40", "uint8", refused},
	// bool, string, message and raw convert to nothing numeric
	{"bool", "01", "int32", refused},
	{"string", "61 00", "int8", refused},
	{"raw", "01 00 00 00", "int32", refused},
	{"raw", "01 00 00 00", "double", refused},
	{"message", "00", "float", refused},
	// and nothing converts into bool, string or message
	{"int32", "01 00 00 00", "bool", refused},
	{"int32", "01 00 00 00", "string", refused},
	{"raw", "61 00", "string", refused},
	{"string", "61 00", "message", refused},
	{"raw", "", "message", refused},
	// raw and buffer take any value as it is
	{"string", "61 62 00", "raw", "61 62 00"},
	{"double", "00 00 00 00 00 00 04 40", "buffer", "00 00 00 00 00 00 04 40"},
	{"message", "31 42", "raw", "31 42"},
	{"raw", "01", "buffer", "01"},
	// a value shorter than its code's width reads as zero-filled
	{"int32", "", "int64", "00 00 00 00 00 00 00 00"},
	{"int32", "01 02", "int64", "01 02 00 00 00 00 00 00"},
	{"int64", "05", "int8", "05"},
	{"double", "", "float", "00 00 00 00"},
	{"float", "00 00", "double", "00 00 00 00 00 00 00 00"},
};

TEST_F(Cast, FollowsTheTable)
{
	for (const cast_row& row : cast_rows) {
		std::string got;
		std::string message = abort_message([&] {
			data_t d = cast(get_type(row.to), value_of(row.from, row.bytes));
			got = hex(d);
			EXPECT_STREQ(d.type.name, row.to);
			EXPECT_EQ(d.name, nullptr);
		});
		std::string where = std::string(row.from) + " " + row.bytes + " to " + row.to;
		if (row.expected == refused) {
			EXPECT_EQ(message, "cannot cast to this type") << where;
			EXPECT_EQ(quor_err, QUOR_COMPILE_ERR) << where;
		} else {
			EXPECT_EQ(message, "") << where;
			EXPECT_EQ(got, row.expected) << where;
		}
	}
}

TEST_F(Cast, ToItsOwnTypeReturnsTheValueUntouched)
{
	data_t d = value_of("string", "61 00");
	d.name = tracked("field");
	data_t r = cast(get_type("string"), d);
	EXPECT_EQ(r.ptr, d.ptr);
	EXPECT_EQ(r.name, d.name);
	data_t p = make_default(get_type("point"));
	EXPECT_EQ(cast(get_type("point"), p).ptr, p.ptr);
}

TEST_F(Cast, ToRawKeepsBlockAndName)
{
	data_t d = make_default(get_type("rgb_color"));
	d.name = tracked("c");
	data_t r = cast(get_type("buffer"), d);
	EXPECT_EQ(r.ptr, d.ptr);
	EXPECT_EQ(r.size, 4u);
	EXPECT_STREQ(r.name, "c");
	EXPECT_STREQ(r.type.name, "buffer");
}

TEST_F(Cast, NumericCastFreesTheSource)
{
	data_t d = value_of("int64", "01 00 00 00 00 00 00 00");
	size_t live = count_mem();
	data_t r = cast(get_type("int32"), d);
	EXPECT_EQ(count_mem(), live);  // one block freed, one taken
	EXPECT_EQ(hex(r), "01 00 00 00");
}

// A compound value with a numeric code converts from its first bytes,
// zero-filled when shorter than the code's width.
TEST_F(Cast, CompoundWithNumericCodeConvertsFromItsBytes)
{
	field_t f = {};
	f.type = get_type("int8");
	f.name = tracked("b");
	f.data = value_of("int8", "00");
	add_user_type(quor::id_t{false, false, 0, nullptr}, B_INT32_TYPE, tracked("byte_long"),
		make_field_list(f));
	data_t v = make_default(get_type("byte_long"));
	static_cast<uint8_t*>(v.ptr)[0] = 0x7f;
	EXPECT_EQ(hex(cast(get_type("int32"), v)), "7f 00 00 00");

	add_user_type(quor::id_t{false, false, 0, nullptr}, B_STRING_TYPE, tracked("text"),
		make_field_list(f));
	EXPECT_EQ(abort_message([&] { cast(get_type("int32"), make_default(get_type("text"))); }),
		"cannot cast to this type");
}

TEST_F(Cast, NoConversionIntoCompoundTypes)
{
	EXPECT_EQ(abort_message([] { cast(get_type("point"), value_of("int32", "00 00 00 00")); }),
		"cannot cast to this type");
	EXPECT_EQ(abort_message([] { cast(get_type("rect"), make_default(get_type("point"))); }),
		"cannot cast to this type");
}

}  // namespace
