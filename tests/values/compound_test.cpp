// Compound values: positional values fill the first empty field, named
// ones find their field and replace what it held; fields are laid end to
// end with their fixed sizes and no padding, defaults where nothing was
// given.
#include "tables_fixture.h"

#include "parser/actions.h"
#include "parser/compound.h"

using namespace quor;
using namespace quor_test;

namespace {

// Drives the parser's actions directly, without a script, and compares the bytes of the compound
// value they build as hex, or the message they abort with. Field declarations made by plain and
// sized go through define, which registers the type, and build then collects values in a list and
// hands it to make_type. The base fixture sets the type tables up for each test and clears them
// after it, so a test has to define its own types before it builds them.
class Compound : public ParserTest {
protected:
	// The value of type name built from the values given.
	data_t build(const char* type, std::initializer_list<data_t> values)
	{
		// With no values the untouched empty list reaches make_type, which is how the tests ask
		// for a compound made of defaults.
		list_t l = empty_list();
		for (const data_t& v : values)
			l = l.count == 0 ? make_data_list(v) : concat_data_list(l, v);
		// make_type takes over what it is given: BuildingFreesItsInputs finds one block left after
		// the call, the new value. So the type name must be a fresh tracked copy, and a value
		// passed in can't be used again.
		return make_type(tracked(type), l);
	}

	data_t named(const char* field, data_t v) { return named_field_value(tracked(field), v); }

	// type name { <type> <field>[size] = value, ... } from declarations
	void define(const char* name, uint32_t code, std::initializer_list<field_t> fields)
	{
		list_t l = empty_list();
		for (const field_t& f : fields)
			l = l.count == 0 ? make_field_list(f) : concat_field_list(l, f);
		add_user_type(no_id(), code, tracked(name), l);
	}

	// Without a declared default, an empty slot gets the default of the field's type, such as 00
	// for int8.
	field_t plain(const char* type, const char* name)
	{
		return make_field(get_type(type), tracked(name), nullptr);
	}

	// n is 64 bits wide so that a size past 32 bits arrives whole and can be refused.
	field_t sized(const char* type, const char* name, uint64_t n, data_t* value = nullptr)
	{
		return make_sized_field(get_type(type), tracked(name), n, value);
	}
};

// The literal is an int32 and is cast to its field's type: i(1) in a float field becomes 00 00 80
// 3f.
data_t i(uint64_t v) { return int_literal(v); }

// The floats 1.0 and 2.0, x before y, low byte first.
const char* const one_two = "00 00 80 3f 00 00 00 40";

TEST_F(Compound, PositionalAndNamedValuesFillTheSameSlots)
{
	EXPECT_EQ(hex(build("point", {i(1), i(2)})), one_two);
	EXPECT_EQ(hex(build("point", {named("x", i(1)), named("y", i(2))})), one_two);
	// The declaration sets the byte order, not the order in which the values were given.
	EXPECT_EQ(hex(build("point", {named("y", i(2)), named("x", i(1))})), one_two);
	// a positional value after a named one takes the first empty field
	EXPECT_EQ(hex(build("point", {named("y", i(2)), i(1)})), one_two);
}

TEST_F(Compound, LaterNamedValueReplacesEarlierOne)
{
	// The 1 fills x, then the named 5 replaces it (5.0 is 0x40a00000). It does not move on to y,
	// which keeps its default.
	EXPECT_EQ(hex(build("point", {i(1), named("x", i(5))})), "00 00 a0 40 00 00 00 00");
	EXPECT_EQ(hex(build("point", {named("x", i(1)), named("x", i(5))})), "00 00 a0 40 00 00 00 00");
}

TEST_F(Compound, Refusals)
{
	// x is taken by name, 1 goes to y, and 2 finds no empty field. Only a named value may replace
	// another.
	EXPECT_EQ(abort_message([&] { build("point", {named("x", i(5)), i(1), i(2)}); }),
		"too many fields");
	EXPECT_EQ(abort_message([&] { build("point", {named("z", i(1))}); }), "unknown field z");
	// Field names are matched with their case.
	EXPECT_EQ(abort_message([&] { build("point", {named("X", i(1))}); }), "unknown field X");
	EXPECT_EQ(abort_message([&] { build("nowhere", {}); }), "unknown type nowhere");
	EXPECT_EQ(abort_message([&] { build("rgb_color", {float_literal(1.0)}); }),
		"cannot cast to this type");
}

TEST_F(Compound, EmptySlotsTakeDefaults)
{
	EXPECT_EQ(hex(build("point", {})), "00 00 00 00 00 00 00 00");
	EXPECT_EQ(hex(build("point", {i(3)})), "00 00 40 40 00 00 00 00");
	// alpha is the one field here whose default isn't zero.
	EXPECT_EQ(hex(build("rgb_color", {i(1), i(2), i(3)})), "01 02 03 ff");
	// The cast to one byte keeps the low bits, so 0x180 becomes 80.
	EXPECT_EQ(hex(build("rgb_color", {named("alpha", i(0x180))})), "00 00 00 80");
}

TEST_F(Compound, BuiltinNameGivesAnEmptyValue)
{
	// A builtin type has no fields: the result has its type but no bytes, unlike make_default, and
	// one value is already too many.
	data_t d = build("int32", {});
	EXPECT_EQ(d.size, 0u);
	EXPECT_STREQ(d.type.name, "int32");
	EXPECT_EQ(build("string", {}).size, 0u);
	EXPECT_EQ(abort_message([&] { build("int32", {i(1)}); }), "too many fields");
	EXPECT_EQ(abort_message([&] { build("string", {named("a", i(1))}); }), "unknown field a");
}

TEST_F(Compound, FixedSizeFieldsCutAndPad)
{
	define("label", B_RAW_TYPE, {sized("string", "text", 8)});
	// Ten letters and a NUL are cut to eight bytes, the last of which is kept as the NUL, so seven
	// letters remain.
	EXPECT_EQ(hex(build("label", {string_of("abcdefghij")})), "61 62 63 64 65 66 67 00");
	EXPECT_EQ(hex(build("label", {string_of("ab")})), "61 62 00 00 00 00 00 00");
	EXPECT_EQ(hex(build("label", {})), "00 00 00 00 00 00 00 00");
}

TEST_F(Compound, VariableFieldsTakeTheirOwnSize)
{
	define("pair", B_RAW_TYPE, {plain("string", "a"), plain("raw", "b")});
	// An empty string is a lone NUL and an empty raw has no bytes, so one byte is left.
	EXPECT_EQ(hex(build("pair", {})), "00");
	EXPECT_EQ(hex(build("pair", {string_of("xy"), string_of("z")})), "78 79 00 7a 00");
	// A raw field keeps all four bytes of the int32: 258 is 0x102, stored as 02 01 00 00.
	EXPECT_EQ(hex(build("pair", {string_of(""), i(258)})), "00 02 01 00 00");
}

TEST_F(Compound, NoPaddingBetweenFields)
{
	define("packed", B_RAW_TYPE, {plain("int8", "a"), plain("int32", "b")});
	EXPECT_EQ(hex(build("packed", {i(1), i(2)})), "01 02 00 00 00");
}

TEST_F(Compound, NestedCompoundSitsInPlace)
{
	define("spot", B_RAW_TYPE, {plain("uint8", "tag"), plain("point", "at"), plain("uint8", "end")});
	data_t at = build("point", {i(1), i(2)});
	// The point's eight bytes start at offset 1, right after tag, giving ten bytes in all.
	EXPECT_EQ(hex(build("spot", {i(7), at, i(9)})), "07 00 00 80 3f 00 00 00 40 09");
	EXPECT_EQ(hex(build("spot", {})), "00 00 00 00 00 00 00 00 00 00");
}

TEST_F(Compound, DeclaredDefaults)
{
	data_t abc = string_of("abc");
	data_t five = i(5);
	// The defaults are fitted to their fields: "abc" is padded to eight bytes and the int32 5 is
	// narrowed to two.
	define("config", B_RAW_TYPE, {sized("string", "name", 8, &abc), make_field(get_type("int16"),
		tracked("n"), &five)});
	EXPECT_EQ(hex(make_default(get_type("config"))), "61 62 63 00 00 00 00 00 05 00");
	// the defaults are copied, not consumed
	EXPECT_EQ(hex(build("config", {})), "61 62 63 00 00 00 00 00 05 00");
	EXPECT_EQ(hex(build("config", {named("n", i(1))})), "61 62 63 00 00 00 00 00 01 00");
}

TEST_F(Compound, DeclarationRefusals)
{
	EXPECT_EQ(abort_message([&] { sized("string", "s", 0); }), "invalid size 0");
	// This is 2 to the 32nd, which would pass for 0 if it were narrowed to 32 bits before the
	// check.
	EXPECT_EQ(abort_message([&] { sized("string", "s", 0x100000000ULL); }), "invalid size 4294967296");
	// A default is cast when the field is declared, so a bad one aborts even if no value is ever
	// built.
	EXPECT_EQ(abort_message([&] {
		data_t f = float_literal(1.0);
		make_field(get_type("int32"), tracked("n"), &f);
	}), "cannot cast to this type");
}

TEST_F(Compound, BuildingFreesItsInputs)
{
	size_t live = count_mem();
	// The second y replaces the first, whose block has to be freed as well for the count to come
	// out at one.
	data_t d = build("point", {i(1), named("y", i(2)), named("y", i(3))});
	EXPECT_EQ(count_mem(), live + 1);
	free_mem(d.ptr);
	EXPECT_EQ(count_mem(), live);
}

TEST_F(Compound, DefaultsOfBuiltinTypes)
{
	struct row {
		const char* type;
		const char* expected;
	};
	// Strings default to a lone NUL, raw and buffer to nothing, and message to a complete header
	// and end byte with no fields.
	const row rows[] = {
		{"bool", "00"},
		{"int8", "00"},
		{"uint16", "00 00"},
		{"time_t", "00 00 00 00"},
		{"off_t", "00 00 00 00 00 00 00 00"},
		{"float", "00 00 00 00"},
		{"double", "00 00 00 00 00 00 00 00"},
		{"string", "00"},
		{"raw", ""},
		{"buffer", ""},
		{"message", "31 42 4f 46 01 00 00 12 12 00 00 00 00 00 00 00 01 00"},
	};
	for (const row& r : rows) {
		data_t d = make_default(get_type(r.type));
		EXPECT_EQ(hex(d), r.expected) << r.type;
		EXPECT_STREQ(d.type.name, r.type);
	}
}

}  // namespace
