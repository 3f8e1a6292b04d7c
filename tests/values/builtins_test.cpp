// The built-in tables: nineteen simple types, nine compound records with
// their codes, fields, defaults, ids and names, eleven defines; and the
// table rules for duplicates and unknown names.
#include "tables_fixture.h"

#include "parser/actions.h"
#include "parser/compound.h"

using namespace quor;
using namespace quor_test;

namespace {

using Builtins = ParserTest;

// Checks what a freshly set up parser knows, and how its tables answer to additions, duplicates
// and unknown names. Most tests walk a table of expected rows and look each name up through the
// parser's own functions. Refusals are caught by abort_message, which returns the text of the
// abort, or "" when there was none. Types, symbols and defines live in parser-wide state, so names
// added within a test stay until the parser is cleaned up, as the last test shows.
struct simple_row {
	const char* name;
	uint32_t code;
};

TEST_F(Builtins, SimpleTypes)
{
	const simple_row rows[] = {
		{"bool", 0x424F4F4C}, {"int8", 0x42595445}, {"uint8", 0x55425954},
		{"int16", 0x53485254}, {"uint16", 0x55534854}, {"int32", 0x4C4F4E47},
		{"uint32", 0x554C4E47}, {"size_t", 0x53495A54}, {"ssize_t", 0x53535A54},
		{"time_t", 0x54494D45}, {"int64", 0x4C4C4E47}, {"uint64", 0x554C4C47},
		{"off_t", 0x4F464654}, {"float", 0x464C4F54}, {"double", 0x44424C45},
		{"string", 0x43535452}, {"raw", 0x52415754}, {"buffer", 0x52415754},
		{"message", 0x4D534747},
	};
	// EXPECT rather than ASSERT lets the remaining rows run after a mismatch, and the streamed
	// name tells which row failed.
	for (const simple_row& row : rows) {
		type_t t = get_type(row.name);
		EXPECT_EQ(t.code, row.code) << row.name;
		EXPECT_TRUE(is_builtin_type(t)) << row.name;
		EXPECT_EQ(t.def_id, 1) << row.name;
		EXPECT_EQ(t.def_name, nullptr) << row.name;
	}
	// Both rows above carry the code 0x52415754, so comparing codes alone would wrongly make these
	// two types the same.
	EXPECT_FALSE(same_type(get_type("raw"), get_type("buffer")));
	EXPECT_TRUE(same_type(get_type("raw"), get_type("raw")));
}

struct compound_row {
	const char* name;
	uint32_t code;
	int32_t fields;
	int32_t def_id;
	const char* def_name;
	const char* default_hex;  // null: checked by size only
	uint32_t default_size;
};

TEST_F(Builtins, CompoundTypes)
{
	const compound_row rows[] = {
		{"point", 0x42504E54, 2, 1, nullptr, "00 00 00 00 00 00 00 00", 8},
		{"rect", 0x52454354, 4, 1, nullptr, nullptr, 16},
		{"rgb_color", 0x52474243, 4, 1, nullptr, "00 00 00 ff", 4},
		{"app_signature", 0x4D494D53, 1, 1, "BEOS:APP_SIG", "00", 1},
		{"app_flags", 0x41505046, 1, 1, "BEOS:APP_FLAGS", "00 00 00 00", 4},
		{"app_version", 0x41505056, 7, 1, "BEOS:APP_VERSION", nullptr, 340},
		{"large_icon", 0x49434F4E, 1, 101, "BEOS:L:STD_ICON", nullptr, 1024},
		{"mini_icon", 0x4D49434E, 1, 101, "BEOS:M:STD_ICON", nullptr, 256},
		{"file_types", 0x4D534747, 1, 1, "BEOS:FILE_TYPES",
			"31 42 4f 46 01 00 00 12 12 00 00 00 00 00 00 00 01 00", 18},
	};
	for (const compound_row& row : rows) {
		type_t t = get_type(row.name);
		EXPECT_EQ(t.code, row.code) << row.name;
		EXPECT_EQ(t.count, row.fields) << row.name;
		// The compound records come with the parser, yet is_builtin_type is true only for the
		// simple types of the test above.
		EXPECT_FALSE(is_builtin_type(t)) << row.name;
		EXPECT_EQ(t.def_id, row.def_id) << row.name;
		if (row.def_name == nullptr)
			EXPECT_EQ(t.def_name, nullptr) << row.name;
		else
			EXPECT_STREQ(t.def_name, row.def_name) << row.name;
		data_t d = make_default(t);
		EXPECT_EQ(d.size, row.default_size) << row.name;
		// Rows without a hex string still have their bytes compared: the default must be
		// default_size zero bytes, such as 16 for rect.
		if (row.default_hex != nullptr)
			EXPECT_EQ(hex(d), row.default_hex) << row.name;
		else
			EXPECT_EQ(hex(d), hex(std::string(row.default_size, '\0').data(), row.default_size))
				<< row.name;
	}
}

TEST_F(Builtins, AppVersionFields)
{
	type_t t = get_type("app_version");
	const char* names[] = {"major", "middle", "minor", "variety", "internal", "short_info",
		"long_info"};
	// A nonzero resize is the fixed width of a field in bytes. The five numbers take 4 bytes each,
	// so the record is 20 + 64 + 256 = 340 bytes, the size expected in CompoundTypes.
	const uint32_t resize[] = {0, 0, 0, 0, 0, 64, 256};
	for (int i = 0; i < 7; i++) {
		EXPECT_STREQ(t.fields[i].name, names[i]);
		EXPECT_EQ(t.fields[i].resize, resize[i]) << names[i];
	}
	EXPECT_STREQ(t.fields[0].type.name, "uint32");
	EXPECT_STREQ(t.fields[5].type.name, "string");
}

// A short_info of more than 63 characters keeps 63 and a NUL.
TEST_F(Builtins, AppVersionShortInfoIsCut)
{
	std::string text(70, 's');
	list_t l = make_data_list(named_field_value(tracked("short_info"), string_of(text.c_str())));
	// The value without a name goes to the first field, major, although short_info was given
	// before it; hence the leading 02 checked below.
	l = concat_data_list(l, int_literal(2));
	data_t d = make_type(tracked("app_version"), l);
	// ASSERT stops the test here on a wrong size, because the checks below read as far as byte 87
	// of the block.
	ASSERT_EQ(d.size, 340u);
	const unsigned char* p = static_cast<const unsigned char*>(d.ptr);
	EXPECT_EQ(hex(p, 4), "02 00 00 00");
	// short_info starts after five 4-byte numbers, at 20. Its 64 bytes hold 63 characters at 20 to
	// 82 and the NUL at 83, so long_info starts at 84 and is still zero.
	EXPECT_EQ(std::string((const char*)p + 20, 63), std::string(63, 's'));
	EXPECT_EQ(p[83], 0);
	EXPECT_EQ(hex(p + 84, 4), "00 00 00 00");
}

TEST_F(Builtins, Defines)
{
	const std::pair<const char*, int32_t> rows[] = {
		{"B_SINGLE_LAUNCH", 0}, {"B_MULTIPLE_LAUNCH", 1}, {"B_EXCLUSIVE_LAUNCH", 2},
		{"B_BACKGROUND_APP", 4}, {"B_ARGV_ONLY", 8}, {"B_APPV_DEVELOPMENT", 0},
		{"B_APPV_ALPHA", 1}, {"B_APPV_BETA", 2}, {"B_APPV_GAMMA", 3},
		{"B_APPV_GOLDEN_MASTER", 4}, {"B_APPV_FINAL", 5},
	};
	for (const auto& row : rows) {
		EXPECT_EQ(get_define(row.first).value, row.second) << row.first;
		// A define used as a bare name must give the same bytes as its number written out:
		// B_ARGV_ONLY gives those of int_literal(8).
		EXPECT_EQ(hex(bare_name(tracked(row.first))), hex(int_literal((uint64_t)row.second)))
			<< row.first;
	}
}

TEST_F(Builtins, BareNamesPreferTypes)
{
	// A bare type name stands for that type's default value, here the one listed in CompoundTypes;
	// a simple type such as int32 gives an empty value.
	EXPECT_EQ(hex(bare_name(tracked("rgb_color"))), "00 00 00 ff");
	EXPECT_EQ(bare_name(tracked("int32")).size, 0u);
	// Symbols and defines are separate tables: SYM exists as a symbol, but a bare name is not
	// looked up there.
	add_symbol(tracked("SYM"), 3);
	EXPECT_EQ(abort_message([] { bare_name(tracked("SYM")); }), "unknown define SYM");
	EXPECT_EQ(abort_message([] { bare_name(tracked("b_argv_only")); }), "unknown define b_argv_only");
}

TEST_F(Builtins, DuplicatesAndUnknownNames)
{
	field_t f = make_field(get_type("int8"), tracked("a"), nullptr);
	// The names mix simple and compound types, since neither kind may be redefined by a user type.
	for (const char* name : {"int32", "string", "point", "file_types"})
		EXPECT_EQ(abort_message([&] { add_user_type(no_id(), B_RAW_TYPE, tracked(name),
			make_field_list(f)); }), std::string("duplicate type ") + name);
	add_user_type(no_id(), B_RAW_TYPE, tracked("mine"), make_field_list(f));
	EXPECT_EQ(abort_message([&] { add_user_type(no_id(), B_RAW_TYPE, tracked("mine"),
		make_field_list(f)); }), "duplicate type mine");
	EXPECT_EQ(abort_message([] { get_type("Int32"); }), "unknown type Int32");
	EXPECT_EQ(abort_message([] { named_type(tracked("nothing")); }), "unknown type nothing");
	add_symbol(tracked("A"), 1);
	EXPECT_EQ(abort_message([] { add_symbol(tracked("A"), 2); }), "duplicate symbol A");
	// The refused second add leaves the first value in place.
	EXPECT_EQ(get_symbol("A"), 1);
	EXPECT_EQ(abort_message([] { get_symbol("a"); }), "unknown symbol a");
	EXPECT_EQ(abort_message([] { get_define("B_argv_only"); }), "unknown define B_argv_only");
}

TEST_F(Builtins, UserTypeDefaultsForIdAndName)
{
	field_t f = make_field(get_type("int8"), tracked("a"), nullptr);
	// The three types cover an id with a name, a name alone and neither. A missing id falls back
	// to 1 and a missing name stays null.
	add_user_type(number_name_id(5, string_of("N")), B_RAW_TYPE, tracked("both"), make_field_list(f));
	add_user_type(name_id(string_of("M")), B_RAW_TYPE, tracked("named"), make_field_list(f));
	add_user_type(no_id(), B_RAW_TYPE, tracked("plain"), make_field_list(f));
	EXPECT_EQ(get_type("both").def_id, 5);
	EXPECT_STREQ(get_type("both").def_name, "N");
	EXPECT_EQ(get_type("named").def_id, 1);
	EXPECT_STREQ(get_type("named").def_name, "M");
	EXPECT_EQ(get_type("plain").def_id, 1);
	EXPECT_EQ(get_type("plain").def_name, nullptr);
}

TEST_F(Builtins, EnumNumbering)
{
	start_enum();
	add_enum_symbol(tracked("A"));
	add_enum_symbol_value(tracked("B"), 10);
	add_enum_symbol(tracked("C"));
	// Values are cut to 32 signed bits: all ones becomes -1, and F counts on from there to 0.
	add_enum_symbol_value(tracked("E"), 0 - 1ULL);
	add_enum_symbol(tracked("F"));
	// Only the low 32 bits count, so G is 5 and H follows with 6.
	add_enum_symbol_value(tracked("G"), 0x100000005ULL);
	add_enum_symbol(tracked("H"));
	// Counting past the largest value wraps around, so J becomes INT32_MIN.
	add_enum_symbol_value(tracked("I"), 0x7fffffff);
	add_enum_symbol(tracked("J"));
	// A new enum counts from 0 again, while the symbols of the first one remain and are checked
	// together with D.
	start_enum();
	add_enum_symbol(tracked("D"));
	const std::pair<const char*, int32_t> rows[] = {
		{"A", 0}, {"B", 10}, {"C", 11}, {"E", -1}, {"F", 0}, {"G", 5}, {"H", 6},
		{"I", 0x7fffffff}, {"J", INT32_MIN}, {"D", 0},
	};
	for (const auto& row : rows)
		EXPECT_EQ(get_symbol(row.first), row.second) << row.first;
}

TEST_F(Builtins, EachFileStartsFromTheBuiltins)
{
	add_symbol(tracked("S"), 1);
	field_t f = make_field(get_type("int8"), tracked("a"), nullptr);
	add_user_type(no_id(), B_RAW_TYPE, tracked("mine"), make_field_list(f));
	// Tearing down and setting up again stands for moving on to another file: the user's type and
	// symbol must be gone and the built-in ones back.
	clean_up_parser();
	clean_up_mem();
	init_parser();
	EXPECT_FALSE(is_type("mine"));
	EXPECT_TRUE(is_type("point"));
	// get_symbol aborts on an unknown name, so it needs abort_message, whereas is_type simply
	// answers false.
	EXPECT_EQ(abort_message([] { get_symbol("S"); }), "unknown symbol S");
}

}  // namespace
